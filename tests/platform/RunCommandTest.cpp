/*
 * Tests how a command line is cut into words, started as a child process and later collected.
 * Children are real programs that report back through files in a per-test folder, and the tests
 * poll for those files because a start does not wait for the program to end. Zombie children are
 * counted independently through /proc and compared with the module's own count of uncollected
 * commands. Each fixture test ends by collecting until that count is zero.
 */
#include "platform/RunCommand.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/Text.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The deadline is looked at only after a failed check, so a condition that already holds returns
// at once, and the check runs at least once whatever the timeout.
bool WaitFor(const std::function<bool()>& check, std::chrono::milliseconds timeout = 10s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!check()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Children of this process that have ended and were not collected.
std::vector<int> Zombies() {
  std::vector<int> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream status(entry.path() / "status");
    std::string line, state;
    // A process that vanishes between the listing and the open leaves -1 and an empty state here,
    // so it is not counted.
    int ppid = -1;
    while (std::getline(status, line)) {
      if (line.rfind("State:", 0) == 0) state = line;
      if (line.rfind("PPid:", 0) == 0) ppid = std::stoi(line.substr(5));
    }
    if (ppid == ::getpid() && state.find('Z') != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

class RunCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tw-run-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder of the same name may remain from an earlier run.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Programs may still be running when the test body ends, so this collects repeatedly until the
    // count is zero. The look at /proc afterwards shows that the count agrees with the kernel.
    ASSERT_TRUE(WaitFor([] {
      ReapFinishedCommands();
      return UnreapedCommandCount() == 0;
    })) << "a started program is still running";
    EXPECT_TRUE(Zombies().empty());
    fs::remove_all(dir_);
  }
  // A path inside the test folder, quoted for the command line.
  std::string Quoted(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }
  bool Run(const std::string& line) { return RunCommand(Utf8ToUtf16(line)); }

  fs::path dir_;
};

TEST(SplitCommandLine, WordsAsAShellCutsThemWithoutExpanding) {
  using Words = std::vector<std::string>;
  struct Case {
    const char* line;
    Words words;
  };
  // Inside double quotes a backslash escapes a quote or another backslash but otherwise stays, so
  // "p\q" keeps it; inside single quotes it is always literal. Adjacent quoted and bare pieces
  // join into one word, while an empty pair of quotes alone still makes an empty word. A backslash
  // before a newline removes both.
  const Case cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog \t a   b  ", {"prog", "a", "b"}},
      {"\"/opt/My App/run\" --x", {"/opt/My App/run", "--x"}},
      {"a 'b c' \"d e\"", {"a", "b c", "d e"}},
      {"a \"it's\" 'say \"hi\"'", {"a", "it's", "say \"hi\""}},
      {"a b\\ c \\'q\\'", {"a", "b c", "'q'"}},
      {"a \"x\\\"y\" \"p\\q\" \"back\\\\slash\"", {"a", "x\"y", "p\\q", "back\\slash"}},
      {"a '\\n'", {"a", "\\n"}},
      {"a \"\" ''", {"a", "", ""}},
      {"a''b \"c\"'d'e", {"ab", "cde"}},
      {"one\\\ntwo", {"onetwo"}},
      {"echo $HOME *.txt ~ `id` | wc > out; ls &", {"echo", "$HOME", "*.txt", "~", "`id`", "|",
                                                   "wc", ">", "out;", "ls", "&"}},
      {"記事本 \"我的 文件.txt\"", {"記事本", "我的 文件.txt"}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) {
    const auto words = SplitCommandLine(c.line);
    ASSERT_TRUE(words) << c.line;
    EXPECT_EQ(*words, c.words) << c.line;
  }
  // An unfinished quote or a trailing backslash gives no result at all, unlike an empty line,
  // which gives an empty list. In the last line the final quote is escaped, so the string never
  // closes.
  for (const char* open : {"a \"b", "a 'b", "a \\", "\"", "a \"b\\\""}) {
    EXPECT_FALSE(SplitCommandLine(open)) << open;
  }
}

TEST_F(RunCommandTest, StartsAProgramWithItsArguments) {
  const std::string out = (dir_ / "args.txt").string();
  // The first word after the script becomes $0, the output path, and the rest are the arguments
  // printed. Writing to a temporary name and renaming it means that once the file exists it is
  // complete, so waiting for its existence is enough.
  ASSERT_TRUE(Run("sh -c 'for a in \"$@\"; do printf \"[%s]\\n\" \"$a\"; done > \"$0.tmp\" && "
                  "mv \"$0.tmp\" \"$0\"' " +
                  Quoted("args.txt") + " \"a b\" 'c\"d' e\\ f '$HOME' '' 記事"));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(out); }));
  EXPECT_EQ(ReadText(out), "[a b]\n[c\"d]\n[e f]\n[$HOME]\n[]\n[記事]\n");
}

TEST_F(RunCommandTest, FindsTheProgramOnThePath) {
  ASSERT_TRUE(Run("touch " + Quoted("made by touch")));
  EXPECT_TRUE(WaitFor([&] { return fs::exists(dir_ / "made by touch"); }));
}

TEST_F(RunCommandTest, ReportsFalseWhenNothingStarts) {
  const std::string not_executable = (dir_ / "plain.txt").string();
  // The stream creates the file without execute permission, so it is found but cannot be run.
  std::ofstream(not_executable) << "echo hi\n";
  // Each with the reason the user is told.
  const std::pair<std::string, std::string> lines[] = {
      {"/nonexistent/program", "找不到程式「/nonexistent/program」"},
      {"tw-no-such-program-anywhere --help", "找不到程式「tw-no-such-program-anywhere」"},
      {"", "命令列是空的"},
      {"   ", "命令列是空的"},
      {"'unclosed", "命令列的引號或反斜線沒有結束"},
      {"\"\" arg", "命令列是空的"},
      {not_executable, "沒有執行「" + not_executable + "」的權限"},
      {dir_.string(), "沒有執行「" + dir_.string() + "」的權限"}};
  for (const auto& [line, reason] : lines) {
    std::u16string why;
    EXPECT_FALSE(RunCommand(Utf8ToUtf16(line), &why)) << line;
    EXPECT_EQ(Utf16ToUtf8(why), reason) << line;
  }
  EXPECT_EQ(StartCommand(u"/nonexistent/program"), -1);
  // A failed start must not leave a child behind, neither in the count nor as a zombie.
  EXPECT_EQ(UnreapedCommandCount(), 0u);
  EXPECT_TRUE(Zombies().empty());
}

TEST_F(RunCommandTest, FinishedProgramsAreCollected) {
  std::vector<int> pids;
  for (int i = 0; i < 5; ++i) {
    const int pid = StartCommand(u"true");
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
  }
  // They end; each start collected those that ended before it, the rest stay zombies of ours
  // until collected (the last one at least).
  ASSERT_TRUE(WaitFor([&] { return Zombies().size() == UnreapedCommandCount(); }));
  EXPECT_GE(Zombies().size(), 1u);
  for (const int pid : Zombies()) EXPECT_NE(std::find(pids.begin(), pids.end(), pid), pids.end());
  ReapFinishedCommands();
  EXPECT_TRUE(Zombies().empty());
  EXPECT_EQ(UnreapedCommandCount(), 0u);
  // A start collects what ended before it, too.
  ASSERT_GT(StartCommand(u"true"), 0);
  // The first program must already be a zombie before the next start, or that start would have
  // nothing to collect. The sleep then keeps the second one from being a zombie itself when the
  // count is checked.
  ASSERT_TRUE(WaitFor([&] { return Zombies().size() == 1; }));
  ASSERT_GT(StartCommand(u"sleep 0.2"), 0);
  EXPECT_EQ(Zombies().size(), 0u);
}

TEST_F(RunCommandTest, CollectingLeavesOtherChildrenAlone) {
  // A child started elsewhere in the program (a player, a toolkit helper) is not waited for.
  const pid_t other = ::fork();
  // _exit skips the exit handlers and stream flushing that the forked copy of the test program
  // would otherwise run.
  if (other == 0) _exit(7);
  ASSERT_GT(other, 0);
  ASSERT_GT(StartCommand(u"true"), 0);
  ASSERT_TRUE(WaitFor([&] { return Zombies().size() == 2; }));
  ReapFinishedCommands();
  int status = 0;
  // This succeeds only if the child's status is still there; had the collection waited for any
  // child, waitpid would fail. It also removes the zombie that TearDown would find.
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST_F(RunCommandTest, AChildThatWritesItsOutputKeepsRunning) {
  // Far more than a pipe holds, on both output and error, then a sign of life.
  ASSERT_TRUE(Run("sh -c 'head -c 3000000 /dev/zero; head -c 3000000 /dev/zero >&2; "
                  "echo done > \"$0\"' " +
                  Quoted("done")));
  // The shell creates the file before echo writes to it, so the content is awaited, not just the
  // file. If the output went to a pipe nobody read, head would block and the file would never
  // appear.
  ASSERT_TRUE(WaitFor([&] { return ReadText(dir_ / "done") == "done\n"; }));
}

TEST_F(RunCommandTest, ChildGetsItsOwnSessionNullStreamsAndNoneOfOurFiles) {
  // A descriptor of ours that would be inherited if nothing closed it.
  const int leak = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leak, 0);
  // dup2 leaves close-on-exec off on the new descriptor, so 57 would survive into the child unless
  // the start closes it.
  ASSERT_EQ(::dup2(leak, 57), 57);
  ::close(leak);
  // The shell inspects its own descriptors through $$. The closing sleep keeps it alive while the
  // test asks for its session.
  const std::string script =
      "p=/proc/$$/fd; a=$(readlink $p/0 $p/1 $p/2); "
      "if [ -e $p/57 ]; then b=leaked; else b=closed; fi; "
      "printf \"%s\\n%s\\n\" \"$a\" \"$b\" > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"; sleep 2";
  const int pid = StartCommand(Utf8ToUtf16("sh -c '" + script + "' " + Quoted("fds")));
  ::close(57);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(::getsid(pid), pid);
  EXPECT_NE(::getsid(pid), ::getsid(0));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(dir_ / "fds"); }));
  EXPECT_EQ(ReadText(dir_ / "fds"), "/dev/null\n/dev/null\n/dev/null\nclosed\n");
  ::kill(pid, SIGKILL);
}

TEST_F(RunCommandTest, SignalsWeIgnoreAreNotIgnoredByTheChild) {
  struct sigaction old {};
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  // An ignored signal stays ignored across exec, so the start has to reset it in the child.
  sigaction(SIGTERM, &ignore, &old);
  const int pid = StartCommand(u"sleep 30");
  sigaction(SIGTERM, &old, nullptr);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  // Five seconds is far less than the 30 of the sleep, so an end within that time comes from the
  // signal.
  EXPECT_TRUE(WaitFor([&] { return Zombies().size() == 1; }, 5s)) << "SIGTERM did not end it";
}

}  // namespace
}  // namespace tw
