// The tray under Xvfb (trayer as the tray): closing hides the window there, the icon brings it
// back, the tray menu shows the window or ends the program; without a tray the window only
// minimises, and a tray that starts later takes it; --hidden starts in the tray.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class TrayE2e : public ::testing::Test {
 protected:
  explicit TrayE2e(bool with_tray = true) : x_(with_tray) {}
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server";
    fs::create_directories(home_);
  }

  void Start(const std::vector<std::string>& args = {}, LaunchOptions options = {}) {
    if (options.extra_env.count("TW_MPV_AO") == 0) options.extra_env["TW_MPV_AO"] = "null";
    options.args = args;
    run_.emplace(x_, home_, dir_ / "run", options);
  }
  // The main window when it is shown.
  std::optional<std::string> MainWindow() {
    const auto found = x_.FindWindows("Tidewarden");
    if (found.empty()) return std::nullopt;
    main_ = found.front();
    return main_;
  }
  // The program's shown windows other than the main window: the tray icon, an open menu.
  std::vector<std::string> Others() {
    std::vector<std::string> out;
    for (const std::string& w : Lines(x_.Xdotool({"search", "--onlyvisible", "--class", "^tidewarden$"}))) {
      if (w != main_) out.push_back(w);
    }
    return out;
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      if (end > at) out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  // The tray icon: the one other window while no menu is open.
  std::optional<std::string> Icon() {
    const auto others = Others();
    if (others.size() != 1) return std::nullopt;
    return others.front();
  }
  // One xdotool run moves and clicks, in order (no --sync: it waits for a motion that never
  // comes when the pointer is already there).
  // The pointer comes in from elsewhere, as a user's would, so the icon sees it arrive.
  // Two presses of one button on one spot within the double-click time (400 ms by the toolkit's
  // default) make a double click, and the icon opens no menu for the second: a click of the
  // same button that would come sooner waits for that time to pass, as a user's would.
  void ClickIcon(const std::string& icon, const std::string& button) {
    constexpr auto kDoubleClickTime = 400ms;
    const auto since = std::chrono::steady_clock::now() - last_click_;
    if (button == last_button_ && since < kDoubleClickTime) std::this_thread::sleep_for(kDoubleClickTime - since);
    x_.Xdotool({"mousemove", "0", "0", "sleep", "0.1", "mousemove", "--window", icon, "8", "8",
                "sleep", "0.1", "click", button});
    last_click_ = std::chrono::steady_clock::now();
    last_button_ = button;
  }
  std::string WmState(const std::string& window) {
    return RunCapture({"xprop", "-id", window, "WM_STATE"}, x_.Env());
  }
  void CloseMainWindow() { x_.Xdotool({"windowactivate", "--sync", main_, "key", "alt+F4"}); }

  XSession x_;
  TempDir dir_{"tray"};
  std::string home_ = dir_ / "home";
  std::optional<ProgramRun> run_;
  std::string main_;
  std::chrono::steady_clock::time_point last_click_;
  std::string last_button_;
};

TEST_F(TrayE2e, CloseHidesIntoTheTrayTheIconBringsItBackAndTheMenuEndsIt) {
  Start();
  ASSERT_TRUE(WaitUntil([&] { return MainWindow().has_value(); }, 15s)) << run_->Report();
  EXPECT_TRUE(Others().empty()) << "an icon while the window is shown";

  // The close box: the window goes, the icon comes.
  CloseMainWindow();
  ASSERT_TRUE(WaitUntil([&] { return !MainWindow() && Icon(); }, 5s)) << run_->Report();
  EXPECT_TRUE(run_->process().Running());

  // A left click on the icon: the window is back and the icon gone.
  ClickIcon(*Icon(), "1");
  ASSERT_TRUE(WaitUntil([&] { return MainWindow() && Others().empty(); }, 5s)) << run_->Report();

  // Hidden again; the tray menu's first item shows the window and keeps the icon.
  CloseMainWindow();
  ASSERT_TRUE(WaitUntil([&] { return !MainWindow() && Icon(); }, 5s));
  const std::string icon = *Icon();
  ClickIcon(icon, "3");
  ASSERT_TRUE(WaitUntil([&] { return Others().size() == 2; }, 5s)) << "no tray menu";
  x_.Xdotool({"key", "Down", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return MainWindow().has_value(); }, 5s));
  EXPECT_TRUE(WaitUntil([&] { return Others() == std::vector<std::string>{icon}; }, 3s));

  // Its last item ends the program through the shutdown.
  ClickIcon(icon, "3");
  ASSERT_TRUE(WaitUntil([&] { return Others().size() == 2; }, 5s)) << "no tray menu";
  x_.Xdotool({"key", "Up", "Return"});
  ASSERT_TRUE(run_->process().WaitExit(10s)) << run_->Report();
  EXPECT_EQ(run_->process().ExitCode(), 0);
  EXPECT_NE(ReadFile(home_ + "/Setting.ini").find("FilesPath="), std::string::npos);
}

TEST_F(TrayE2e, HiddenStartGoesStraightToTheTray) {
  Start({"--hidden"});
  ASSERT_TRUE(WaitUntil([&] { return Icon().has_value(); }, 15s)) << run_->Report();
  EXPECT_FALSE(MainWindow().has_value());
  ClickIcon(*Icon(), "1");
  ASSERT_TRUE(WaitUntil([&] { return MainWindow().has_value(); }, 5s)) << run_->Report();
  run_->process().Signal(SIGTERM);
  EXPECT_TRUE(run_->process().WaitExit(10s));
}

// While a job sounds the tray menu has "停止鬧鐘" and "貪睡 N 分鐘" above its items, and while a
// snooze is pending "取消貪睡（…）"; each does what it says (the audio written to a file shows it).
TEST_F(TrayE2e, TheTrayMenuStopsSnoozesAndCancelsTheAlarm) {
  LiveStation station;
  WriteFile(home_ + "/Setting.ini", "[Setting]\r\nSavedVolume=100\r\nSnoozeMinutes=5\r\n");
  WriteFile(home_ + "/JobList.dbs",
            JobFile({"2|1|1|0\t晨間電台\t" + station.Url() + "\t上午 12:00:00\t2026/12/18 上午 07:00:00",
                     "2|1|1|0\t再響\t" + station.Url() + "\t上午 12:00:00\t2026/12/18 上午 07:00:20"}));
  LaunchOptions options;
  // Time to start before the first job comes due: a job that is past at start is moved on.
  options.fake_time = "2026-12-18 06:59:50";
  options.extra_env["TW_MPV_AO"] = "pcm";
  Start({"--hidden"}, options);
  const std::string dump = home_ + "/audiodump.wav";
  const auto size = [&] {
    std::error_code ec;
    const auto n = fs::file_size(dump, ec);
    return ec ? uintmax_t{0} : n;
  };
  const auto sounds = [&] {
    const uintmax_t before = size();
    return WaitUntil([&] { return size() != before; }, 3s, 20ms);
  };
  const auto silent = [&] {
    std::this_thread::sleep_for(1s);  // a second to stop in
    const uintmax_t before = size();
    std::this_thread::sleep_for(1500ms);
    return size() == before;
  };
  // Opens the tray menu, saves the screen, then presses the keys.
  const auto menu = [&](const std::string& shot, const std::vector<std::string>& keys) {
    ClickIcon(*Icon(), "3");
    ASSERT_TRUE(WaitUntil([&] { return Others().size() == 2; }, 5s)) << "no tray menu";
    const std::string png = (fs::temp_directory_path() / shot).string();
    ASSERT_TRUE(x_.Screenshot(png));
    std::printf("screenshot: %s\n", png.c_str());
    std::vector<std::string> args{"key"};
    args.insert(args.end(), keys.begin(), keys.end());
    x_.Xdotool(args);
    ASSERT_TRUE(WaitUntil([&] { return Others().size() == 1; }, 5s)) << "the menu stayed open";
  };
  ASSERT_TRUE(WaitUntil([&] { return Icon().has_value(); }, 15s)) << run_->Report();

  // The first job sounds: "停止鬧鐘", the first item, silences it.
  ASSERT_TRUE(WaitUntil([&] { return size() > 0; }, 30s)) << run_->Report();
  ASSERT_TRUE(sounds()) << "the first job does not sound";
  ASSERT_NO_FATAL_FAILURE(menu("tidewarden-tray-alarm.png", {"Down", "Return"}));
  EXPECT_TRUE(silent()) << "still sounding after 停止鬧鐘";

  // The second one: "貪睡 5 分鐘" silences it and leaves the snooze pending.
  ASSERT_TRUE(WaitUntil([&] { return sounds(); }, 40s)) << "the second job does not sound";
  ASSERT_NO_FATAL_FAILURE(menu("tidewarden-tray-snooze.png", {"Down", "Down", "Return"}));
  EXPECT_TRUE(silent()) << "still sounding after 貪睡";
  ASSERT_TRUE(fs::exists(home_ + "/Snooze.dat"));
  EXPECT_NE(ReadFile(home_ + "/Snooze.dat").find("再響"), std::string::npos);

  // The main window's status line says until when (looked at in the screenshot).
  ClickIcon(*Icon(), "3");
  ASSERT_TRUE(WaitUntil([&] { return Others().size() == 2; }, 5s)) << "no tray menu";
  x_.Xdotool({"key", "Down", "Down", "Return"});  // 顯示主畫面, past the separator
  ASSERT_TRUE(WaitUntil([&] { return MainWindow().has_value(); }, 5s)) << run_->Report();
  std::this_thread::sleep_for(1500ms);  // a tick of the status line
  const std::string window_shot = (fs::temp_directory_path() / "tidewarden-snoozed.png").string();
  ASSERT_TRUE(x_.Screenshot(window_shot));
  std::printf("screenshot: %s\n", window_shot.c_str());

  // "取消貪睡（上午 07:05）", now the first item, drops it.
  ASSERT_NO_FATAL_FAILURE(menu("tidewarden-tray-cancel.png", {"Down", "Return"}));
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(home_ + "/Snooze.dat"); }, 3s));
  run_->process().Signal(SIGTERM);
  EXPECT_TRUE(run_->process().WaitExit(10s));
}

class NoTrayE2e : public TrayE2e {
 protected:
  NoTrayE2e() : TrayE2e(false) {}
};

TEST_F(NoTrayE2e, WithoutATrayCloseMinimisesAndALaterTrayTakesTheIcon) {
  // No time left for a tray to come: the close box minimises at once.
  WriteFile(home_ + "/Setting.ini", "[Setting]\r\nTrayWaitSeconds=0\r\n");
  Start();
  ASSERT_TRUE(WaitUntil([&] { return MainWindow().has_value(); }, 15s)) << run_->Report();
  const std::string window = main_;
  CloseMainWindow();
  ASSERT_TRUE(WaitUntil([&] { return WmState(window).find("Iconic") != std::string::npos; }, 5s))
      << WmState(window);
  EXPECT_TRUE(run_->process().Running());

  // A panel with a tray starts later in the session: the icon goes in, without a restart.
  std::this_thread::sleep_for(5s);
  ASSERT_TRUE(x_.StartTray());
  ASSERT_TRUE(WaitUntil([&] { return Icon().has_value(); }, 10s)) << run_->Report();
  ClickIcon(*Icon(), "1");
  ASSERT_TRUE(WaitUntil([&] { return MainWindow().has_value() && Others().empty(); }, 5s))
      << run_->Report();
  EXPECT_EQ(WmState(main_).find("Iconic"), std::string::npos);
  run_->process().Signal(SIGTERM);
  EXPECT_TRUE(run_->process().WaitExit(10s));
}

// At login the tray may come late: a hidden start waits for it, and shows the window minimised
// only when none has come within the wait; the close box waits the same way meanwhile.
TEST_F(NoTrayE2e, HiddenStartWithoutATrayShowsTheWindowMinimisedAfterTheWait) {
  WriteFile(home_ + "/Setting.ini", "[Setting]\r\nTrayWaitSeconds=4\r\n");
  const auto start = std::chrono::steady_clock::now();
  Start({"--hidden"});
  const auto iconic = [&] {
    for (const std::string& w : x_.FindAllWindows("Tidewarden")) {
      if (WmState(w).find("Iconic") != std::string::npos) return true;
    }
    return false;
  };
  ASSERT_TRUE(WaitUntil(iconic, 25s, 100ms)) << run_->Report();
  // Not before the wait (less the 5 % a coarse timer may fire early).
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3800ms);
  run_->process().Signal(SIGTERM);
  EXPECT_TRUE(run_->process().WaitExit(10s));
}

}  // namespace
}  // namespace tw::e2e
