// The autostart entry: a valid desktop entry whose Exec gives back every path exactly.
#include "platform/Autostart.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "../core/ScopedUmask.h"
#include "ScopedEnv.h"
#include "core/Text.h"
#include "platform/Platform.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs a command through the shell; returns its output, and its status through `status`.
std::string Shell(const std::string& command, int* status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = ::pclose(p);
  *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// desktop-file-validate's verdict on the file: its output, empty when it found nothing.
std::string Validate(const std::string& path) {
  int status = -1;
  const std::string out = Shell("desktop-file-validate " + ShellQuote(path) + " 2>&1", &status);
  return status == 0 ? out : "status " + std::to_string(status) + ": " + out;
}

// The Exec line's arguments as a launcher reads them: the value's own escapes first, then
// %% for %, then the quoting, which follows the shell's double quotes (read here by sh).
std::vector<std::string> ExecArguments(const std::string& entry) {
  const auto at = entry.find("\nExec=");
  if (at == std::string::npos) return {};
  const std::string value = entry.substr(at + 6, entry.find('\n', at + 6) - at - 6);
  std::string unescaped;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char e = value[++i];
      unescaped += e == 's' ? ' ' : e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
    } else {
      unescaped += value[i];
    }
  }
  std::string line;
  for (size_t i = 0; i < unescaped.size(); ++i) {
    line += unescaped[i];
    if (unescaped[i] == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') ++i;
  }
  int status = -1;
  const std::string out = Shell("sh -c " + ShellQuote("for a in " + line + "; do printf '%s\\0' \"$a\"; done"), &status);
  std::vector<std::string> args;
  std::string cur;
  for (const char c : out) {
    if (c == '\0') args.push_back(cur), cur.clear();
    else cur += c;
  }
  return args;
}

class Autostart : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_ = fs::temp_directory_path() / ("tw-autostart-" + std::to_string(::getpid()));
};

TEST_F(Autostart, EntryIsValidAndGivesBackOddPathsExactly) {
  const std::vector<std::string> names = {
      "plain",           "with space",      "double\"quote",  "single'quote", "back\\slash",
      "dollar$HOME",     "back`tick`",      "percent%f%%",    "semi;colon&amp", "鬧鐘 資料夾",
      "tilde~star*q?",   "paren(s)#hash",   "trailing\\",     "a=b",           "two  spaces"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string exe = "/opt/" + name + "/bin/tidewarden";
    const std::string home = "/home/u/" + name;
    for (const bool with_home : {false, true}) {
      const std::string text = AutostartEntryText(exe, with_home ? home : std::string());
      ASSERT_FALSE(text.empty());
      const std::string file = (dir_ / "RunTidewarden.desktop").string();
      std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
      EXPECT_EQ(Validate(file), "") << text;
      const std::vector<std::string> expected =
          with_home ? std::vector<std::string>{"env", "TIDEWARDEN_HOME=" + home, exe, "--hidden"}
                    : std::vector<std::string>{exe, "--hidden"};
      EXPECT_EQ(ExecArguments(text), expected) << text;
    }
  }
}

TEST_F(Autostart, PathsThatCannotStandInAnEntryAreRefused) {
  for (const std::string& bad : {std::string("/opt/line\nbreak/tw"), std::string("/opt/cr\rx/tw"),
                                std::string("/opt/tab\tx/tw"), std::string("/opt/\xff\xfe/tw"),
                                std::string("/opt/c1\xc2\x85/tw"), std::string("/opt/del\x7f/tw")}) {
    EXPECT_EQ(AutostartEntryText(bad, ""), "");
    EXPECT_EQ(AutostartEntryText("/opt/ok/tw", bad), "");
  }
  EXPECT_EQ(AutostartEntryText("", ""), "");
}

TEST_F(Autostart, SwitchOnWritesTheEntryForThisProgramAndOffDeletesIt) {
  ScopedEnv config("XDG_CONFIG_HOME", (dir_ / "config dir").c_str());
  const std::string entry = (dir_ / "config dir/autostart/RunTidewarden.desktop").string();
  EXPECT_EQ(AutostartEntryPath(), entry);
  {
    ScopedEnv home("TIDEWARDEN_HOME", nullptr);
    EXPECT_FALSE(AutostartEnabled());
    ASSERT_TRUE(SetAutostart(true));
    EXPECT_TRUE(AutostartEnabled());
    EXPECT_EQ(Validate(entry), "");
    EXPECT_EQ(ExecArguments(Slurp(entry)), (std::vector<std::string>{ExecutablePath(), "--hidden"}));
  }
  {
    // The home in force is carried in, made absolute, and replaces the entry written before.
    ScopedEnv home("TIDEWARDEN_HOME", (dir_ / "my $home").c_str());
    ASSERT_TRUE(SetAutostart(true));
    EXPECT_EQ(Validate(entry), "");
    EXPECT_EQ(ExecArguments(Slurp(entry)),
              (std::vector<std::string>{"env", "TIDEWARDEN_HOME=" + (dir_ / "my $home").string(),
                                        ExecutablePath(), "--hidden"}));
  }
  ASSERT_TRUE(SetAutostart(false));
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(AutostartEnabled());
  EXPECT_TRUE(SetAutostart(false));
  // Nothing but the entry is left in the folder (no temporary file).
  EXPECT_TRUE(fs::is_empty(dir_ / "config dir/autostart"));
}

TEST_F(Autostart, DefaultFolderAndFailuresThatComeBackWithTheirReason) {
  {
    // XDG_CONFIG_HOME counts only when absolute.
    ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
    ScopedEnv home("HOME", dir_.c_str());
    EXPECT_EQ(AutostartEntryPath(), (dir_ / ".config/autostart/RunTidewarden.desktop").string());
    ScopedEnv no_home("HOME", nullptr);
    EXPECT_EQ(AutostartEntryPath(), "");
    const AutostartResult nowhere = SetAutostart(true);
    EXPECT_EQ(nowhere.problem, AutostartProblem::NoConfigFolder);
    EXPECT_NE(Utf16ToUtf8(AutostartProblemText(nowhere)).find("XDG_CONFIG_HOME"), std::string::npos);
    EXPECT_FALSE(AutostartEnabled());
  }
  // A file where the folder should be: the switch fails without harm, and says where.
  std::ofstream(dir_ / "not a folder") << "x";
  ScopedEnv config("XDG_CONFIG_HOME", (dir_ / "not a folder").c_str());
  const AutostartResult blocked = SetAutostart(true);
  EXPECT_EQ(blocked.problem, AutostartProblem::WriteFailed);
  const std::string text = Utf16ToUtf8(AutostartProblemText(blocked));
  EXPECT_NE(text.find("無法寫入自動啟動項目"), std::string::npos) << text;
  EXPECT_NE(text.find((dir_ / "not a folder/autostart/RunTidewarden.desktop").string()), std::string::npos)
      << text;
  EXPECT_FALSE(AutostartEnabled());
  EXPECT_EQ(Slurp((dir_ / "not a folder").string()), "x");
  EXPECT_EQ(AutostartProblemText({}), u"");
}

// Under an open umask the autostart folder, and the config folder above it when missing, are
// made 0700 and the entry 0600; an entry that was there keeps its mode when written again.
TEST_F(Autostart, WhatTheSwitchMakesIsTheUsersAloneWhateverTheUmask) {
  const testing::ScopedUmask open(0);
  ScopedEnv config("XDG_CONFIG_HOME", (dir_ / "config").c_str());
  ScopedEnv home("TIDEWARDEN_HOME", nullptr);
  ASSERT_TRUE(SetAutostart(true));
  EXPECT_EQ(testing::ModeOf((dir_ / "config").c_str()), 0700);
  EXPECT_EQ(testing::ModeOf((dir_ / "config/autostart").c_str()), 0700);
  EXPECT_EQ(testing::ModeOf(AutostartEntryPath().c_str()), 0600);
  ASSERT_EQ(::chmod(AutostartEntryPath().c_str(), 0644), 0);
  ASSERT_TRUE(SetAutostart(true));
  EXPECT_EQ(testing::ModeOf(AutostartEntryPath().c_str()), 0644);
  EXPECT_EQ(Validate(AutostartEntryPath()), "");
}

// A program or a folder whose path cannot stand in the entry (a control character, bytes that
// are not UTF-8) is told with the path, its odd characters shown as U+FFFD; nothing is written.
TEST_F(Autostart, APathThatCannotStandInTheEntryIsToldAndNothingIsWritten) {
  const fs::path config = dir_ / "config";
  ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  {
    ScopedEnv home("TIDEWARDEN_HOME", (dir_ / "home\nline").c_str());
    const AutostartResult result = SetAutostart(true);
    EXPECT_EQ(result.problem, AutostartProblem::FolderPath);
    EXPECT_EQ(result.path, (dir_ / "home\nline").string());
    const std::string text = Utf16ToUtf8(AutostartProblemText(result));
    EXPECT_NE(text.find("TIDEWARDEN_HOME"), std::string::npos) << text;
    EXPECT_NE(text.find((dir_ / "home\uFFFDline").string()), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(config));
  }
  // The program itself, copied into such folders and into a plain one.
  const struct {
    std::string folder;
    int status;
    std::string shown;
  } cases[] = {
      {"line\nbreak", 10 + static_cast<int>(AutostartProblem::ProgramPath), "line\uFFFDbreak"},
      {"tab\tand\x7f" "del", 10 + static_cast<int>(AutostartProblem::ProgramPath), "tab\uFFFDand\uFFFDdel"},
      {"bytes \xff\xfe", 10 + static_cast<int>(AutostartProblem::ProgramPath), "bytes \uFFFD\uFFFD"},
      {"plain 資料夾", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path copy = dir_ / c.folder / "tidewarden";
    fs::create_directories(copy.parent_path());
    fs::copy_file(TW_AUTOSTART_PROBE, copy);
    int status = -1;
    const std::string text = Shell("env -u TIDEWARDEN_HOME XDG_CONFIG_HOME=" + ShellQuote(config) +
                                       " " + ShellQuote(copy) + " 2>&1",
                                   &status);
    EXPECT_EQ(status, c.status) << text;
    if (c.status == 0) {
      EXPECT_EQ(ExecArguments(Slurp(AutostartEntryPath())),
                (std::vector<std::string>{copy.string(), "--hidden"}));
      continue;
    }
    EXPECT_NE(text.find("程式的路徑含有控制字元"), std::string::npos) << text;
    EXPECT_NE(text.find((dir_ / c.shown / "tidewarden").string()), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(config / "autostart"));
  }
}

}  // namespace
}  // namespace tw
