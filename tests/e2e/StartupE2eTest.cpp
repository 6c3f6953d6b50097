// The real program under Xvfb: start, single instance, session end, damaged settings.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class StartupE2e : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.ok()) << "no X server"; }

  bool WaitForMainWindow(std::chrono::milliseconds timeout = 15s) {
    return WaitUntil([&] { return !x_.FindWindows("Tidewarden").empty(); }, timeout, 100ms);
  }

  XSession x_;
  TempDir dir_{"startup"};
  std::string home_ = dir_ / "home";
  std::string run_ = dir_ / "run";
  void SetUpHome() { fs::create_directories(home_); }
};

TEST_F(StartupE2e, OneInstanceStartsEndsOnSigtermAndStartsAgain) {
  SetUpHome();
  ProgramRun first(x_, home_, run_);
  ASSERT_TRUE(WaitForMainWindow()) << first.Report();
  EXPECT_EQ(x_.FindWindows("Tidewarden").size(), 1u);
  // Kept for a look at the window: the path is printed.
  const std::string shot = (fs::temp_directory_path() / "tidewarden-startup.png").string();
  ASSERT_TRUE(x_.Screenshot(shot));
  std::printf("screenshot: %s\n", shot.c_str());

  // A second start ends at once, silently, with status 0.
  const auto started = std::chrono::steady_clock::now();
  ProgramRun second(x_, home_, run_);
  ASSERT_TRUE(second.process().WaitExit(2s)) << "the second instance kept running";
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  EXPECT_EQ(second.process().ExitCode(), 0);
  EXPECT_EQ(x_.FindWindows("Tidewarden").size(), 1u);
  EXPECT_TRUE(first.process().Running());

  // SIGTERM runs the shutdown: FilesPath is written, the process ends.
  first.process().Signal(SIGTERM);
  ASSERT_TRUE(first.process().WaitExit(10s));
  EXPECT_EQ(first.process().ExitCode(), 0) << first.Log();
  const std::string ini = ReadFile(home_ + "/Setting.ini");
  EXPECT_NE(ini.find("[Setting]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FilesPath="), std::string::npos) << ini;

  // The lock was released: a new start succeeds.
  ProgramRun third(x_, home_, run_);
  ASSERT_TRUE(WaitForMainWindow()) << third.Report();
  third.process().Signal(SIGINT);
  ASSERT_TRUE(third.process().WaitExit(10s));
  EXPECT_EQ(third.process().ExitCode(), 0);
}

// Outer size of a window: its client geometry plus the frame the window manager put round it.
std::pair<int, int> OuterSize(XSession& x, const std::string& window) {
  int w = 0, h = 0, left = 0, right = 0, top = 0, bottom = 0;
  const std::string geometry = x.Xdotool({"getwindowgeometry", "--shell", window});
  std::sscanf(geometry.substr(geometry.find("WIDTH=")).c_str(), "WIDTH=%d\nHEIGHT=%d", &w, &h);
  const std::string extents = RunCapture({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}, x.Env());
  const auto eq = extents.find('=');
  if (eq != std::string::npos) std::sscanf(extents.c_str() + eq + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
  return {w + left + right, h + top + bottom};
}

TEST_F(StartupE2e, FixedOuterSizeAndTheCloseBoxHidesIntoTheTray) {
  SetUpHome();
  ProgramRun run(x_, home_, run_);
  ASSERT_TRUE(WaitForMainWindow()) << run.Report();
  const std::string window = x_.FindWindows("Tidewarden").front();
  // 5000 x 5320 twips at 96 dpi.
  EXPECT_TRUE(WaitUntil([&] { return OuterSize(x_, window) == std::make_pair(333, 355); }, 5s))
      << OuterSize(x_, window).first << "x" << OuterSize(x_, window).second;
  // A resize from outside is put back.
  x_.Xdotool({"windowsize", window, "600", "600"});
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(OuterSize(x_, window), std::make_pair(333, 355));

  // With a tray on the desktop, the close box hides the window there; the program runs on.
  x_.Xdotool({"windowactivate", "--sync", window, "key", "alt+F4"});
  EXPECT_TRUE(WaitUntil([&] { return x_.FindWindows("Tidewarden").empty(); }, 5s));
  EXPECT_EQ(RunCapture({"xprop", "-id", window, "WM_STATE"}, x_.Env()).find("Iconic"), std::string::npos);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(run.process().Running());
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0);
}

TEST_F(StartupE2e, SettingsThatAreNoIniFileStillStartAndStayAsTheyWere) {
  SetUpHome();
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xFF));
  WriteFile(home_ + "/Setting.ini", junk);
  ProgramRun run(x_, home_, run_);
  ASSERT_TRUE(WaitForMainWindow()) << run.Report();
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0);
  // Nothing of the damaged file is lost: the one key is added after it.
  const std::string after = ReadFile(home_ + "/Setting.ini");
  ASSERT_GE(after.size(), junk.size());
  EXPECT_EQ(after.substr(0, junk.size()), junk);
  EXPECT_NE(after.find("FilesPath="), std::string::npos);
}

TEST_F(StartupE2e, ReadOnlyFolderStillStarts) {
  SetUpHome();
  WriteFile(home_ + "/Setting.ini", "[Setting]\r\nSavedVolume=35\r\n");
  LaunchOptions options;
  options.read_only_home = true;
  ProgramRun run(x_, home_, run_, options);
  ASSERT_TRUE(WaitForMainWindow()) << run.Report();
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
  EXPECT_EQ(ReadFile(home_ + "/Setting.ini"), "[Setting]\r\nSavedVolume=35\r\n");
}

// The main window keeps its place: hidden into the tray and shown again (by a second start),
// and across runs through "MainLeft" and "MainTop".
TEST_F(StartupE2e, TheMainWindowComesBackWhereItWas) {
  SetUpHome();
  std::optional<ProgramRun> run;
  run.emplace(x_, home_, run_);
  ASSERT_TRUE(WaitForMainWindow()) << run->Report();
  std::string window = x_.FindWindows("Tidewarden").front();
  const auto at = [&](const std::string& w) {
    const Geometry g = WindowGeometry(x_, w);
    return std::make_pair(g.x, g.y);
  };
  x_.Xdotool({"windowmove", "--sync", window, "400", "250"});
  ASSERT_TRUE(WaitUntil([&] { return at(window).first > 350; }, 5s));
  const auto moved = at(window);
  // The window shown (again) stands where it was moved to.
  const auto expect_at_moved = [&](const std::string& w) {
    EXPECT_TRUE(WaitUntil([&] { return at(w) == moved; }, 5s))
        << at(w).first << "," << at(w).second << " instead of " << moved.first << "," << moved.second;
  };
  x_.Xdotool({"windowactivate", "--sync", window, "key", "alt+F4"});
  ASSERT_TRUE(WaitUntil([&] { return x_.FindWindows("Tidewarden").empty(); }, 5s));
  {
    ProgramRun second(x_, home_, run_);  // asks the running one for its window
    ASSERT_TRUE(second.process().WaitExit(5s));
  }
  ASSERT_TRUE(WaitForMainWindow()) << run->Report();
  expect_at_moved(x_.FindWindows("Tidewarden").front());

  run->process().Signal(SIGTERM);
  ASSERT_TRUE(run->process().WaitExit(10s));
  const std::string ini = ReadFile(home_ + "/Setting.ini");
  EXPECT_NE(ini.find("MainLeft="), std::string::npos) << ini;
  run.reset();
  run.emplace(x_, home_, run_);
  ASSERT_TRUE(WaitForMainWindow()) << run->Report();
  expect_at_moved(x_.FindWindows("Tidewarden").front());
  run->process().Signal(SIGTERM);
  ASSERT_TRUE(run->process().WaitExit(10s));
}

}  // namespace
}  // namespace tw::e2e
