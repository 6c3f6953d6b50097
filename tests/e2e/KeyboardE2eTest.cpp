// The program driven by the keyboard alone under Xvfb (xdotool keys, the pointer never moves):
// a music job made with Ctrl+N and the editor's fields, saved, run with Return, stopped with
// Space, removed with Delete and the question, the options menu opened with Ctrl+O, the program
// ended with Ctrl+Q.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kEditorTitle = "新增 / 編輯排程專案";

class KeyboardE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server";
    fs::create_directories(home_);
    fs::copy_file(TW_SOURCE "/resources/Setting.ini", home_ + "/Setting.ini");
    WriteFile(song_, ToneWav(60.0));
  }

  std::string WaitForActive(const std::string& title) { return WaitForActiveWindow(x_, title); }
  // The active window when it is not `other` and has that title.
  std::string WaitForOtherActive(const std::string& title, const std::string& other) {
    std::string found;
    WaitUntil(
        [&] {
          found = x_.Xdotool({"getactivewindow"});
          if (found.empty() || found == other) return false;
          const auto windows = x_.FindWindows(title);
          return std::find(windows.begin(), windows.end(), found) != windows.end();
        },
        15s, 50ms);
    return found;
  }
  // The program's shown windows, menus among them (found by class, not by name).
  size_t OpenWindows() {
    const std::string ids = x_.Xdotool({"search", "--onlyvisible", "--class", "^tidewarden$"});
    return ids.empty() ? 0 : 1 + static_cast<size_t>(std::count(ids.begin(), ids.end(), '\n'));
  }
  void Keys(std::initializer_list<std::string> keys) {
    std::vector<std::string> args = {"key", "--delay", "40"};
    args.insert(args.end(), keys);
    x_.Xdotool(args);
  }
  void Type(const std::string& text) { x_.Xdotool({"type", "--delay", "15", text}); }
  std::vector<std::string> Lines() { return JobFileLines(ReadFile(home_ + "/JobList.dbs")); }
  void Shot(const std::string& name) {
    const std::string path = (fs::temp_directory_path() / ("tidewarden-keys-" + name + ".png")).string();
    EXPECT_TRUE(x_.Screenshot(path));
    std::printf("screenshot: %s\n", path.c_str());
  }
  // The picture of the main window's toolbar (the play or the stop button shows there), as a
  // signature of its pixels; empty when it cannot be taken.
  std::string ToolbarPicture(const std::string& window) {
    const std::string png = dir_ / "toolbar.png";
    if (!x_.Screenshot(png)) return {};
    const std::string info = RunCapture({"xwininfo", "-id", window}, x_.Env());
    std::smatch m;
    int x = 0, y = 0, h = 0;
    if (!std::regex_search(info, m, std::regex("Absolute upper-left X: +(-?\\d+)"))) return {};
    x = std::stoi(m[1]);
    if (!std::regex_search(info, m, std::regex("Absolute upper-left Y: +(-?\\d+)"))) return {};
    y = std::stoi(m[1]);
    if (!std::regex_search(info, m, std::regex("Height: +(\\d+)"))) return {};
    h = std::stoi(m[1]);
    // The toolbar's box: 5 pixels in, 4 below the list, which leaves 49 pixels at the bottom.
    const std::string crop = "92x25+" + std::to_string(x + 5) + "+" + std::to_string(y + h - 49 + 4);
    return RunCapture({"convert", png, "-crop", crop, "+repage", "-format", "%#", "info:"}, x_.Env());
  }

  XSession x_;
  TempDir dir_{"keyboard"};
  std::string home_ = dir_ / "home";
  std::string song_ = dir_ / "Keys.wav";
};

TEST_F(KeyboardE2e, AJobIsMadeRunStoppedAndRemovedAndTheProgramEndsWithKeysAlone) {
  LaunchOptions options;
  options.fake_time = "2026-12-18 09:50:05";  // the editor's first slot, 10:00, is far off
  options.extra_env["TW_MPV_AO"] = "null";  // plays in real time, heard by no one
  ProgramRun run(x_, home_, dir_ / "run", options);
  const std::string main_window = WaitForActive("Tidewarden");
  ASSERT_FALSE(main_window.empty()) << run.Report();

  // Ctrl+N: the editor in add mode, the name field taking the keys.
  Keys({"ctrl+n"});
  const std::string editor = WaitForActive(kEditorTitle);
  ASSERT_FALSE(editor.empty()) << run.Report();
  Type("Keys job");
  // Tab: the repeat, its count, the date's four parts (year, month, day, weekday), the time's
  // four (morning or afternoon, hours, minutes, seconds), then the source.
  Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
  Type(song_);
  Shot("editor-filled");
  Keys({"Return"});  // 套用, the default button of a field
  // Back in the list, the keyboard on it; Tab passes "新增" to "儲存" ("編輯" and "移除" are
  // off while no row is chosen).
  ASSERT_TRUE(WaitUntil([&] { return x_.FindWindows(kEditorTitle).size() == 1; }, 5s));
  Shot("editor-applied");
  Keys({"Tab", "Tab", "space"});
  ASSERT_TRUE(WaitUntil([&] { return x_.FindWindows(kEditorTitle).empty(); }, 10s)) << run.Report();
  ASSERT_EQ(WaitForActive("Tidewarden"), main_window) << run.Report();
  ASSERT_TRUE(WaitUntil([&] { return Lines().size() == 1; }, 5s)) << run.Report();
  EXPECT_EQ(Lines()[0].substr(0, 8), "0|10|1|1") << Lines()[0];
  EXPECT_NE(Lines()[0].find("\tKeys job\t" + song_ + "\t"), std::string::npos) << Lines()[0];
  Shot("main-one-job");

  // Return runs the selected job: the minute-long song plays, the stop button in the play
  // button's place.
  const std::string idle = ToolbarPicture(main_window);
  ASSERT_FALSE(idle.empty());
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { const std::string now = ToolbarPicture(main_window); return !now.empty() && now != idle; }, 5s, 100ms))
      << "no stop button";
  Shot("main-playing");
  // Space stops it: the play button is back.
  Keys({"space"});
  ASSERT_TRUE(WaitUntil([&] { return ToolbarPicture(main_window) == idle; }, 5s, 100ms)) << "still playing";
  EXPECT_NE(Lines()[0].find("\t2026/12/18 上午 09:5"), std::string::npos) << "no last run: " << Lines()[0];

  // Delete asks the editor's question; Return answers Yes, its default.
  Keys({"Delete"});
  const std::string question = WaitForOtherActive("Tidewarden", main_window);
  ASSERT_FALSE(question.empty()) << "no question\n" << run.Report();
  Shot("remove-question");
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return Lines().empty(); }, 5s)) << run.Report();
  ASSERT_EQ(WaitForActive("Tidewarden"), main_window) << run.Report();

  // Ctrl+O opens the options menu; its first item switches continuous play.
  const std::string settings = ReadFile(home_ + "/Setting.ini");
  Keys({"ctrl+o"});
  ASSERT_TRUE(WaitUntil([&] { return OpenWindows() == 2; }, 5s)) << "no options menu\n" << run.Report();
  Shot("options-menu");
  Keys({"Down", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(home_ + "/Setting.ini") != settings; }, 5s))
      << "the menu's item did not act";
  ASSERT_TRUE(WaitUntil([&] { return OpenWindows() == 1; }, 5s));

  // Ctrl+Q ends the program as the tray's exit does.
  Keys({"ctrl+q"});
  ASSERT_TRUE(run.process().WaitExit(10s)) << run.Report();
  EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
}

}  // namespace
}  // namespace tw::e2e
