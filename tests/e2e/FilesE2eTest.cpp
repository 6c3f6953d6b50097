// The real program and its files under hostile conditions: two copies on one folder, a full
// disk, and kills in the middle of saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <thread>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

size_t CountLines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Names in the folder that a save leaves while it writes (".JobList.dbs.tw-save-XXXXXX").
std::vector<std::string> SaveTemporaries(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.find(".tw-save-") != std::string::npos) found.push_back(name);
  }
  return found;
}

class FilesE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home_);
    fs::create_directories(out_);
  }
  std::string Marks(const std::string& name) const { return ReadFile(out_ + "/" + name); }
  std::string Mark(const std::string& name) const {
    return "sh -c 'echo ran >> \"$0\"' '" + out_ + "/" + name + "'";
  }

  TempDir dir_{"files"};
  std::string home_ = dir_ / "home";
  std::string out_ = dir_ / "out";
  std::string jobs_ = dir_ / "home/JobList.dbs";
};

TEST_F(FilesE2e, ASecondCopyOnTheSameFolderEndsAtOnceWhateverItsRuntimeFolder) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X server";
  ProgramRun first(x, home_, dir_ / "run1");
  ASSERT_TRUE(WaitUntil([&] { return !x.FindWindows("Tidewarden").empty(); }, 15s, 100ms))
      << first.Report();

  // A start from another session (its own runtime folder), and one without any.
  LaunchOptions no_runtime;
  no_runtime.extra_env["XDG_RUNTIME_DIR"] = "";
  for (const auto& [runtime, options] :
       {std::pair{dir_ / "run2", LaunchOptions{}}, std::pair{dir_ / "run3", no_runtime}}) {
    SCOPED_TRACE(runtime);
    const auto started = std::chrono::steady_clock::now();
    ProgramRun second(x, home_, runtime, options);
    ASSERT_TRUE(second.process().WaitExit(5s)) << "the second copy kept running";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(second.process().ExitCode(), 0) << second.Log();
  }
  EXPECT_EQ(x.FindWindows("Tidewarden").size(), 1u);
  EXPECT_TRUE(first.process().Running());
  first.process().Signal(SIGTERM);
  ASSERT_TRUE(first.process().WaitExit(10s));
  EXPECT_EQ(first.process().ExitCode(), 0);
}

// A small tmpfs over the home folder for the length of a test.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& folder) : folder_(folder) {
    ok_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
  }
  ~SmallDisk() {
    if (ok_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool ok() const { return ok_; }
  // Takes every byte that is left.
  void Fill(const std::string& filler) {
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    if (f == nullptr) return;
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }

 private:
  std::string folder_;
  bool ok_ = false;
};

TEST_F(FilesE2e, AFullDiskIsToldOnceAndTheRunIsWrittenWhenSpaceReturns) {
  SmallDisk disk(home_);
  if (!disk.ok()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X server";
  const std::string job_line = "0|1|1|2\tFull\t" + Mark("full") + "\t上午 12:00:00\t";
  WriteFile(jobs_, JobFile({job_line + "2026/12/18 上午 10:00:00"}));
  LaunchOptions options;
  options.fake_time = "2026-12-18 09:59:00 x6";  // due after 10 s, then every 10 s
  ProgramRun run(x, home_, dir_ / "run", options);
  ASSERT_TRUE(WaitUntil([&] { return x.FindWindows("Tidewarden").size() == 1; }, 15s, 100ms))
      << run.Report();
  ASSERT_TRUE(WaitUntil([&] { return JobFileLines(ReadFile(jobs_)).size() == 1; }, 5s));
  const std::string before = ReadFile(jobs_);
  disk.Fill(home_ + "/filler");

  // The first run cannot be written: one message box beside the main window.
  ASSERT_TRUE(WaitUntil([&] { return CountLines(Marks("full")) >= 1; }, 20s, 50ms)) << run.Report();
  EXPECT_TRUE(WaitUntil([&] { return x.FindWindows("Tidewarden").size() == 2; }, 5s, 100ms))
      << run.Report();
  // The next run fails too, without a second message.
  ASSERT_TRUE(WaitUntil([&] { return CountLines(Marks("full")) >= 2; }, 20s, 50ms)) << run.Report();
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(x.FindWindows("Tidewarden").size(), 2u);
  EXPECT_EQ(ReadFile(jobs_), before);
  EXPECT_TRUE(SaveTemporaries(home_).empty());

  // Space is back: the table soon holds the last run (its LastRun and NextRun moved on).
  fs::remove(home_ + "/filler");
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto lines = JobFileLines(ReadFile(jobs_));
        return lines.size() == 1 && lines[0].find("\t上午 12:00:00\t") == std::string::npos;
      },
      15s))
      << run.Report();
  const auto lines = JobFileLines(ReadFile(jobs_));
  EXPECT_TRUE(std::regex_match(lines[0], std::regex("0\\|1\\|1\\|2\tFull\t.*\t2026/12/18 上午 10:0[0-9]:[0-9][0-9]\t2026/12/18 上午 10:[0-9][0-9]:00")))
      << lines[0];
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
}

// SIGKILLs at random moments of a program that saves a 2,000-job table all the time (every job
// comes due every fake minute, the clock runs 60 times too fast), two copies started on the
// same folder each time. TW_KILL_ROUNDS sets the number of kills (bench/kill-saves runs 1,000).
TEST_F(FilesE2e, KillsDuringSavesLoseNothingAndLeaveOneCopy) {
  int rounds = 25;
  if (const char* env = std::getenv("TW_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));
  constexpr int kJobs = 2000;
  std::vector<std::string> lines;
  std::vector<std::string> names;
  for (int i = 0; i < kJobs; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Job %04d", i);
    names.push_back(name);
    // Kind 7 does nothing when it runs: every run is a save and nothing else.
    lines.push_back(std::string("0|1|1|7\t") + name + "\tsource " + name + "\t上午 12:00:00\t2026/12/18 上午 10:00:00");
  }
  WriteFile(jobs_, JobFile(lines));
  const std::regex job_line(
      "0\\|1\\|1\\|7\t(Job \\d{4})\tsource Job \\d{4}\t(上午 12:00:00|\\d{4}/\\d+/\\d+ (?:上|下)午 \\d\\d:\\d\\d:\\d\\d)\t"
      "\\d{4}/\\d+/\\d+( (?:上|下)午 \\d\\d:\\d\\d:\\d\\d)?");

  std::map<std::string, std::string> env;
  env["TIDEWARDEN_HOME"] = home_;
  env["QT_QPA_PLATFORM"] = "offscreen";
  env["TW_MPV_AO"] = "null";
  env["LD_PRELOAD"] = FakeTimeLibrary();
  env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
  env["PATH"] = "/usr/bin:/bin";
  for (const char* sub : {"runA", "runB", "user"}) {
    fs::create_directories(dir_ / sub);
    fs::permissions(dir_ / sub, fs::perms::owner_all);
  }
  env["HOME"] = dir_ / "user";

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delay_ms(300, 2500);
  int both_running = 0, corrupt = 0, lost = 0, strays_seen = 0, saves_seen = 0;
  std::string last_bytes = ReadFile(jobs_);
  for (int round = 0; round < rounds; ++round) {
    // Each start's clock lies past every next run the earlier rounds wrote, so the jobs are
    // moved on (and written) at load and come due again within a second.
    char start[64];
    std::snprintf(start, sizeof start, "@2026-12-%02d %02d:%02d:00 x60", 19 + round / 144,
                  (round % 144) / 6, (round % 6) * 10);
    env["FAKETIME"] = start;
    auto env_a = env, env_b = env;
    env_a["XDG_RUNTIME_DIR"] = dir_ / "runA";
    env_b["XDG_RUNTIME_DIR"] = dir_ / "runB";
    Process a = Spawn({ProgramPath()}, env_a, dir_ / "log-a");
    Process b = Spawn({ProgramPath()}, env_b, dir_ / "log-b");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
    // The copy that lost the folder ends by itself, at once and with status 0.
    if (!WaitUntil([&] { return !a.Running() || !b.Running(); }, 3s, 10ms)) ++both_running;
    a.Signal(SIGKILL);
    b.Signal(SIGKILL);
    ASSERT_TRUE(a.WaitExit(5s) && b.WaitExit(5s));
    const int killed = (a.ExitCode() == 128 + SIGKILL) + (b.ExitCode() == 128 + SIGKILL);
    const int ended = (a.ExitCode() == 0) + (b.ExitCode() == 0);
    EXPECT_TRUE(killed <= 1 && killed + ended == 2)
        << "round " << round << ": exit codes " << a.ExitCode() << ", " << b.ExitCode();

    // The table is whole: every job, in order, on a line the program wrote.
    const std::string bytes = ReadFile(jobs_);
    if (bytes != last_bytes) ++saves_seen;
    last_bytes = bytes;
    const auto read = JobFileLines(bytes);
    bool whole = bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE" && bytes.size() % 2 == 0 &&
                 read.size() == static_cast<size_t>(kJobs);
    for (size_t i = 0; whole && i < read.size(); ++i) {
      std::smatch m;
      whole = std::regex_match(read[i], m, job_line) && m[1] == names[i];
    }
    if (!whole) {
      ++corrupt;
      if (read.size() != static_cast<size_t>(kJobs)) ++lost;
      std::string first_bad;
      for (size_t i = 0; i < read.size() && first_bad.empty(); ++i) {
        std::smatch m;
        if (!std::regex_match(read[i], m, job_line) || m[1] != names[i]) first_bad = read[i];
      }
      ADD_FAILURE() << "round " << round << ": " << bytes.size() << " bytes, " << read.size()
                    << " lines; first line not as written: " << first_bad;
      break;
    }
    if (!SaveTemporaries(home_).empty()) ++strays_seen;
  }

  // The next start removes what the kills left; a clean end leaves nothing either.
  const size_t strays_before = SaveTemporaries(home_).size();
  auto env_a = env;
  env_a["XDG_RUNTIME_DIR"] = dir_ / "runA";
  env_a["FAKETIME"] = "@2027-12-01 00:00:00";
  Process last = Spawn({ProgramPath()}, env_a, dir_ / "log-a");
  std::this_thread::sleep_for(3s);
  last.Signal(SIGTERM);
  ASSERT_TRUE(last.WaitExit(30s));
  EXPECT_EQ(last.ExitCode(), 0) << ReadFile(dir_ / "log-a");
  EXPECT_EQ(SaveTemporaries(home_), std::vector<std::string>{});
  EXPECT_EQ(JobFileLines(ReadFile(jobs_)).size(), static_cast<size_t>(kJobs));
  std::printf("kills %d: table changed between kills %d times, corrupt %d, lost %d, both copies "
              "running %d, kills that left a temporary %d (%zu left before the last start, 0 after)\n",
              rounds, saves_seen, corrupt, lost, both_running, strays_seen, strays_before);
  EXPECT_EQ(both_running, 0);
  EXPECT_EQ(corrupt, 0);
  EXPECT_GT(saves_seen, 0) << "no save happened between the kills";
}

}  // namespace
}  // namespace tw::e2e
