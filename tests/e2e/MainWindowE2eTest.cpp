// The main window under Xvfb, used as a user would with xdotool: the drawn rows, the context
// menu, a double click, playback with its stop button, status line and sliders, and the power
// button.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A window's picture, read from ImageMagick's PPM output.
struct Picture {
  int width = 0, height = 0;
  std::string rgb;
  bool ok() const { return width > 0 && rgb.size() == static_cast<size_t>(width) * height * 3; }
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (static_cast<uint8_t>(rgb[i]) << 16) | (static_cast<uint8_t>(rgb[i + 1]) << 8) |
           static_cast<uint8_t>(rgb[i + 2]);
  }
  // Pixels inside the rectangle that match.
  int Count(int x0, int y0, int w, int h, const std::function<bool(uint32_t)>& match) const {
    int n = 0;
    for (int y = y0; y < y0 + h && y < height; ++y) {
      for (int x = x0; x < x0 + w && x < width; ++x) n += match(At(x, y)) ? 1 : 0;
    }
    return n;
  }
};

// Client-area layout of the main window at 96 dpi (331 x 334 inside openbox's frame).
constexpr int kRowHeight = 85;
constexpr int kToolbarTop = 289;
constexpr int kButton = 23;        // a toolbar button's width
constexpr int kSliderTop = 286;
constexpr int kPositionLeft = 100;
constexpr int kPositionWidth = 161;
constexpr int kVolumeLeft = 261;
constexpr int kStatusTop = 315;

class MainWindowE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server";
    fs::create_directories(home_);
    fs::copy_file(TW_SOURCE "/resources/Setting.ini", home_ + "/Setting.ini");
    song_ = dir_ / "起床音樂.wav";
    WriteFile(song_, ToneWav(12.0));
    // Four jobs of the four kinds, none due before 2030.
    WriteFile(home_ + "/JobList.dbs",
              JobFile({"1|1|1|0\t晨間新聞電台\thttp://127.0.0.1:9/radio\t上午 12:00:00\t2030/1/1 上午 07:00:00",
                       "2|1|1|1\t起床音樂\t" + song_ + "\t2026/12/18 上午 07:00:00\t2030/1/1 上午 07:10:00",
                       "0|30|1|2\t備份程式\ttouch " + marker_ + "\t上午 12:00:00\t2030/1/1 下午 01:00:00",
                       "2|1|1|3\t喝水提醒\t記得喝水\\r\\n休息一下\t上午 12:00:00\t2030/1/1 下午 08:00:00"}));
  }

  bool Start() {
    LaunchOptions options;
    options.extra_env["TW_MPV_AO"] = "null";
    run_.emplace(x_, home_, dir_ / "run", options);
    if (!WaitUntil([&] { return x_.FindWindows("Tidewarden").size() == 1; }, 15s, 100ms)) return false;
    window_ = x_.FindWindows("Tidewarden").front();
    // Drawn once the first status tick has run.
    return WaitUntil([&] { return Shot().ok(); }, 5s, 100ms);
  }

  Picture Shot() {
    Picture p;
    const std::string path = dir_ / "window.ppm";
    fs::remove(path);
    int status = 0;
    RunCapture({"import", "-display", x_.display(), "-window", window_, "-depth", "8", "ppm:" + path}, x_.Env(), &status);
    if (status != 0) return p;
    const std::string bytes = ReadFile(path);
    int maxval = 0, consumed = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxval, &consumed) != 3) return {};
    p.rgb = bytes.substr(static_cast<size_t>(consumed) + 1);
    if (!p.ok()) return {};
    return p;
  }

  // One xdotool run moves and clicks, in order. (mousemove --sync waits for a motion that never
  // comes when the pointer is already there.)
  void Click(int x, int y, const std::string& button = "1", int repeat = 1) {
    x_.Xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y), "click",
                "--repeat", std::to_string(repeat), "--delay", "80", button});
  }
  int RowY(int row) const { return 1 + row * kRowHeight + 42; }
  // The toolbar button in the given visible slot (0 is the leftmost).
  void ClickButton(int slot) { Click(5 + slot * kButton + 11, kToolbarTop + 11); }
  // The program's windows on the screen: the main window, and a menu or a message box. (A menu
  // is found by its class: a search by name passes over it.)
  size_t OpenWindows() {
    const std::string ids = x_.Xdotool({"search", "--onlyvisible", "--class", "^tidewarden$"});
    return ids.empty() ? 0 : 1 + static_cast<size_t>(std::count(ids.begin(), ids.end(), '\n'));
  }
  std::string Jobs() { return ReadFile(home_ + "/JobList.dbs"); }

  XSession x_;
  TempDir dir_{"mainwindow"};
  std::string home_ = dir_ / "home";
  std::string marker_ = dir_ / "ran";
  std::string song_;
  std::optional<ProgramRun> run_;
  std::string window_;
};

// Not the row fill, the frames' pale greys or white: ink of an icon or a text.
bool Ink(uint32_t c) {
  const int r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return std::max({r, g, b}) - std::min({r, g, b}) > 40 || std::max({r, g, b}) < 150;
}

TEST_F(MainWindowE2e, RowsAreDrawnAndTheContextMenuSwitchesAJobOff) {
  ASSERT_TRUE(Start()) << run_->Report();
  const Picture shot = Shot();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const int top = 1 + row * kRowHeight;
    EXPECT_GT(shot.Count(5, top + 10, 64, 64, Ink), 400);    // the clock icon
    EXPECT_GT(shot.Count(3, top + 3, 16, 16, Ink), 20);      // the kind icon
    EXPECT_GT(shot.Count(76, top, 200, 20, Ink), 60);        // the name
    EXPECT_GT(shot.Count(150, top + 60, 120, 20, Ink), 60);  // the repeat text
  }
  const std::string path = (fs::temp_directory_path() / "tidewarden-main.png").string();
  x_.Screenshot(path);
  std::printf("screenshot: %s\n", path.c_str());

  // Select the music job, then its context menu's third item: it is switched off.
  Click(150, RowY(1));
  const std::string before = Jobs();
  Click(150, RowY(1), "3");
  ASSERT_TRUE(WaitUntil([&] { return OpenWindows() == 2; }, 5s)) << "no menu";
  x_.Xdotool({"key", "Up", "Return"});  // Up from nothing takes the last item
  ASSERT_TRUE(WaitUntil([&] { return Jobs() != before; }, 5s)) << "the table was not written";
  const auto lines = JobFileLines(Jobs());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].substr(0, 8), "2|1|0|1\t") << lines[1];
  EXPECT_EQ(lines[0].substr(0, 8), "1|1|1|0\t") << lines[0];
  // Its row shows the disabled mark: the orange cross instead of the green tick.
  ASSERT_TRUE(WaitUntil([&] {
    const Picture p = Shot();
    auto orange = [](uint32_t c) { return (c >> 16) > 200 && ((c >> 8) & 0xFF) > 60 && ((c >> 8) & 0xFF) < 190 && (c & 0xFF) < 90; };
    return p.ok() && p.Count(55, 1 + kRowHeight + 60, 16, 16, orange) > 10;
  }, 3s));
  EXPECT_EQ(OpenWindows(), 1u);
}

TEST_F(MainWindowE2e, DoubleClickRunsPlaybackShowsStopStatusAndSlidersAndPowerEnds) {
  ASSERT_TRUE(Start()) << run_->Report();
  // A double click on the application job runs it.
  Click(150, RowY(2), "1", 2);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(marker_); }, 5s)) << run_->Report();

  // The music job: the stop button takes the play button's place, the status line shows the
  // position and the position slider's fill grows.
  const Picture idle = Shot();
  Click(150, RowY(1), "1", 2);
  auto fill = [](uint32_t c) { return c == 0x0065CE; };
  Picture first;
  ASSERT_TRUE(WaitUntil([&] {
    first = Shot();
    return first.ok() && first.Count(kPositionLeft, kSliderTop, kPositionWidth, 28, fill) > 20;
  }, 8s)) << "the position slider never moved";
  // The second button changed its picture (play triangle to stop square).
  const int changed = [&] {
    int n = 0;
    for (int y = kToolbarTop; y < kToolbarTop + 22; ++y)
      for (int x = 5 + kButton; x < 5 + 2 * kButton; ++x) n += idle.At(x, y) != first.At(x, y);
    return n;
  }();
  EXPECT_GT(changed, 30);
  // The status line is no longer the clock (it reads the position, " / ", the length and the
  // status): its ink changes at its next second, which may come after the slider has moved.
  const int clock_ink = idle.Count(0, kStatusTop, 331, 18, Ink);
  EXPECT_TRUE(WaitUntil([&] {
    const Picture p = Shot();
    return p.ok() && p.Count(0, kStatusTop, 331, 18, Ink) != clock_ink;
  }, 3s));
  std::this_thread::sleep_for(2s);
  const Picture later = Shot();
  EXPECT_GT(later.Count(kPositionLeft, kSliderTop, kPositionWidth, 28, fill),
            first.Count(kPositionLeft, kSliderTop, kPositionWidth, 28, fill));
  const std::string path = (fs::temp_directory_path() / "tidewarden-playing.png").string();
  x_.Screenshot(path);
  std::printf("screenshot: %s\n", path.c_str());

  // A click in the middle of the volume slider stores the volume.
  Click(kVolumeLeft + 35, kSliderTop + 14);
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(home_ + "/Setting.ini").find("SavedVolume=50") != std::string::npos; }, 3s))
      << ReadFile(home_ + "/Setting.ini");

  // The power button (the fourth shown) ends the program through the shutdown.
  ClickButton(3);
  ASSERT_TRUE(run_->process().WaitExit(10s)) << run_->Report();
  EXPECT_EQ(run_->process().ExitCode(), 0);
  EXPECT_NE(ReadFile(home_ + "/Setting.ini").find("FilesPath="), std::string::npos);
  // The lock is free again: a new start shows its window.
  ProgramRun again(x_, home_, dir_ / "run");
  EXPECT_TRUE(WaitUntil([&] { return x_.FindWindows("Tidewarden").size() == 1; }, 15s)) << again.Report();
  again.process().Signal(SIGTERM);
  EXPECT_TRUE(again.process().WaitExit(10s));
}

}  // namespace
}  // namespace tw::e2e
