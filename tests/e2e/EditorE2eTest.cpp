// The job editor as a user drives it under Xvfb: jobs made from the main window's new button,
// a file chosen in the file dialog, a note written in the note editor, the table saved and
// run; a rename thrown away; a refused repeat count.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kEditorTitle = "新增 / 編輯排程專案";

// The centre of a box given in twips, in pixels of the window's client area (96 dpi, as Xvfb
// reports it: 15 twips to the pixel).
struct Point {
  int x, y;
};
constexpr Point Centre(int left, int top, int width, int height) {
  return {(left + width / 2) / 15, (top + height / 2) / 15};
}

// The editor's boxes.
constexpr Point kNew = Centre(2328, 5052, 600, 350);
constexpr Point kSaveOrCancelJob = Centre(4164, 5052, 600, 350);  // "關閉"/"儲存", or "取消"
constexpr Point kCancelOrApply = Centre(4776, 5052, 600, 350);    // "關閉", or "套用"
constexpr Point kName = Centre(972, 3648, 4368, 288);
constexpr Point kSource = Centre(972, 4704, 3975, 288);
constexpr Point kFiles = Centre(4995, 4704, 360, 288);
constexpr Point kMediaType = {(972 + 650) / 15, 5064 / 15 + 10};
constexpr Point kCount = {(3696 + 180) / 15, 3996 / 15 + 10};
constexpr Point kTimeType = {(972 + 1332) / 15, 3996 / 15 + 10};
// The top left corner of the day toggle at that place on the screen (0 Monday ... 6 Sunday):
// seven in picDays (3696, 3996, 1668 twips wide, 111 pixels), 15 pixels wide, 1 apart.
constexpr Point DayToggle(int place) { return {3696 / 15 + place * 16, 3996 / 15}; }
constexpr Point kDateText = {972 / 15 + 30, (4344 + 150) / 15};  // the year in the date field
constexpr Point kFirstRow = {200, 42};
// The note editor's "確 定".
constexpr Point kNoteOk = Centre(3708, 1956, 900, 380);
// The main window's "新 增": the first toolbar button, below the list.
constexpr Point kMainNew = {16, 300};

class EditorE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server";
    fs::create_directories(home_);
    fs::create_directories(out_);
    WriteFile(music_, ToneWav(1.0));
  }

  // The one visible window with that title, once it is there and has the focus.
  std::string WaitForWindow(const std::string& title, std::chrono::milliseconds timeout = 15s) {
    return WaitForActiveWindow(x_, title, timeout);
  }
  bool WaitGone(const std::string& title) {
    return WaitUntil([&] { return x_.FindWindows(title).empty(); }, 15s, 50ms);
  }
  // One xdotool run moves and clicks, in order. (mousemove --sync waits for a motion that never
  // comes when the pointer is already there.)
  void Click(const std::string& window, Point p, int count = 1) {
    x_.Xdotool({"mousemove", "--window", window, std::to_string(p.x), std::to_string(p.y), "click",
                "--repeat", std::to_string(count), "--delay", "80", "1"});
  }
  // The editor in edit mode (after "新增" or an edit) or back in list mode (after "套用"): the
  // name field is white while it can be typed in, grey while disabled. Typing before the
  // editor has switched would be lost on a busy machine.
  bool WaitForMode(const std::string& editor, bool editing) {
    const std::string png = (dir_ / "mode.png");
    return WaitUntil(
        [&] {
          if (!x_.Screenshot(png)) return false;
          const Point o = Origin(editor);
          const double b = Brightness(png, o.x + kName.x + 60, o.y + kName.y - 5, 70, 10);
          return editing ? b > 0.985 : (b > 0 && b < 0.975);
        },
        10s, 100ms);
  }
  void Type(const std::string& text) { x_.Xdotool({"type", "--delay", "15", text}); }
  void Key(const std::string& key) { x_.Xdotool({"key", key}); }
  // Replaces the text of an edit field.
  void Fill(const std::string& window, Point field, const std::string& text) {
    Click(window, field);
    Key("ctrl+a");
    Key("BackSpace");
    if (!text.empty()) Type(text);
  }
  // Chooses an entry of a drop-down list by moving down from the one it shows.
  void ChooseDown(const std::string& window, Point list, int steps) {
    Click(window, list);
    for (int i = 0; i < steps; ++i) Key("Down");
    Key("Return");
  }
  // Moves the first-run date a year on, so that the job does not come due during the test.
  void NextYear(const std::string& window) {
    Click(window, kDateText);
    Key("Home");
    Key("Up");
  }
  std::string Shot(const std::string& name) {
    const std::string path = (fs::temp_directory_path() / ("tidewarden-editor-" + name + ".png")).string();
    EXPECT_TRUE(x_.Screenshot(path));
    std::printf("screenshot: %s\n", path.c_str());
    return path;
  }
  // Which of the seven day toggles show as on (filled with the selection colour): one
  // character each, Monday first, "1" for on.
  std::string TogglesOn(const std::string& editor, const std::string& png) {
    const Point o = Origin(editor);
    std::string on;
    for (int place = 0; place < 7; ++place) {
      // A strip along the top inside the edge, above the caption.
      const Point p = DayToggle(place);
      const double b = Brightness(png, o.x + p.x + 3, o.y + p.y + 2, 9, 2);
      on += b < 0 ? '?' : b < 0.75 ? '1' : '0';
    }
    return on;
  }
  // Where the window's client area is on the screen.
  Point Origin(const std::string& window) {
    const std::string info = RunCapture({"xwininfo", "-id", window}, x_.Env());
    Point p{-1, -1};
    std::smatch m;
    if (std::regex_search(info, m, std::regex("Absolute upper-left X: +(-?\\d+)"))) p.x = std::stoi(m[1]);
    if (std::regex_search(info, m, std::regex("Absolute upper-left Y: +(-?\\d+)"))) p.y = std::stoi(m[1]);
    return p;
  }
  // The mean brightness (0 black to 1 white) of a rectangle of a screenshot.
  double Brightness(const std::string& png, int x, int y, int w, int h) {
    const std::string mean = RunCapture(
        {"convert", png, "-crop", std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" +
                                      std::to_string(y),
         "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"},
        x_.Env());
    return mean.empty() ? -1 : std::stod(mean);
  }
  // How many of the main list's first three rows show a job (their clock icon).
  int RowsShown(const std::string& main_window, const std::string& png) {
    const Point o = Origin(main_window);
    int rows = 0;
    for (int row = 0; row < 3; ++row) {
      if (Brightness(png, o.x + 8, o.y + row * 85 + 10, 60, 60) < 0.9) ++rows;
    }
    return rows;
  }
  // Opens the editor from the main window's "新 增".
  std::string OpenEditor(const std::string& main_window) {
    Click(main_window, kMainNew);
    return WaitForWindow(kEditorTitle);
  }
  std::vector<std::string> Lines() { return JobFileLines(ReadFile(jobs_)); }
  void Stop(ProgramRun& run) {
    run.process().Signal(SIGTERM);
    ASSERT_TRUE(run.process().WaitExit(10s));
    EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
  }

  XSession x_;
  TempDir dir_{"editor"};
  std::string home_ = dir_ / "home";
  std::string run_ = dir_ / "run";
  std::string out_ = dir_ / "out";
  std::string music_ = dir_ / "out/Morning.WAV";
  std::string jobs_ = dir_ / "home/JobList.dbs";
};

TEST_F(EditorE2e, ThreeJobsMadeInTheEditorAreSavedShownAndRun) {
  LaunchOptions options;
  options.fake_time = "2026-12-18 09:59:00 x2";  // the first new-job slot, 10:00, 30 s away
  const auto started = std::chrono::steady_clock::now();
  ProgramRun run(x_, home_, run_, options);
  const std::string main_window = WaitForWindow("Tidewarden");
  ASSERT_FALSE(main_window.empty()) << run.Report();
  const std::string empty_shot = Shot("main-empty");
  ASSERT_EQ(RowsShown(main_window, empty_shot), 0);

  std::string editor = OpenEditor(main_window);
  ASSERT_FALSE(editor.empty()) << run.Report();
  EXPECT_TRUE(x_.FindWindows("Tidewarden").empty()) << "the main window stays hidden meanwhile";
  Shot("editor-list-mode");

  // The application job first: it is the one that runs during the test.
  Click(editor, kNew);
  ASSERT_TRUE(WaitForMode(editor, true));
  Fill(editor, kName, "Touch job");
  ChooseDown(editor, kMediaType, 1);  // 本地音樂 -> 應用程式
  Fill(editor, kSource, "touch " + out_ + "/ran");
  Shot("editor-edit-mode");
  Click(editor, kCancelOrApply);  // 套用
  ASSERT_TRUE(WaitForMode(editor, false)) << "the first job was not applied";

  // A music job with its file chosen in the file dialog (titled "開啟": Qt speaks Chinese).
  Click(editor, kNew);
  ASSERT_TRUE(WaitForMode(editor, true));
  Fill(editor, kName, "Music job");
  Click(editor, kFiles);
  const std::string dialog = WaitForWindow("開啟");
  ASSERT_FALSE(dialog.empty()) << run.Report();
  Type(music_);
  Key("Return");
  ASSERT_TRUE(WaitGone("開啟")) << run.Report();
  ASSERT_EQ(WaitForWindow(kEditorTitle), editor);
  NextYear(editor);
  Click(editor, kCancelOrApply);
  ASSERT_TRUE(WaitForMode(editor, false)) << "the second job was not applied";

  // A note job of three lines written in the note editor.
  Click(editor, kNew);
  ASSERT_TRUE(WaitForMode(editor, true));
  Fill(editor, kName, "Note job");
  ChooseDown(editor, kMediaType, 2);  // 本地音樂 -> 記事提醒
  NextYear(editor);
  Click(editor, kFiles);
  const std::string note_editor = WaitForWindow(" ");
  ASSERT_FALSE(note_editor.empty()) << run.Report();
  Type("line one");
  Key("Return");
  Type("line two");
  Key("Return");
  Type("line three");
  Shot("note-editor");
  Click(note_editor, kNoteOk);
  ASSERT_TRUE(WaitGone(" ")) << run.Report();
  ASSERT_EQ(WaitForWindow(kEditorTitle), editor);
  Click(editor, kCancelOrApply);
  ASSERT_TRUE(WaitForMode(editor, false)) << "the third job was not applied";
  Shot("editor-three-jobs");

  // "儲存" writes the table; the main window comes back with three rows.
  Click(editor, kSaveOrCancelJob);
  ASSERT_TRUE(WaitGone(kEditorTitle)) << run.Report();
  ASSERT_EQ(WaitForWindow("Tidewarden"), main_window) << run.Report();
  ASSERT_TRUE(WaitUntil([&] { return Lines().size() == 3; }, 5s)) << Lines().size() << "\n" << run.Report();
  const auto saved = Lines();
  const std::string zero = "上午 12:00:00";
  EXPECT_TRUE(std::regex_match(saved[0], std::regex("0\\|10\\|1\\|2\tTouch job\ttouch " + out_ +
                                                    "/ran\t.*\t2026/12/18 上午 10:[01]0:00")))
      << saved[0];
  EXPECT_TRUE(std::regex_match(saved[1], std::regex("0\\|10\\|1\\|1\tMusic job\t" + music_ + "\t" + zero +
                                                    "\t2027/12/18 上午 10:[0-5]0:00")))
      << saved[1];
  EXPECT_TRUE(std::regex_match(saved[2], std::regex("0\\|10\\|1\\|3\tNote job\tline one\\\\r\\\\nline two"
                                                    "\\\\r\\\\nline three\t" + zero +
                                                    "\t2027/12/18 上午 10:[0-5]0:00")))
      << saved[2];
  EXPECT_EQ(ReadFile(home_ + "/Setting.ini").find("FilesPath"), std::string::npos)
      << "FilesPath waits for the shutdown";
  const std::string main_shot = Shot("main-three-jobs");
  EXPECT_EQ(RowsShown(main_window, main_shot), 3);

  // The application job runs at 10:00, its next run ten minutes on.
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(out_ + "/ran"); }, 60s, 50ms)) << run.Report();
  const double ran_after = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("the application job ran %.1f s after the start, due 30 s after it\n", ran_after);
  EXPECT_GE(ran_after, 29.0);
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto lines = Lines();
        return lines.size() == 3 &&
               std::regex_match(lines[0], std::regex(".*\t2026/12/18 上午 10:00:0\\d\t2026/12/18 上午 10:10:00"));
      },
      5s))
      << Lines()[0];

  // A rename applied and then thrown away with "關閉": asked first; "否" leaves the editor
  // open, "是" closes it and leaves the file as it was.
  const std::string before = ReadFile(jobs_);
  editor = OpenEditor(main_window);
  ASSERT_FALSE(editor.empty()) << run.Report();
  Click(editor, kFirstRow, 2);  // double click: edit the job
  Fill(editor, kName, "Renamed");
  Click(editor, kCancelOrApply);  // 套用
  ASSERT_TRUE(WaitForMode(editor, false)) << "the rename was not applied";
  Click(editor, kCancelOrApply);  // 關閉
  std::string question = WaitForWindow("Tidewarden");
  ASSERT_FALSE(question.empty()) << "no question\n" << run.Report();
  ASSERT_NE(question, main_window);
  Shot("close-question");  // its buttons read 是 and 否
  Key("Escape");  // 否
  ASSERT_EQ(WaitForWindow(kEditorTitle), editor) << run.Report();
  Click(editor, kCancelOrApply);  // 關閉 again
  question = WaitForWindow("Tidewarden");
  ASSERT_FALSE(question.empty()) << "no question\n" << run.Report();
  ASSERT_NE(question, main_window);
  Key("Return");  // 是, the default
  ASSERT_TRUE(WaitGone(kEditorTitle)) << run.Report();
  ASSERT_EQ(WaitForWindow("Tidewarden"), main_window);
  EXPECT_EQ(ReadFile(jobs_), before);

  // A refused repeat count: the message box, the editor still open behind it.
  editor = OpenEditor(main_window);
  ASSERT_FALSE(editor.empty()) << run.Report();
  Click(editor, kNew);
  Fill(editor, kCount, "");
  Click(editor, kCancelOrApply);
  const std::string message = WaitForWindow("Tidewarden");
  ASSERT_FALSE(message.empty()) << "no message box\n" << run.Report();
  EXPECT_NE(message, main_window);
  Shot("editor-message");
  Key("Return");
  ASSERT_EQ(WaitForWindow(kEditorTitle), editor) << run.Report();
  // An empty name is told, not ignored.
  Fill(editor, kCount, "5");
  Fill(editor, kName, "");
  Click(editor, kCancelOrApply);
  const std::string no_name = WaitForWindow("Tidewarden");
  ASSERT_FALSE(no_name.empty()) << "no message for the empty name\n" << run.Report();
  EXPECT_NE(no_name, main_window);
  Shot("editor-no-name");
  Key("Return");
  ASSERT_EQ(WaitForWindow(kEditorTitle), editor) << run.Report();
  Click(editor, kSaveOrCancelJob);  // 取消
  Click(editor, kCancelOrApply);    // 關閉
  ASSERT_TRUE(WaitGone(kEditorTitle)) << run.Report();
  ASSERT_EQ(WaitForWindow("Tidewarden"), main_window);
  EXPECT_EQ(Lines().size(), 3u);

  Stop(run);
  EXPECT_NE(ReadFile(home_ + "/Setting.ini").find("FilesPath=" + out_ + "/"), std::string::npos)
      << ReadFile(home_ + "/Setting.ini");
}

// A job on weekdays made with the day toggles: "每週指定日執行", the day of the date shown
// already on (a Friday), Monday to Thursday clicked on; saved, its line holds the mask 62.
TEST_F(EditorE2e, WeekdaysJobMadeWithTheDayTogglesIsSavedWithItsMask) {
  LaunchOptions options;
  options.fake_time = "2026-12-18 10:00:30";  // a Friday; the new job's first run 10:10
  ProgramRun run(x_, home_, run_, options);
  const std::string main_window = WaitForWindow("Tidewarden");
  ASSERT_FALSE(main_window.empty()) << run.Report();
  const std::string editor = OpenEditor(main_window);
  ASSERT_FALSE(editor.empty()) << run.Report();

  Click(editor, kNew);
  ASSERT_TRUE(WaitForMode(editor, true));
  Fill(editor, kName, "Weekdays job");
  ChooseDown(editor, kMediaType, 1);  // 本地音樂 -> 應用程式
  Fill(editor, kSource, "true");
  ChooseDown(editor, kTimeType, 4);  // 每幾分鐘執行一次 -> 每週指定日執行
  const std::string png = dir_ / "toggles.png";
  ASSERT_TRUE(WaitUntil([&] { return x_.Screenshot(png) && TogglesOn(editor, png) == "0000100"; }, 10s, 100ms))
      << "the toggles did not show with Friday on: " << TogglesOn(editor, png) << "\n" << run.Report();
  for (int place = 0; place < 4; ++place) Click(editor, {DayToggle(place).x + 7, DayToggle(place).y + 10});
  ASSERT_TRUE(WaitUntil([&] { return x_.Screenshot(png) && TogglesOn(editor, png) == "1111100"; }, 10s, 100ms))
      << TogglesOn(editor, png);
  Shot("editor-weekday-toggles");
  Click(editor, kCancelOrApply);  // 套用
  ASSERT_TRUE(WaitForMode(editor, false)) << "the job was not applied\n" << run.Report();
  Click(editor, kSaveOrCancelJob);  // 儲存
  ASSERT_TRUE(WaitGone(kEditorTitle)) << run.Report();
  ASSERT_EQ(WaitForWindow("Tidewarden"), main_window) << run.Report();
  ASSERT_TRUE(WaitUntil([&] { return Lines().size() == 1; }, 5s)) << Lines().size() << "\n" << run.Report();
  const std::string line = Lines()[0];
  EXPECT_EQ(line.rfind("4|62|1|2\tWeekdays job\ttrue\t", 0), 0u) << line;
  EXPECT_TRUE(std::regex_search(line, std::regex("\t2026/12/18 上午 10:10:00$"))) << line;
  Shot("main-weekdays-job");
  Stop(run);
}

// The editor speaks the language the session asks for, and what it writes does not: the same
// job made in English, in Simplified Chinese and in the C locale (the Traditional Chinese
// source texts) gives the same JobList.dbs, byte for byte.
TEST_F(EditorE2e, TheLanguageChangesWhatIsShownAndNotTheJobFile) {
  const struct {
    const char* lang;
    const char* editor_title;
  } cases[] = {
      {"C.UTF-8", "新增 / 編輯排程專案"},
      {"en_US.UTF-8", "New / Edit Scheduled Job"},
      {"zh_CN.UTF-8", "新建 / 编辑计划任务"},
  };
  // The focused window once its UTF-8 title (_NET_WM_NAME) is this one. Where the session's
  // locale is not installed (as zh_CN.UTF-8 here), Qt writes the older WM_NAME, which xdotool
  // searches, in Latin-1, so the title is read from the property itself.
  const auto wait_for_titled = [this](const std::string& title) {
    std::string found;
    const bool came = WaitUntil(
        [&] {
          found = x_.Xdotool({"getactivewindow"});
          return !found.empty() && RunCapture({"xprop", "-id", found, "-notype", "_NET_WM_NAME"}, x_.Env()) ==
                                       "_NET_WM_NAME = \"" + title + "\"";
        },
        15s);
    return came ? found : std::string();
  };
  const auto shown = [this](const std::string& window) {
    return RunCapture({"xwininfo", "-id", window}, x_.Env()).find("IsViewable") != std::string::npos;
  };
  std::map<std::string, std::string> written;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    const std::string home = dir_ / (std::string("home-") + c.lang);
    fs::create_directories(home);
    LaunchOptions options;
    options.fake_time = "2026-12-18 09:50:00";  // the new job's first run: 10:00, moved a year on
    options.extra_env["LANG"] = c.lang;
    ProgramRun run(x_, home, dir_ / (std::string("run-") + c.lang), options);
    const std::string main_window = WaitForWindow("Tidewarden");
    ASSERT_FALSE(main_window.empty()) << run.Report();
    Click(main_window, kMainNew);
    const std::string editor = wait_for_titled(c.editor_title);
    ASSERT_FALSE(editor.empty()) << "no editor titled " << c.editor_title << "\n" << run.Report();

    Click(editor, kNew);
    ASSERT_TRUE(WaitForMode(editor, true)) << run.Report();
    Fill(editor, kName, "Morning");
    ChooseDown(editor, kMediaType, 1);  // local music -> application
    Fill(editor, kSource, "touch " + out_ + "/never");
    NextYear(editor);
    Shot(std::string("language-editor-") + c.lang);
    Click(editor, kCancelOrApply);  // apply
    ASSERT_TRUE(WaitForMode(editor, false)) << run.Report();
    Click(editor, kSaveOrCancelJob);  // save
    ASSERT_TRUE(WaitUntil([&] { return !shown(editor); }, 15s)) << run.Report();
    ASSERT_EQ(WaitForWindow("Tidewarden"), main_window) << run.Report();
    const std::string jobs = home + "/JobList.dbs";
    ASSERT_TRUE(WaitUntil([&] { return JobFileLines(ReadFile(jobs)).size() == 1; }, 5s)) << run.Report();
    Shot(std::string("language-main-") + c.lang);  // the row's labels and dates in the language
    Stop(run);
    written[c.lang] = ReadFile(jobs);
  }
  const std::vector<std::string> lines = JobFileLines(written["C.UTF-8"]);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex("0\\|10\\|1\\|2\tMorning\ttouch " + out_ +
                                                    "/never\t上午 12:00:00\t2027/12/18 上午 10:00:00")))
      << lines[0];
  EXPECT_EQ(written["en_US.UTF-8"], written["C.UTF-8"]);
  EXPECT_EQ(written["zh_CN.UTF-8"], written["C.UTF-8"]);
}

}  // namespace
}  // namespace tw::e2e
