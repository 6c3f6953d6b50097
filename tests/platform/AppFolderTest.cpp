// Where the program keeps its files, and getting that folder ready.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../core/AsOrdinaryUser.h"
#include "../core/ScopedUmask.h"
#include "ScopedEnv.h"
#include "platform/Platform.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

TEST(AppFolder, ChosenFromTheFacts) {
  struct Row {
    const char* what;
    AppFolderFacts facts;
    std::string expected;
  };
  AppFolderFacts base;
  base.current_folder = "/cwd";
  base.exe_folder = "/opt/tw";
  base.xdg_config_home = "/home/u/.cfg";
  base.home = "/home/u";
  auto with = [&](const std::function<void(AppFolderFacts&)>& change) {
    AppFolderFacts f = base;
    change(f);
    return f;
  };
  const Row rows[] = {
      {"home set wins over everything", with([](auto& f) { f.tidewarden_home = "/data/tw/"; f.exe_folder_has_files = true; }), "/data/tw"},
      {"relative home from the current folder", with([](auto& f) { f.tidewarden_home = "rel/./x//"; }), "/cwd/rel/x"},
      {"portable: writable program folder", with([](auto& f) { f.exe_folder_writable = true; }), "/opt/tw"},
      {"portable: files already there, read-only", with([](auto& f) { f.exe_folder_has_files = true; }), "/opt/tw"},
      {"installed and files there", with([](auto& f) { f.exe_folder = "/usr/bin"; f.installed = true; f.exe_folder_has_files = true; f.exe_folder_writable = true; }), "/usr/bin"},
      {"installed, writable (root) without files", with([](auto& f) { f.exe_folder = "/usr/bin"; f.installed = true; f.exe_folder_writable = true; }), "/home/u/.cfg/tidewarden"},
      {"read-only program folder without files", with([](auto&) {}), "/home/u/.cfg/tidewarden"},
      {"config home with a trailing slash", with([](auto& f) { f.xdg_config_home = "/cfg//"; }), "/cfg/tidewarden"},
      {"relative config home is ignored", with([](auto& f) { f.xdg_config_home = "cfg"; }), "/home/u/.config/tidewarden"},
      {"no config home", with([](auto& f) { f.xdg_config_home.clear(); }), "/home/u/.config/tidewarden"},
      {"no home at all: the program folder", with([](auto& f) { f.xdg_config_home.clear(); f.home.clear(); }), "/opt/tw"},
  };
  for (const Row& row : rows) EXPECT_EQ(ChooseAppFolder(row.facts), row.expected) << row.what;
}

TEST(AppFolder, FactsOfThisProcess) {
  ScopedEnv home("TIDEWARDEN_HOME", nullptr);
  ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/config");
  const AppFolderFacts facts = ReadAppFolderFacts();
  EXPECT_EQ(facts.exe_folder, fs::path(ExecutablePath()).parent_path().string());
  EXPECT_EQ(facts.xdg_config_home, "/somewhere/config");
  EXPECT_FALSE(facts.installed);
  // The test program's folder is a build folder: writable, so the program would run portable.
  EXPECT_TRUE(facts.exe_folder_writable);
  EXPECT_EQ(AppFolder(), facts.exe_folder);
}

class PrepareFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_);
    shipped_ = (dir_ / "shipped.ini").string();
    std::ofstream(shipped_, std::ios::binary) << "[Setting]\nSavedVolume=100\n";
    fs::permissions(shipped_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  void TearDown() override {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir_, ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_);
  }
  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // PrepareAppFolder run by an ordinary user (nobody) when the test runs as root.
  static bool PrepareAsOrdinaryUser(const std::string& folder, const std::string& shipped) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
      ::_exit(PrepareAppFolder(folder, shipped) ? 0 : 1);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) <= 1) << st;
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }
  fs::path dir_ = fs::temp_directory_path() / ("tw-appfolder-" + std::to_string(::getpid()));
  std::string shipped_;
};

TEST_F(PrepareFolder, MissingFolderIsCreatedAndGetsTheShippedSettings) {
  const fs::path folder = dir_ / "a/b c/home";
  ASSERT_TRUE(PrepareAppFolder(folder.string(), shipped_));
  EXPECT_EQ(Slurp(folder / "Setting.ini"), "[Setting]\nSavedVolume=100\n");
  // The copy is the user's to change, even when the shipped file is read-only.
  EXPECT_TRUE((fs::status(folder / "Setting.ini").permissions() & fs::perms::owner_write) != fs::perms::none);
  // Nothing else is left there.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Under an open umask every folder it makes, parents included, and the copy of the settings
// are for the user alone; the folder that was there keeps its mode.
TEST_F(PrepareFolder, WhatItMakesIsTheUsersAloneWhateverTheUmask) {
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  for (const mode_t mask : {mode_t{0}, mode_t{0022}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    const testing::ScopedUmask umask(mask);
    const fs::path top = dir_ / ("made " + std::to_string(mask));
    const fs::path folder = top / "b c/home";
    ASSERT_TRUE(PrepareAppFolder(folder.string() + "/", shipped_));
    for (const fs::path& made : {top, top / "b c", folder}) {
      EXPECT_EQ(testing::ModeOf(made.c_str()), 0700) << made;
    }
    EXPECT_EQ(testing::ModeOf((folder / "Setting.ini").c_str()), 0600);
    EXPECT_EQ(Slurp(folder / "Setting.ini"), "[Setting]\nSavedVolume=100\n");
    EXPECT_EQ(testing::ModeOf(dir_.c_str()), 0755);
  }
  // Another user can look into none of them (when the test runs as root).
  if (::geteuid() == 0) {
    const fs::path home = dir_ / "made 0/b c/home";
    EXPECT_EQ(testing::AsOrdinaryUser([&] {
                return ::access((dir_ / "made 0").c_str(), X_OK) != 0 &&
                               ::access((home / "Setting.ini").c_str(), R_OK) != 0
                           ? 0
                           : 1;
              }),
              0);
  }
}

TEST_F(PrepareFolder, ExistingSettingsAreKept) {
  std::ofstream(dir_ / "Setting.ini", std::ios::binary) << "[Setting]\r\nSavedVolume=35\r\n";
  ASSERT_TRUE(PrepareAppFolder(dir_.string(), shipped_));
  EXPECT_EQ(Slurp(dir_ / "Setting.ini"), "[Setting]\r\nSavedVolume=35\r\n");
  // Without a shipped file a folder is still usable; it simply gets none.
  const fs::path bare = dir_ / "bare";
  EXPECT_TRUE(PrepareAppFolder(bare.string(), ""));
  EXPECT_TRUE(fs::is_directory(bare));
  EXPECT_FALSE(fs::exists(bare / "Setting.ini"));
}

TEST_F(PrepareFolder, FoldersThatCannotBeWrittenAreReported) {
  const auto read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  const fs::path locked = dir_ / "locked";
  const fs::path with_ini = dir_ / "with ini";
  fs::create_directories(locked);
  fs::create_directories(with_ini);
  std::ofstream(with_ini / "Setting.ini") << "[Setting]\n";
  fs::permissions(with_ini / "Setting.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Open to everyone but its settings: only the read-only Setting.ini stands in the way.
  fs::permissions(with_ini, fs::perms::all);
  fs::permissions(locked, read_only);
  fs::permissions(dir_, read_only);
  // Cannot be created, cannot take the copy, holds settings the user cannot write.
  EXPECT_FALSE(PrepareAsOrdinaryUser((dir_ / "new").string(), shipped_));
  EXPECT_FALSE(PrepareAsOrdinaryUser(locked.string(), shipped_));
  EXPECT_FALSE(fs::exists(locked / "Setting.ini"));
  EXPECT_FALSE(PrepareAsOrdinaryUser(with_ini.string(), shipped_));
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
  // A file in the folder's place.
  std::ofstream(dir_ / "file") << "x";
  EXPECT_FALSE(PrepareAppFolder((dir_ / "file").string(), shipped_));
  EXPECT_EQ(Slurp(dir_ / "file"), "x");
}

}  // namespace
}  // namespace tw
