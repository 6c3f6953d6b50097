// The real program and its folder: made when missing, given the shipped settings, told to the
// user when it cannot be written; and a second start that brings the first one's window back.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <thread>

#include "../core/ScopedUmask.h"
#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class AppFolderE2e : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.ok()) << "no X server"; }

  bool WaitForMainWindow(std::chrono::milliseconds timeout = 15s) {
    return WaitUntil([&] { return !x_.FindWindows("Tidewarden").empty(); }, timeout, 100ms);
  }
  std::string WmState(const std::string& window) {
    return RunCapture({"xprop", "-id", window, "WM_STATE"}, x_.Env());
  }
  static void EndWithSigterm(ProgramRun& run) {
    run.process().Signal(SIGTERM);
    ASSERT_TRUE(run.process().WaitExit(10s)) << run.Report();
    EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
  }

  XSession x_;
  TempDir dir_{"appfolder"};
  std::string run_ = dir_ / "run";
};

TEST_F(AppFolderE2e, MissingHomeIsCreatedWithTheShippedSettingsAndUsed) {
  const std::string home = dir_ / "not yet/made here/home";
  // Started under an open umask: what it makes is still the user's alone.
  std::optional<ProgramRun> run;
  {
    const testing::ScopedUmask open(0);
    run.emplace(x_, home, run_);
  }
  ASSERT_TRUE(WaitForMainWindow()) << run->Report();
  EXPECT_EQ(ReadFile(home + "/Setting.ini"), ReadFile(TW_SOURCE "/resources/Setting.ini"));
  EndWithSigterm(*run);
  // The shutdown saved into it.
  const std::string ini = ReadFile(home + "/Setting.ini");
  EXPECT_NE(ini.find("SavedVolume=100"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FilesPath="), std::string::npos) << ini;
  EXPECT_TRUE(fs::exists(home + "/JobList.dbs"));
  for (const std::string& folder : {dir_ / "not yet", dir_ / "not yet/made here", home}) {
    EXPECT_EQ(testing::ModeOf(folder.c_str()), 0700) << folder;
  }
  for (const std::string& file : {home + "/Setting.ini", home + "/JobList.dbs"}) {
    EXPECT_EQ(testing::ModeOf(file.c_str()), 0600) << file;
  }
}

TEST_F(AppFolderE2e, ASettingsFileThatIsAFifoIsToldOnceAndTheProgramRuns) {
  const std::string home = dir_ / "home";
  fs::create_directories(home);
  ASSERT_EQ(::mkfifo((home + "/Setting.ini").c_str(), 0600), 0);
  ProgramRun run(x_, home, run_);
  // The main window and one message box, both titled "Tidewarden", and no more.
  ASSERT_TRUE(WaitUntil([&] { return x_.FindWindows("Tidewarden").size() == 2; }, 15s, 100ms))
      << run.Report();
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(x_.FindWindows("Tidewarden").size(), 2u);
  EXPECT_TRUE(run.process().Running());
  EndWithSigterm(run);
  EXPECT_TRUE(fs::is_fifo(home + "/Setting.ini"));
  EXPECT_TRUE(fs::exists(home + "/JobList.dbs"));
}

TEST_F(AppFolderE2e, HomeWithoutSettingsPlaysADueMusicJobAloud) {
  const std::string home = dir_ / "home";
  fs::create_directories(home);
  const std::string song = dir_ / "晨曲.wav";
  WriteFile(song, ToneWav(2.0));
  WriteFile(home + "/JobList.dbs",
            JobFile({"2|1|1|1\t晨曲\t" + song + "\t上午 12:00:00\t2026/12/18 上午 07:00:00"}));
  LaunchOptions options;
  options.fake_time = "2026-12-18 06:59:58";
  options.extra_env["TW_MPV_AO"] = "pcm";
  ProgramRun run(x_, home, run_, options);
  const std::string dump = home + "/audiodump.wav";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(dump) && fs::file_size(dump) >= 88200; }, 20s, 100ms))
      << run.Report();
  // At volume 0 every sample after the header would be zero.
  EXPECT_GT(SoundingShare(ReadFile(dump)), 0.25) << "the job played silently";
  EndWithSigterm(run);
  const std::string ini = ReadFile(home + "/Setting.ini");
  EXPECT_NE(ini.find("SavedVolume=100"), std::string::npos) << ini;
}

TEST_F(AppFolderE2e, FolderThatCannotBeWrittenIsToldOnceAndTheProgramRuns) {
  const std::string home = dir_ / "home";
  fs::create_directories(home);
  LaunchOptions options;
  options.read_only_home = true;
  ProgramRun run(x_, home, run_, options);
  // The main window and one message box, both titled "Tidewarden".
  ASSERT_TRUE(WaitUntil([&] { return x_.FindWindows("Tidewarden").size() == 2; }, 15s, 100ms)) << run.Report();
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(x_.FindWindows("Tidewarden").size(), 2u);
  int dialogs = 0;
  for (const std::string& w : x_.FindWindows("Tidewarden")) {
    dialogs += RunCapture({"xprop", "-id", w, "_NET_WM_WINDOW_TYPE"}, x_.Env()).find("DIALOG") != std::string::npos;
  }
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(run.process().Running());
  EndWithSigterm(run);
  EXPECT_TRUE(fs::is_empty(home));
}

TEST_F(AppFolderE2e, SecondStartBringsBackTheFirstWindowAndEndsWithZero) {
  const std::string home = dir_ / "home";
  fs::create_directories(home);
  ProgramRun first(x_, home, run_);
  ASSERT_TRUE(WaitForMainWindow()) << first.Report();
  const std::string window = x_.FindWindows("Tidewarden").front();
  x_.Xdotool({"windowminimize", "--sync", window});
  ASSERT_TRUE(WaitUntil([&] { return x_.FindWindows("Tidewarden").empty(); }, 5s)) << first.Report();
  EXPECT_NE(WmState(window).find("Iconic"), std::string::npos);

  const auto started = std::chrono::steady_clock::now();
  ProgramRun second(x_, home, run_);
  ASSERT_TRUE(second.process().WaitExit(3s)) << "the second start kept running";
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  EXPECT_EQ(second.process().ExitCode(), 0) << second.Log();
  EXPECT_TRUE(WaitUntil([&] { return x_.FindWindows("Tidewarden") == std::vector<std::string>{window}; }, 5s))
      << first.Report();
  EXPECT_NE(WmState(window).find("Normal"), std::string::npos) << WmState(window);
  EXPECT_TRUE(first.process().Running());

  // Once more after closing the window, the other way it leaves the screen.
  x_.Xdotool({"windowactivate", "--sync", window, "key", "alt+F4"});
  ASSERT_TRUE(WaitUntil([&] { return x_.FindWindows("Tidewarden").empty(); }, 5s)) << first.Report();
  ProgramRun third(x_, home, run_);
  ASSERT_TRUE(third.process().WaitExit(3s));
  EXPECT_EQ(third.process().ExitCode(), 0);
  EXPECT_TRUE(WaitUntil([&] { return x_.FindWindows("Tidewarden").size() == 1; }, 5s)) << first.Report();
  EndWithSigterm(first);
}

TEST_F(AppFolderE2e, HiddenStartShowsNoWindowUntilASecondStartAsksForIt) {
  const std::string home = dir_ / "home";
  fs::create_directories(home);
  LaunchOptions options;
  options.args = {"--hidden"};
  ProgramRun first(x_, home, run_, options);
  // Its channel is there once it holds the lock; the window it does not show is never made.
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(run_ + "/Tidewarden.socket"); }, 15s, 100ms)) << first.Report();
  // Given the time a shown window needs to appear, none does.
  std::this_thread::sleep_for(2500ms);
  EXPECT_TRUE(x_.FindWindows("Tidewarden").empty()) << first.Report();
  EXPECT_TRUE(first.process().Running());

  ProgramRun second(x_, home, run_);
  ASSERT_TRUE(second.process().WaitExit(3s));
  EXPECT_EQ(second.process().ExitCode(), 0);
  EXPECT_TRUE(WaitForMainWindow(5s)) << first.Report();
  EndWithSigterm(first);
}

}  // namespace
}  // namespace tw::e2e
