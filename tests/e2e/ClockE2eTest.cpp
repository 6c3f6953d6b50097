// The desktop clock under Xvfb with a faked clock: shown at start when TimeForm is 1, topmost,
// frameless, centred, showing the time, dragged by its digits.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ClockE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server";
    fs::create_directories(home_);
  }
  std::vector<std::string> Clocks() { return x_.FindWindows("小時鐘"); }
  std::string Prop(const std::string& window, const std::string& name) {
    return RunCapture({"xprop", "-id", window, name}, x_.Env());
  }
  // The colour of one screen pixel of a screenshot, as ImageMagick names it: "srgb(r,g,b)".
  std::string Pixel(const std::string& png, int x, int y) {
    return RunCapture({"convert", png, "-format", "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]",
                       "info:-"},
                      x_.Env());
  }

  // Presses the left button at (x, y), moves 12 pixels right (past the drag distance, where the
  // window manager takes over the move), then on by (dx, dy) in ten steps, and releases.
  void Drag(int x, int y, int dx, int dy) {
    x_.Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    x_.Xdotool({"mousedown", "1"});
    std::this_thread::sleep_for(50ms);
    x_.Xdotool({"mousemove", std::to_string(x + 12), std::to_string(y)});
    for (int step = 1; step <= 10; ++step) {
      std::this_thread::sleep_for(50ms);
      x_.Xdotool({"mousemove", std::to_string(x + 12 + dx * step / 10), std::to_string(y + dy * step / 10)});
    }
    std::this_thread::sleep_for(100ms);
    x_.Xdotool({"mouseup", "1"});
  }

  XSession x_;
  TempDir dir_{"clock"};
  std::string home_ = dir_ / "home";
  std::string run_ = dir_ / "run";
};

TEST_F(ClockE2e, ShownAtStartCentredOnTopAndDraggable) {
  WriteFile(home_ + "/Setting.ini", "[Setting]\r\nTimeForm=1\r\nSavedVolume=50\r\n");
  LaunchOptions options;
  options.fake_time = "2026-12-18 09:05:07";
  ProgramRun run(x_, home_, run_, options);
  ASSERT_TRUE(WaitUntil([&] { return Clocks().size() == 1; }, 10s, 50ms)) << run.Report();
  const std::string clock = Clocks()[0];
  // Until the window manager has placed it the position may still change.
  Geometry g;
  ASSERT_TRUE(WaitUntil([&] {
    g = WindowGeometry(x_, clock);
    return g.w == 270 && g.h == 60 && g.x == (1920 - 270) / 2 && g.y == (1080 - 60) / 2;
  }, 5s)) << g.x << "," << g.y << " " << g.w << "x" << g.h << "\n" << run.Report();

  EXPECT_NE(Prop(clock, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
  EXPECT_NE(Prop(clock, "_NET_FRAME_EXTENTS").find("= 0, 0, 0, 0"), std::string::npos)
      << Prop(clock, "_NET_FRAME_EXTENTS");
  // Not a window of the task bar: a utility window that the window manager keeps off it.
  EXPECT_NE(Prop(clock, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos)
      << Prop(clock, "_NET_WM_WINDOW_TYPE");

  std::this_thread::sleep_for(300ms);
  const std::string shot = (fs::temp_directory_path() / "tidewarden-clock.png").string();
  ASSERT_TRUE(x_.Screenshot(shot));
  std::printf("screenshot: %s\n", shot.c_str());
  // Without a compositor the opacity does not show, so the colours are the face's own.
  // The top segment of the year's first digit (2) and of the hour's tens (0) is lit; the
  // middle segment of that 0 is not; the face colour around them.
  EXPECT_EQ(Pixel(shot, g.x + 64 + 5, g.y + 5 + 1), "srgb(0,0,0)");
  EXPECT_EQ(Pixel(shot, g.x + 96 + 5, g.y + 32 + 1), "srgb(0,0,0)");
  EXPECT_EQ(Pixel(shot, g.x + 96 + 5, g.y + 32 + 12), "srgb(96,120,96)");
  EXPECT_EQ(Pixel(shot, g.x + 60, g.y + 2), "srgb(104,128,104)");
  // The dial: the 9 o'clock hour mark, and the hour hand towards it.
  EXPECT_EQ(Pixel(shot, g.x + 36 - 32, g.y + 36), "srgb(0,0,0)");
  EXPECT_EQ(Pixel(shot, g.x + 36 - 12, g.y + 36), "srgb(0,0,0)");

  // A drag on the minute digits moves the window with the mouse from where the move began.
  Drag(g.x + 158 + 16, g.y + 32 + 12, 200, 100);
  Geometry moved;
  EXPECT_TRUE(WaitUntil([&] {
    moved = WindowGeometry(x_, clock);
    return moved.x == g.x + 200 && moved.y == g.y + 100;
  }, 3s)) << "from " << g.x << "," << g.y << " to " << moved.x << "," << moved.y;

  // Dragged by the background over the left edge, it comes back once the mouse moves over it.
  Drag(moved.x + 140, moved.y + 3, -(moved.x + 100), 0);
  Geometry over;
  ASSERT_TRUE(WaitUntil([&] {
    over = WindowGeometry(x_, clock);
    return over.x < 0;
  }, 3s)) << over.x << "," << over.y;
  x_.Xdotool({"mousemove", "--sync", "20", std::to_string(over.y + 30)});
  x_.Xdotool({"mousemove", "--sync", "22", std::to_string(over.y + 31)});
  Geometry back;
  EXPECT_TRUE(WaitUntil([&] {
    back = WindowGeometry(x_, clock);
    return back.x == 0 && back.y == over.y;
  }, 3s)) << back.x << "," << back.y;

  // The exit waits for the fade, no more.
  const auto asked = std::chrono::steady_clock::now();
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  std::printf("ended %.2f s after SIGTERM\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
  EXPECT_EQ(run.process().ExitCode(), 0);
}

TEST_F(ClockE2e, NotShownWhenTimeFormIsOff) {
  WriteFile(home_ + "/Setting.ini", "[Setting]\r\nTimeForm=0\r\n");
  ProgramRun run(x_, home_, run_);
  ASSERT_TRUE(WaitUntil([&] { return !x_.FindWindows("Tidewarden").empty(); }, 10s)) << run.Report();
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(x_.FindAllWindows("小時鐘").empty());
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
}

// A message box opens above the clock, which stays on top of everything else: the window
// manager's stack has the box after the clock, and the box is on top too.
TEST_F(ClockE2e, AMessageBoxOpensAboveTheClock) {
  WriteFile(home_ + "/Setting.ini", "[Setting]\r\nTimeForm=1\r\n");
  // A job file the program cannot read: it says so in a message box at start.
  WriteFile(home_ + "/JobList.dbs", JobFile({"0|5|1|2\tA\ttrue\t上午 12:00:00\t2030/1/1"}) + "x");
  ProgramRun run(x_, home_, run_);
  ASSERT_TRUE(WaitUntil([&] { return Clocks().size() == 1 && x_.FindWindows("Tidewarden").size() == 2; }, 15s,
                        100ms))
      << run.Report();
  // The box is the smaller of the two windows titled "Tidewarden".
  auto windows = x_.FindWindows("Tidewarden");
  const auto area = [&](const std::string& w) {
    const Geometry g = WindowGeometry(x_, w);
    return g.w * g.h;
  };
  const std::string box = area(windows[0]) < area(windows[1]) ? windows[0] : windows[1];
  const std::string clock = Clocks()[0];
  std::vector<unsigned long> stack;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::string list = RunCapture({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, x_.Env());
        stack.clear();
        for (size_t at = list.find("0x"); at != std::string::npos; at = list.find("0x", at + 2)) {
          stack.push_back(std::stoul(list.substr(at), nullptr, 16));
        }
        const auto place = [&](const std::string& w) {
          return std::find(stack.begin(), stack.end(), std::stoul(w)) - stack.begin();
        };
        return place(box) < static_cast<long>(stack.size()) && place(clock) < static_cast<long>(stack.size()) &&
               place(box) > place(clock);
      },
      5s, 100ms))
      << "the box is under the clock: " << RunCapture({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, x_.Env());
  EXPECT_NE(Prop(box, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
}

}  // namespace
}  // namespace tw::e2e
