// The real main window on the offscreen platform: its context, options and tray menus as a
// user sees and chooses them, the switches they store, and the table handed back by the editor.
#include "main/FrmMain.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../ui/TextContrast.h"
#include "PlayerTestMedia.h"
#include "clock/FrmTime.h"
#include "core/Ini.h"
#include "core/Jobs.h"
#include "core/RepeatText.h"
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
  // The wake switch comes last (TheWakeSwitchIsStoredAndShownTicked).
  ASSERT_FALSE(off.empty());
  off.pop_back();
  EXPECT_EQ(off, (std::vector<Item>{{"開啟連續播放音樂", false, true},
                                    {"開啟登入後自動執行"},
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

// On by default; choosing it stores WakeFromSuspend and takes the tick away, and back.
TEST_F(FrmMainTest, TheWakeSwitchIsStoredAndShownTicked) {
  FrmMain w;
  w.Load();
  EXPECT_EQ(Options(w, 4).back(), (Item{"喚醒電腦執行排程", true}));
  EXPECT_EQ(Ini(u"WakeFromSuspend"), "0");
  EXPECT_EQ(Options(w, 4).back(), (Item{"喚醒電腦執行排程", false}));
  EXPECT_EQ(Ini(u"WakeFromSuspend"), "1");
  EXPECT_EQ(Options(w, 0).back(), (Item{"喚醒電腦執行排程", true}));
}

TEST_F(FrmMainTest, TheAutostartSwitchWritesAValidEntryAndRemovesIt) {
  FrmMain w;
  w.Load();
  const std::string entry = dir_.filePath("config/autostart/RunTidewarden.desktop").toStdString();
  Options(w, 2);
  EXPECT_EQ(Ini(u"StartPlay"), "1");
  ASSERT_TRUE(std::filesystem::exists(entry));
  EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "'").c_str()), 0);
  EXPECT_EQ(Options(w, 0)[1], (Item{"關閉登入後自動執行", true}));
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

// The status line on the palette's button face: blue on a light theme as always, and still
// readable (4.5:1) on a dark one.
TEST_F(FrmMainTest, TheStatusLineStaysReadableUnderADarkPalette) {
  const QPalette saved = QApplication::palette();
  struct Case {
    const char* what;
    QPalette palette;
  };
  for (const Case& c : {Case{"light", saved}, Case{"dark", test::DarkPalette()}}) {
    QApplication::setPalette(c.palette);
    {
      FrmMain w;
      w.Load();
      w.TimerSet_Timer();
      const QImage drawn = w.StatusBar().hDC().convertToFormat(QImage::Format_RGB32);
      QImage bare(drawn.size(), QImage::Format_RGB32);
      bare.fill(c.palette.color(QPalette::Button));
      EXPECT_GE(test::TextContrast(drawn, bare, drawn.rect()), 4.5) << c.what;
      if (std::string(c.what) == "light") {
        EXPECT_EQ(test::TextColourOf(drawn, bare, drawn.rect()), qRgb(0, 0, 255)) << "the blue of the status line";
      }
    }
    QApplication::setPalette(saved);
  }
}

TEST_F(FrmMainTest, TheClocksRightClickOpensTheTrayMenu) {
  TimeForm = 1;
  FrmMain w;
  w.Load();  // shows the clock, as it was left shown
  ASSERT_NE(DesktopClock(), nullptr);
  EXPECT_EQ(Menu([&] { emit DesktopClock()->TrayMenuRequested(); }, 0),
            (std::vector<Item>{{"顯示主畫面", false, true}, {"隱藏小時鐘", true}, {"離開本軟體"}}));
}

// The status line shows the time to the second while nothing plays.
TEST_F(FrmMainTest, TheStatusLineTicksOnlyWhileTheWindowIsShown) {
  FrmMain w;
  w.Load();  // never shown, as when it starts in the tray
  EXPECT_FALSE(w.StatusLineTicking());
  const QImage drawn = w.StatusBar().hDC().copy();
  // Past the next whole second, with the events handled, the hidden line is not drawn again.
  const qint64 second = QDateTime::currentSecsSinceEpoch();
  QDeadlineTimer limit(5000);
  while (QDateTime::currentSecsSinceEpoch() == second && !limit.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(w.StatusBar().hDC(), drawn);

  // Shown, it is up to date at once and ticks; hidden again, it stops.
  w.show();
  EXPECT_NE(w.StatusBar().hDC(), drawn);
  EXPECT_TRUE(w.StatusLineTicking());
  w.hide();  // as into the tray
  EXPECT_FALSE(w.StatusLineTicking());
  w.show();
  EXPECT_TRUE(w.StatusLineTicking());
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
  void OpenNew(QWidget* owner, int selected_row) override {
    ++new_jobs;
    Open(owner, selected_row, -1);
  }
  std::vector<std::pair<int, int>> opened;
  int new_jobs = 0;  // opened in add mode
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

// The main window without a mouse: shown and active, keys go where the focus is.
class FrmMainKeysTest : public FrmMainTest {
 protected:
  void Open(FrmMain& w, FakeEditor& editor) {
    WriteJobs("0|5|1|2\tA\ttrue\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n"
              "0|5|1|2\tB\ttrue\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n"
              "0|5|1|2\tC\ttrue\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n");
    w.SetJobEditor(&editor);
    w.Load();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    last_active_ = &w;
  }
  static inline QPointer<QWidget> last_active_;
  // A key pressed where the keyboard is.
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The offscreen platform does not give the activation back after a message box.
    if (QApplication::focusWidget() == nullptr && last_active_ != nullptr) {
      last_active_->activateWindow();
      static_cast<void>(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
    }
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
  }
  // Runs act every 10 ms from the event loop until it reports done (a menu or a box it waited
  // for was there).
  static void Soon(std::function<bool()> act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
      if (!act()) return;
      poll->stop();
      poll->deleteLater();
    });
    poll->start();
  }
  // Answers the next message box with that button once it is open, keeping its text.
  static void Answer(QMessageBox::StandardButton button, QString* text) {
    Soon([button, text] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return false;
      *text = box->text();
      box->button(button)->click();
      return true;
    });
  }
};

TEST_F(FrmMainKeysTest, TabGoesRoundTheListEachShownButtonAndBothSliders) {
  FakeEditor editor;
  FrmMain w;
  Open(w, editor);
  QWidget* list = w.ListView().hwnd();
  EXPECT_EQ(QApplication::focusWidget(), list) << "the keys start on the list";
  // The stop button is hidden and the position slider off until something plays.
  const std::vector<QWidget*> round = {w.ToolBar().Button(1), w.ToolBar().Button(2), w.ToolBar().Button(4),
                                       w.ToolBar().Button(5), w.SliderVolH().hwnd(), list};
  for (QWidget* expected : round) {
    Press(Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, expected) << expected->objectName().toStdString() << " expected, "
                               << (focus ? focus->metaObject()->className() + std::string(" ") +
                                               focus->objectName().toStdString()
                                         : "none");
  }
  Press(Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), w.SliderVolH().hwnd());
}

TEST_F(FrmMainKeysTest, TheSlidersMoveByOneWithTheArrowsAndByTenAPage) {
  FakeEditor editor;
  FrmMain w;
  Open(w, editor);
  clsProgress& volume = w.SliderVolH();
  volume.SetValue(50);
  volume.hwnd()->setFocus(Qt::TabFocusReason);
  std::vector<double> by_user;
  QObject::connect(&volume, &clsProgress::PositionSetByMouse, [&](double v) { by_user.push_back(v); });
  const std::pair<int, double> steps[] = {{Qt::Key_Right, 51}, {Qt::Key_Up, 52},     {Qt::Key_Left, 51},
                                          {Qt::Key_Down, 50},  {Qt::Key_PageUp, 60}, {Qt::Key_PageDown, 50},
                                          {Qt::Key_End, 100},  {Qt::Key_PageUp, 100}, {Qt::Key_Home, 0}};
  for (const auto& [key, value] : steps) {
    Press(key);
    EXPECT_EQ(volume.Value(), value) << QKeySequence(key).toString().toStdString();
  }
  EXPECT_EQ(by_user.size(), std::size(steps)) << "each key is the user's own move";
  EXPECT_EQ(Ini(u"SavedVolume"), "0") << "the volume the keys chose is kept";
  // The position slider takes no keys while nothing plays (it is switched off).
  w.SliderH().hwnd()->setFocus(Qt::TabFocusReason);
  const double position = w.SliderH().Value();
  Press(Qt::Key_Right);
  EXPECT_EQ(w.SliderH().Value(), position);
}

TEST_F(FrmMainKeysTest, KeysOpenTheEditorForANewJobOrTheSelectedOne) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool add_mode;
    int edit_index;
  };
  for (const Case& c : {Case{Qt::Key_N, Qt::ControlModifier, true, -1}, Case{Qt::Key_Insert, Qt::NoModifier, true, -1},
                        Case{Qt::Key_F2, Qt::NoModifier, false, 1}, Case{Qt::Key_E, Qt::ControlModifier, false, 1}}) {
    SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
    FakeEditor editor;
    FrmMain w;
    Open(w, editor);
    w.ListView().SelectOnly(1);
    Press(c.key, c.modifiers);
    ASSERT_EQ(editor.opened.size(), 1u);
    EXPECT_EQ(editor.new_jobs, c.add_mode ? 1 : 0);
    EXPECT_EQ(editor.opened[0], std::make_pair(1, c.edit_index));
    EXPECT_FALSE(w.isVisible()) << "the editor has the table";
  }
}

TEST_F(FrmMainKeysTest, DeleteRemovesTheSelectedJobAfterTheEditorsQuestion) {
  FakeEditor editor;
  FrmMain w;
  Open(w, editor);
  w.ListView().SelectOnly(1);
  // No keeps the job; Yes removes it and writes the table.
  QString asked;
  Answer(QMessageBox::No, &asked);
  Press(Qt::Key_Delete);
  EXPECT_EQ(asked, QStringLiteral("您確定要移除【B】嗎？"));
  EXPECT_EQ(Jobs.size(), 3u);
  EXPECT_EQ(FileJobs().size(), 3u);
  asked.clear();
  Answer(QMessageBox::Yes, &asked);
  Press(Qt::Key_Delete);
  EXPECT_FALSE(asked.isEmpty());
  ASSERT_EQ(Jobs.size(), 2u);
  EXPECT_EQ(Jobs[1].Name, u"C");
  EXPECT_EQ(Jobs[1].Index, 1);
  const auto saved = FileJobs();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].Name, u"A");
  EXPECT_EQ(saved[1].Name, u"C");
  EXPECT_EQ(w.ListView().ListCount(), 2);
  EXPECT_EQ(w.ListView().NextSelected(-1), 1) << "the row that took its place";
  // The last job too: an empty list, the scheduler off.
  for (int left = 2; left > 0; --left) {
    Answer(QMessageBox::Yes, &asked);
    Press(Qt::Key_Delete);
  }
  EXPECT_TRUE(Jobs.empty());
  EXPECT_TRUE(FileJobs().empty());
  EXPECT_EQ(w.ListView().ListCount(), 0);
  EXPECT_FALSE(w.SchedulerOn());
  // Nothing selected: Delete asks nothing (no question waits to be answered).
  Press(Qt::Key_Delete);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FrmMainKeysTest, MenuKeysOpenTheMenusAtTheirPlaceAndEscapeHidesTheWindow) {
  FakeEditor editor;
  FrmMain w;
  Open(w, editor);
  w.ListView().SelectOnly(2);
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
    SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
    QPoint at;
    QString first;
    Soon([&] {
      QMenu* menu = clsPopupMenu::OpenMenu();
      if (menu == nullptr) return false;
      at = menu->pos();
      first = menu->actions().value(0)->text();
      return clsPopupMenu::DismissOpenMenu();
    });
    Press(key, modifiers);
    EXPECT_EQ(first, QStringLiteral("執行「C」排程任務"));
    const QRect row = w.ListView().GetItemRect(2);
    const QPoint row_top = w.ListView().hwnd()->viewport()->mapToGlobal(row.topLeft());
    EXPECT_GE(at.y(), row_top.y()) << "at the selected row, not at the mouse";
    EXPECT_LT(at.y(), row_top.y() + row.height());
  }
  int options = 0;
  Soon([&] {
    QMenu* menu = clsPopupMenu::OpenMenu();
    if (menu == nullptr) return false;
    options = static_cast<int>(menu->actions().size());
    return clsPopupMenu::ChooseInOpenMenu(1);
  });
  Press(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(options, 4);
  EXPECT_EQ(Ini(u"SongLoop"), "1");
  // Escape: into the tray where there is one, else minimised; the window stays reachable.
  Press(Qt::Key_Escape);
  EXPECT_TRUE(!w.isVisible() || w.isMinimized());
}

TEST_F(FrmMainKeysTest, SpacePlaysAndStopsAndCtrlQEndsTheProgram) {
  const std::string song = dir_.filePath("keys.wav").toStdString();
  test::WriteBytes(song, test::MakeWav(30.0));
  WriteJobs("0|5|1|1\tSong\t" + song + "\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n");
  FrmMain w;
  w.Load();
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  auto playing = [&] { return w.ToolBar().Visible(Playback::kStopButton); };
  Press(Qt::Key_Space);
  EXPECT_TRUE(test::WaitUntil(playing, 5000)) << "Space plays the selected job";
  Press(Qt::Key_Space);
  EXPECT_TRUE(w.ToolBar().Visible(Playback::kPlayButton)) << "and stops it";
  EXPECT_FALSE(playing());
  // Return too runs it, as a double click.
  Press(Qt::Key_Return);
  EXPECT_TRUE(test::WaitUntil(playing, 5000));
  // A focused toolbar button takes Space as its own click: here the stop button.
  w.ToolBar().Button(Playback::kStopButton)->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Space);
  EXPECT_FALSE(playing());
  Press(Qt::Key_Q, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.IsShutDown(); }, 5000));
  EXPECT_TRUE(w.ExitRequested);
}

// What a screen reader finds in the main window, read through Qt's accessibility interfaces.
TEST_F(FrmMainKeysTest, AScreenReaderFindsTheButtonsTheRowsAndTheSlidersByName) {
  FakeEditor editor;
  FrmMain w;
  Open(w, editor);
  Jobs[1].Enabled = false;
  // The toolbar buttons by their captions.
  for (const auto& [command, caption] : {std::pair{1, "新 增"}, std::pair{2, "播 放"}, std::pair{4, "設 定"},
                                          std::pair{5, "離 開"}}) {
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w.ToolBar().Button(command));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name).toStdString(), caption);
  }
  // The rows: name, next run, repeat, on or off.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w.ListView().hwnd());
  ASSERT_NE(list, nullptr);
  QAccessibleTableInterface* table = list->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 3);
  QAccessibleInterface* row_b = table->cellAt(1, 0);
  ASSERT_NE(row_b, nullptr);
  EXPECT_EQ(row_b->text(QAccessible::Name).toStdString(),
            "B，下次執行 " + Utf16ToUtf8(NextRunText(Jobs[1])) + "，" + Utf16ToUtf8(RepeatText(Jobs[1].TimeType, Jobs[1].Interval)) +
                "，已關閉");
  EXPECT_NE(table->cellAt(0, 0)->text(QAccessible::Name).toStdString().find("已啟動"), std::string::npos);
  // The sliders: named, a slider's role, the value in per cent.
  w.SliderVolH().SetValue(40);
  QAccessibleInterface* volume = QAccessible::queryAccessibleInterface(w.SliderVolH().hwnd());
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->role(), QAccessible::Slider);
  EXPECT_EQ(volume->text(QAccessible::Name), QStringLiteral("音量"));
  EXPECT_EQ(volume->text(QAccessible::Value), QStringLiteral("40 %"));
  ASSERT_NE(volume->valueInterface(), nullptr);
  EXPECT_EQ(volume->valueInterface()->currentValue().toDouble(), 40.0);
  QAccessibleInterface* position = QAccessible::queryAccessibleInterface(w.SliderH().hwnd());
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->text(QAccessible::Name), QStringLiteral("播放進度"));
  EXPECT_EQ(position->text(QAccessible::Value), QStringLiteral("0 %"));
}

// A screen reader reads the window as a window, the status line as its text, and a job switched
// off from the row's menu as off.
TEST_F(FrmMainTest, AScreenReaderReadsTheStatusLineAndAJobSwitchedOff) {
  WriteJobs("0|5|1|2\t晨間\ttrue\t上午 12:00:00\t2030/1/1 上午 07:00:00\r\n");
  FrmMain w;
  w.Load();
  w.show();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Tidewarden"));

  // Idle, the status line shows the date and the time.
  w.TimerSet_Timer();
  QAccessibleInterface* status = QAccessible::queryAccessibleInterface(&w.StatusBar());
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->role(), QAccessible::StatusBar);
  EXPECT_EQ(status->text(QAccessible::Description), QStringLiteral("狀態列"));
  const QString today = QStringLiteral("%1 年 %2 月 %3 日")
                            .arg(QDate::currentDate().year())
                            .arg(QDate::currentDate().month(), 2, 10, QLatin1Char('0'))
                            .arg(QDate::currentDate().day(), 2, 10, QLatin1Char('0'));
  EXPECT_TRUE(status->text(QAccessible::Name).startsWith(today)) << status->text(QAccessible::Name).toStdString();

  QApplication::processEvents();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w.ListView().hwnd());
  ASSERT_NE(list, nullptr);
  QAccessibleInterface* row = list->tableInterface()->cellAt(0, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->state().checked);
  Context(w, 3);
  ASSERT_FALSE(Jobs[0].Enabled);
  row = list->tableInterface()->cellAt(0, 0);
  EXPECT_FALSE(row->state().checked);
  EXPECT_TRUE(row->text(QAccessible::Name).endsWith(QStringLiteral("已關閉"))) << row->text(QAccessible::Name).toStdString();
}

}  // namespace
}  // namespace tw


namespace tw {
namespace {

// Each toolbar button holds the strip's image and its 2x drawing; the icon hands out the one of
// the scale it is asked for.
TEST_F(FrmMainTest, TheToolbarButtonsCarryTheirImagesAt2x) {
  FrmMain w;
  w.Load();
  const clsToolbar& bar = w.ToolBar();
  ASSERT_EQ(bar.ImageList().size(), 5);
  ASSERT_EQ(bar.ImageList2x().size(), 5);
  for (int command = 1; command <= 5; ++command) {
    const QIcon icon = bar.Button(command)->icon();
    const QImage sharp = icon.pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(sharp.size(), QSize(32, 32)) << command;
    EXPECT_EQ(sharp, bar.ImageList2x()[command - 1].convertToFormat(QImage::Format_ARGB32)) << command;
  }
}

}  // namespace
}  // namespace tw
