// The real main window on the offscreen platform: its context, options and tray menus as a
// user sees and chooses them, the switches they store, and the table handed back by the editor.
#include "main/FrmMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PlayerTestMedia.h"
#include "clock/FrmTime.h"
#include "core/Ini.h"
#include "core/Jobs.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "main/FrmMainRules.h"
#include "ui/JobKindIcons.h"
#include "ui/clsPopupMenu.h"

namespace tw {
namespace {

// What a user sees of one menu item.
struct Item {
  std::string text;
  bool checked = false;
  bool bold = false;
  bool operator==(const Item&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Item& i) {
  return out << "{" << i.text << (i.checked ? " ticked" : "") << (i.bold ? " bold" : "") << "}";
}

// Opens a menu through `open`, records its items (separators as "-"), then chooses `command`
// (0: dismisses it).
std::vector<Item> Menu(const std::function<void()>& open, int command) {
  std::vector<Item> items;
  QTimer::singleShot(0, [&] {
    if (QMenu* menu = clsPopupMenu::OpenMenu()) {
      for (QAction* a : menu->actions()) {
        items.push_back({a->isSeparator() ? "-" : a->text().toStdString(), a->isChecked(), a->font().bold()});
      }
    }
    if (command == 0) clsPopupMenu::DismissOpenMenu();
    else clsPopupMenu::ChooseInOpenMenu(command);
  });
  open();
  return items;
}

class FrmMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    ::setenv("TW_MPV_AO", "null", 1);
    ::setenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8().constData(), 1);
    // No session bus: no notification reaches the desktop of whoever runs the tests.
    const QString no_bus = QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("no-bus"));
    ::setenv("DBUS_SESSION_BUS_ADDRESS", no_bus.toUtf8().constData(), 1);
    saved_ = {IniPath, JobListPath, SongLoop, StartPlay, TimeForm};
    IniPath = dir_.filePath("Setting.ini").toStdString();
    JobListPath = dir_.filePath("JobList.dbs").toStdString();
    SongLoop = StartPlay = TimeForm = 0;
    LoadJobKindIcons();
  }
  void TearDown() override {
    UnloadDesktopClock();
    IniPath = saved_.ini;
    JobListPath = saved_.jobs;
    SongLoop = saved_.song_loop;
    StartPlay = saved_.start_play;
    TimeForm = saved_.time_form;
  }

  void WriteJobs(const std::string& utf8_lines) {
    std::string bytes = "\xFF\xFE";
    AppendUtf16Le(bytes, Utf8ToUtf16(utf8_lines));
    test::WriteBytes(JobListPath, bytes);
  }
  std::string Ini(const char16_t* key) { return Utf16ToUtf8(ReadIniValue(u"Setting", key, IniPath)); }

  std::vector<Item> Options(FrmMain& w, int command) {
    return Menu([&] { w.ToolBar().Button(FrmMain::kOptionsButton)->click(); }, command);
  }
  std::vector<Item> Tray(FrmMain& w, int command) {
    return Menu([&] { emit w.TrayIcon().RButtonDown(); }, command);
  }
  std::vector<Item> Context(FrmMain& w, int command) {
    return Menu([&] { emit w.ListView().Click(w.ListView().NextSelected(-1), 2); }, command);
  }

  QTemporaryDir dir_;
  struct {
    std::string ini, jobs;
    int32_t song_loop, start_play, time_form;
  } saved_;
};

TEST_F(FrmMainTest, ContextMenuOfAJobAndOfAnEmptyList) {
  WriteJobs("0|5|1|2\t晨間\ttrue\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n");
  FrmMain w;
  w.Load();
  w.show();  // a hidden window changes the job without writing the table
  ASSERT_EQ(w.ListView().ListCount(), 1);
  ASSERT_EQ(w.ListView().NextSelected(-1), 0);
  EXPECT_EQ(Context(w, 0), (std::vector<Item>{{"執行「晨間」排程任務", false, true},
                                              {"編輯「晨間」排程設定"},
                                              {"-"},
                                              {"關閉「晨間」排程任務"}}));
  EXPECT_TRUE(Jobs[0].Enabled);  // dismissed: nothing changed
  Context(w, 3);
  EXPECT_FALSE(Jobs[0].Enabled);
  // Written at once, and the next menu offers to switch it on again.
  LoadJobs();
  ASSERT_EQ(Jobs.size(), 1u);
  EXPECT_FALSE(Jobs[0].Enabled);
  EXPECT_EQ(Context(w, 0).back(), (Item{"啟動「晨間」排程任務"}));

  // No row selected: only the new job, as the default.
  w.ListView().SetSelectList(false);
  EXPECT_EQ(Context(w, 0), (std::vector<Item>{{"建立新的排程任務", false, true}}));
}

TEST_F(FrmMainTest, OptionsMenuStoresEachSwitchAndShowsItTicked) {
  FrmMain w;
  w.Load();
  std::vector<Item> off = Options(w, 1);
  EXPECT_EQ(off, (std::vector<Item>{{"開啟連續播放音樂", false, true},
                                    {"開啟 Windows 啟動後自動執行"},
                                    {"顯示小時鐘"}}));
  EXPECT_EQ(Ini(u"SongLoop"), "1");
  EXPECT_EQ(Options(w, 0)[0], (Item{"關閉連續播放音樂", true, true}));
  Options(w, 1);
  EXPECT_EQ(Ini(u"SongLoop"), "0");
  // A hand-edited 5 counts as off; choosing the item stores 1.
  SongLoop = 5;
  EXPECT_EQ(Options(w, 1)[0], (Item{"開啟連續播放音樂", false, true}));
  EXPECT_EQ(Ini(u"SongLoop"), "1");
}

TEST_F(FrmMainTest, TheAutostartSwitchWritesAValidEntryAndRemovesIt) {
  FrmMain w;
  w.Load();
  const std::string entry = dir_.filePath("config/autostart/RunTidewarden.desktop").toStdString();
  Options(w, 2);
  EXPECT_EQ(Ini(u"StartPlay"), "1");
  ASSERT_TRUE(std::filesystem::exists(entry));
  EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "'").c_str()), 0);
  EXPECT_EQ(Options(w, 0)[1], (Item{"關閉 Windows 啟動後自動執行", true}));
  Options(w, 2);
  EXPECT_EQ(Ini(u"StartPlay"), "0");
  EXPECT_FALSE(std::filesystem::exists(entry));
}

// An entry that cannot be written (here for a folder whose path holds a line break) is told,
// without a modal box; the switch stays as chosen.
TEST_F(FrmMainTest, AnAutostartEntryThatCannotBeWrittenIsTold) {
  const std::string folder = dir_.filePath("home\nline").toStdString();
  ::setenv("TIDEWARDEN_HOME", folder.c_str(), 1);
  FrmMain w;
  w.Load();
  Options(w, 2);
  ::unsetenv("TIDEWARDEN_HOME");
  EXPECT_EQ(Ini(u"StartPlay"), "1");
  EXPECT_FALSE(std::filesystem::exists(dir_.filePath("config/autostart").toStdString()));
  // The box comes up from the event loop.
  QMessageBox* told = nullptr;
  const QDeadlineTimer give_up(5000);
  while (told == nullptr && !give_up.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible()) told = box;
    }
  }
  ASSERT_NE(told, nullptr);
  EXPECT_FALSE(told->isModal());
  EXPECT_TRUE(told->text().startsWith(QStringLiteral("無法設定啟動後自動執行"))) << told->text().toStdString();
  EXPECT_TRUE(told->text().contains(QString::fromStdString(dir_.filePath("home").toStdString()) +
                                    QChar(0xFFFD) + QStringLiteral("line")));
  told->close();
}

TEST_F(FrmMainTest, TheClockSwitchedOnFromTheTrayShowsTickedInBothMenus) {
  FrmMain w;
  w.Load();
  EXPECT_EQ(Tray(w, 2), (std::vector<Item>{{"顯示主畫面", false, true}, {"顯示小時鐘"}, {"離開本軟體"}}));
  EXPECT_EQ(Ini(u"TimeForm"), "1");
  ASSERT_NE(DesktopClock(), nullptr);
  EXPECT_TRUE(DesktopClock()->isVisible());
  EXPECT_EQ(Tray(w, 0)[1], (Item{"隱藏小時鐘", true}));
  EXPECT_EQ(Options(w, 3)[2], (Item{"隱藏小時鐘", true}));
  EXPECT_EQ(Ini(u"TimeForm"), "0");
  EXPECT_FALSE(DesktopClock() != nullptr && DesktopClock()->isVisible());
}

TEST_F(FrmMainTest, TheClocksRightClickOpensTheTrayMenu) {
  TimeForm = 1;
  FrmMain w;
  w.Load();  // shows the clock, as it was left shown
  ASSERT_NE(DesktopClock(), nullptr);
  EXPECT_EQ(Menu([&] { emit DesktopClock()->TrayMenuRequested(); }, 0),
            (std::vector<Item>{{"顯示主畫面", false, true}, {"隱藏小時鐘", true}, {"離開本軟體"}}));
}

TEST_F(FrmMainTest, TheTrayMenuShowsTheWindowAndItsThirdItemEndsTheProgram) {
  FrmMain w;
  w.Load();
  w.hide();
  Tray(w, 1);
  EXPECT_TRUE(w.isVisible());
  Tray(w, 3);
  EXPECT_TRUE(test::WaitUntil([&] { return w.IsShutDown(); }, 2000));
  // The shutdown wrote FilesPath (empty here, but present).
  QFile ini(QString::fromStdString(IniPath));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("FilesPath="));
}

// The editor hands the table back: refilled, and the scheduler off when it is empty.
class FakeEditor : public JobEditorWindow {
 public:
  void Open(QWidget*, int selected_row, int edit_index) override {
    opened.push_back({selected_row, edit_index});
    if (on_open) on_open();
  }
  std::vector<std::pair<int, int>> opened;
  std::function<void()> on_open;  // what the user does in it
};

// The jobs as JobList.dbs holds them, read without touching Jobs.
std::vector<ScheduleJob> FileJobs() {
  const auto jobs = Jobs;
  const auto kept = KeptJobLines;
  LoadJobs([] { return 0.0; });
  auto file = Jobs;
  Jobs = jobs;
  KeptJobLines = kept;
  return file;
}

// An application job that leaves a file named after it in the folder when it runs.
std::string MarkerJob(const QTemporaryDir& dir, const std::string& name, const std::string& repeat = "0|5") {
  return repeat + "|1|2\t" + name + "\ttouch '" + dir.filePath(QString::fromStdString(name)).toStdString() +
         "'\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n";
}
bool Ran(const QTemporaryDir& dir, const std::string& name) {
  return std::filesystem::exists(dir.filePath(QString::fromStdString(name)).toStdString());
}

TEST_F(FrmMainTest, TheEditorGetsTheTableAndGivesItBack) {
  WriteJobs("0|5|1|2\tA\ttrue\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n"
            "0|5|1|2\tB\ttrue\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n");
  FrmMain w;
  FakeEditor editor;
  w.SetJobEditor(&editor);
  w.Load();
  w.show();
  ASSERT_TRUE(w.SchedulerOn());
  w.ListView().SelectOnly(1);
  Context(w, 2);  // edit B
  ASSERT_EQ(editor.opened.size(), 1u);
  EXPECT_EQ(editor.opened[0], std::make_pair(1, 1));
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.isEnabled());
  EXPECT_FALSE(w.SchedulerOn());

  // The editor removed every job and saved: the list is empty, nothing selected, no scheduler.
  Jobs.clear();
  SaveJobs();
  w.SetDone();
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.isEnabled());
  EXPECT_EQ(w.ListView().ListCount(), 0);
  EXPECT_EQ(w.ListView().SelCount(), 0);
  EXPECT_FALSE(w.SchedulerOn());

  // The new-job button opens the editor with nothing to edit; a table comes back with a job.
  w.ToolBar().Button(FrmMain::kNewButton)->click();
  ASSERT_EQ(editor.opened.size(), 2u);
  EXPECT_EQ(editor.opened[1], std::make_pair(-1, -1));
  WriteJobs("0|5|1|2\tC\ttrue\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n");
  w.SetDone();
  EXPECT_EQ(w.ListView().ListCount(), 1);
  EXPECT_EQ(w.ListView().NextSelected(-1), 0);
  EXPECT_TRUE(w.SchedulerOn());
}

// The new button clicked while a pass lets messages through between two runs (its click was
// waiting when the pass began): the editor finds the scheduler off, and nothing of the pass
// touches the table the editor now holds.
TEST_F(FrmMainTest, TheEditorOpenedDuringAPassFindsTheSchedulerOff) {
  WriteJobs(MarkerJob(dir_, "A") + MarkerJob(dir_, "B") + MarkerJob(dir_, "C"));
  FrmMain w;
  FakeEditor editor;
  w.SetJobEditor(&editor);
  w.Load();
  w.show();
  for (ScheduleJob& job : Jobs) job.NextRun = Now() - 1.0 / 86400;  // due a second ago
  editor.on_open = [] {
    LoadJobs();
    Jobs[1].Name = u"改名未存";  // an unsaved change in the editor
  };
  QTimer::singleShot(0, &w, [&] { w.ToolBar().Button(FrmMain::kNewButton)->click(); });
  w.JobScheduler().InputEveryMs = 0;  // messages between every two runs
  w.SchedulerPass();
  ASSERT_EQ(editor.opened.size(), 1u);
  EXPECT_FALSE(w.SchedulerOn());
  EXPECT_FALSE(w.JobsBusy());
  const auto file = FileJobs();
  ASSERT_EQ(file.size(), 3u);
  EXPECT_NE(file[0].LastRun, 0.0);  // A ran before the click, and was written
  EXPECT_EQ(file[1].LastRun, 0.0);
  EXPECT_EQ(file[2].LastRun, 0.0);
  EXPECT_EQ(Utf16ToUtf8(file[1].Name), "B");
  EXPECT_EQ(Utf16ToUtf8(Jobs[1].Name), "改名未存");  // the editor's table, untouched
  EXPECT_TRUE(test::WaitUntil([&] { return Ran(dir_, "A"); }, 5000));
  EXPECT_FALSE(Ran(dir_, "B"));
  EXPECT_FALSE(Ran(dir_, "C"));
}

// Jobs that came due while the editor was open run once when it closes, unless the user
// switched them off or gave them another time there; a job the editor removed does not.
TEST_F(FrmMainTest, AJobDueWhileTheEditorIsOpenRunsWhenItCloses) {
  WriteJobs(MarkerJob(dir_, "removed") + MarkerJob(dir_, "kept") + MarkerJob(dir_, "off") +
            MarkerJob(dir_, "moved") + MarkerJob(dir_, "renamed") + MarkerJob(dir_, "once", "5|1"));
  FrmMain w;
  FakeEditor editor;
  w.SetJobEditor(&editor);
  w.Load();
  w.show();
  // Due by the time the editor closes; no pass has come yet.
  for (ScheduleJob& job : Jobs) job.NextRun = Now() - 1.0 / 86400;
  editor.on_open = [] {
    LoadJobs();  // moves every passed job on, as the editor's own load does
    Jobs[0].Deleted = true;
    Jobs[2].Enabled = false;
    Jobs[3].NextRun = AddDays(Jobs[3].NextRun, 3);
    Jobs[4].Name = u"改名";
    SaveJobs();
  };
  w.ToolBar().Button(FrmMain::kNewButton)->click();
  ASSERT_EQ(editor.opened.size(), 1u);
  w.SetDone();
  ASSERT_EQ(Jobs.size(), 5u);
  EXPECT_TRUE(w.SchedulerOn());
  w.SchedulerPass();
  EXPECT_TRUE(test::WaitUntil([&] { return Ran(dir_, "kept") && Ran(dir_, "renamed") && Ran(dir_, "once"); }, 5000));
  const auto file = FileJobs();
  ASSERT_EQ(file.size(), 5u);
  EXPECT_NE(file[4].LastRun, 0.0);
  EXPECT_FALSE(file[4].Enabled);  // the once job ran, and is done
  EXPECT_NE(file[0].LastRun, 0.0);
  EXPECT_EQ(file[1].LastRun, 0.0);
  EXPECT_EQ(file[2].LastRun, 0.0);
  EXPECT_NE(file[3].LastRun, 0.0);
  EXPECT_GT(file[0].NextRun, Now());  // once, and on to its next slot
  EXPECT_FALSE(Ran(dir_, "removed"));
  EXPECT_FALSE(Ran(dir_, "off"));
  EXPECT_FALSE(Ran(dir_, "moved"));
}

// Leaving while the editor is open writes the table as the editor got it, without the
// editor's unsaved changes; the table the editor gets has every change made before it opened.
TEST_F(FrmMainTest, LeavingWhileTheEditorIsOpenWritesTheTableAsItWasGiven) {
  WriteJobs("0|5|1|2\tA\ttrue\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n"
            "0|5|1|2\tB\ttrue\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n");
  FrmMain w;
  FakeEditor editor;
  w.SetJobEditor(&editor);
  w.Load();
  // Hidden in the tray, the list's switch changes the job in memory only.
  Context(w, 3);
  ASSERT_FALSE(Jobs[0].Enabled);
  ASSERT_TRUE(FileJobs()[0].Enabled);
  std::vector<ScheduleJob> given;
  editor.on_open = [&] {
    LoadJobs();
    given = Jobs;
    Jobs[0].Name = u"未存";
    Jobs[1].Deleted = true;
    Jobs.push_back(Jobs[0]);
  };
  w.show();
  w.ListView().SelectOnly(0);
  Context(w, 2);
  ASSERT_EQ(given.size(), 2u);
  EXPECT_FALSE(given[0].Enabled);  // written before the editor read it

  // The tray's "show the window" leaves it hidden while the editor holds the table.
  Tray(w, 1);
  EXPECT_FALSE(w.isVisible());

  w.RequestExit();
  ASSERT_TRUE(w.IsShutDown());
  const auto file = FileJobs();
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(Utf16ToUtf8(file[0].Name), "A");
  EXPECT_FALSE(file[0].Enabled);
  EXPECT_EQ(Utf16ToUtf8(file[1].Name), "B");
}

// While a job sounds the tray menu stops it or snoozes it, a pending snooze is cancelled there,
// and the tip tells of both; a snooze whose job the editor changed is dropped when it closes.
TEST_F(FrmMainTest, TheTrayMenuStopsAndSnoozesASoundingJob) {
  const std::string wav = dir_.filePath("tone.wav").toStdString();
  test::WriteBytes(wav, test::MakeWav(30));
  WriteJobs("2|1|1|1\t晨曲\t" + wav + "\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n");
  IniWrite(IniPath, u"Setting", u"SnoozeMinutes", u"3");
  FrmMain w;
  FakeEditor editor;
  w.SetJobEditor(&editor);
  w.Load();
  w.show();
  const std::vector<Item> own{{"顯示主畫面", false, true}, {"顯示小時鐘"}, {"離開本軟體"}};
  EXPECT_EQ(Tray(w, 0), own);
  EXPECT_EQ(w.TrayIcon().Tip().toStdString(), "Tidewarden");

  w.RunSelectedJob();
  ASSERT_TRUE(w.Alarm().Sounding());
  EXPECT_EQ(w.TrayIcon().Tip().toStdString(), "Tidewarden\n鬧鐘響起：晨曲");
  std::vector<Item> sounding{{"停止鬧鐘"}, {"貪睡 3 分鐘"}, {"-"}};
  sounding.insert(sounding.end(), own.begin(), own.end());
  EXPECT_EQ(Tray(w, kTraySnooze), sounding);
  EXPECT_FALSE(w.Alarm().Sounding());
  ASSERT_TRUE(w.JobSnooze().Pending());
  const DateTime due = w.JobSnooze().Pending()->due;
  EXPECT_NEAR(due, Now() + 3.0 / 1440, 5.0 / 86400);
  const std::string at = Utf16ToUtf8(ShortTimeText(due));
  EXPECT_EQ(w.TrayIcon().Tip().toStdString(), "Tidewarden\n貪睡至 " + at + "：晨曲");
  std::vector<Item> snoozed{{"取消貪睡（" + at + "）"}, {"-"}};
  snoozed.insert(snoozed.end(), own.begin(), own.end());
  EXPECT_EQ(Tray(w, kTrayCancelSnooze), snoozed);
  EXPECT_FALSE(w.JobSnooze().Pending());
  EXPECT_FALSE(std::filesystem::exists(dir_.filePath("Snooze.dat").toStdString()));
  EXPECT_EQ(w.TrayIcon().Tip().toStdString(), "Tidewarden");

  w.RunSelectedJob();
  ASSERT_TRUE(w.Alarm().Sounding());
  Tray(w, kTrayStopAlarm);
  EXPECT_FALSE(w.Alarm().Sounding());
  EXPECT_EQ(Tray(w, 0), own);

  // Snoozed, then the editor closes: kept while the job is as it was, dropped once it changed.
  for (const bool change : {false, true}) {
    SCOPED_TRACE(change ? "changed" : "unchanged");
    w.RunSelectedJob();
    Tray(w, kTraySnooze);
    ASSERT_TRUE(w.JobSnooze().Pending());
    editor.on_open = [change] {
      LoadJobs();
      if (change) Jobs[0].NextRun = AddDays(Jobs[0].NextRun, 1);
      SaveJobs();
    };
    w.ToolBar().Button(FrmMain::kNewButton)->click();
    w.SetDone();
    EXPECT_EQ(w.JobSnooze().Pending().has_value(), !change);
  }
}

}  // namespace
}  // namespace tw
