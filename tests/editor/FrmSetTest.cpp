#include "editor/FrmSet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSet>
#include <QTreeView>
#include <QtTest/qtestspontaneevent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "EditorTestApp.h"

#include "core/Jobs.h"
#include "core/Settings.h"
#include "ui/FormRuntime.h"
#include "ui/PictureBox.h"
#include "ui/clsControl.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// The open-file dialog's stand-in: what it was asked, and what it answers.
struct DialogDouble {
  struct Call {
    FrmSetHost::FileKind kind;
    QString folder;
  };
  std::vector<Call> calls;
  QString answer;
  FrmSet::OpenDialog Make() {
    return [this](QWidget*, FrmSetHost::FileKind kind, const QString& folder) {
      calls.push_back({kind, folder});
      return answer;
    };
  }
};

class FrmSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    dir_ = fs::temp_directory_path() /
           ("tw-frmset-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    JobListPath = (dir_ / "JobList.dbs").string();
    Jobs.clear();
    FilesPath.clear();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    FilesPath.clear();
  }
  // An editor opened on the table, as the main window opens it.
  std::unique_ptr<FrmSet> OpenEditor() {
    auto form = std::make_unique<FrmSet>([this] { ++done_; });
    form->SetOpenDialog(dialog_.Make());
    form->Open(-1);
    return form;
  }
  static void Click(FrmSet& form, const char* button) {
    auto* widget = qobject_cast<QAbstractButton*>(form.HostedControl(button)->hwnd());
    ASSERT_NE(widget, nullptr) << button;
    ASSERT_TRUE(widget->isEnabled()) << button;
    widget->click();
  }
  static QString Text(FrmSet& form, const char* control) { return form.HostedControl(control)->text(); }
  // Chooses an entry of a drop-down list as the user does.
  static void Choose(FrmSet& form, const char* list, int index) {
    auto* combo = qobject_cast<QComboBox*>(form.HostedControl(list)->hwnd());
    ASSERT_NE(combo, nullptr) << list;
    ASSERT_TRUE(combo->isEnabled()) << list;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  static QAbstractButton* Toggle(FrmSet& form, int day) {
    return qobject_cast<QAbstractButton*>(form.DayToggle(day)->hwnd());
  }
  // The days whose toggles are on, as a mask (bit 0 Sunday).
  static int32_t DaysOn(FrmSet& form) {
    int32_t mask = 0;
    for (int day = 0; day < 7; ++day) {
      if (Toggle(form, day)->isChecked()) mask |= 1 << day;
    }
    return mask;
  }
  // Writes the jobs to the table file.
  static void WriteTable(const std::vector<ScheduleJob>& jobs) {
    Jobs = jobs;
    ASSERT_TRUE(SaveJobs());
    Jobs.clear();
  }

  fs::path dir_;
  DialogDouble dialog_;
  int done_ = 0;
};

TEST_F(FrmSetTest, WindowIsAFixedToolWindowWithoutButtonsAndItsBoxesStandAtTheirTwips) {
  auto form = OpenEditor();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("新增 / 編輯排程專案"));
  EXPECT_EQ(form->size(), QSize(TwipsToPixels(5472), TwipsToPixels(5484)));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);  // no task bar entry
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);

  struct Place {
    const char* box;
    int left, top, width, height;
  };
  for (const Place& p : {Place{"piclstJobs", 0, 0, 5472, 3336}, Place{"picDescName", 972, 3648, 4368, 288},
                         Place{"picFullPath", 972, 4704, 3975, 288}, Place{"picSaveJob", 4776, 5052, 600, 350},
                         Place{"picCancel", 4776, 5052, 600, 350}, Place{"picDate", 972, 4344, 2664, 300}}) {
    SCOPED_TRACE(p.box);
    ASSERT_NE(form->Box(p.box), nullptr);
    EXPECT_EQ(form->Box(p.box)->geometry(), QRect(TwipsToPixels(p.left), TwipsToPixels(p.top),
                                                  TwipsToPixels(p.width), TwipsToPixels(p.height)));
  }
  // The three short boxes by the pixel size of the display; the other measures kept.
  const int short_height = TwipsPerPixel() == 12 ? 24 : 21;
  for (const char* box : {"picType", "picValue", "picMedia"}) {
    SCOPED_TRACE(box);
    EXPECT_EQ(form->Box(box)->height(), short_height);
  }
  EXPECT_EQ(form->Box("picMedia")->geometry().topLeft(), QPoint(TwipsToPixels(972), TwipsToPixels(5064)));
  EXPECT_EQ(form->Box("picMedia")->width(), TwipsToPixels(1300));

  // Each control fills its box; the date fields too.
  EXPECT_EQ(form->HostedControl("txtSrc")->Frame()->geometry(), form->Box("picFullPath")->rect());
  EXPECT_EQ(form->dtpDate().hwnd()->size(), form->Box("picDate")->size());

  // The captions and lists as they are built.
  EXPECT_EQ(Text(*form, "cmdFiles"), "...");
  EXPECT_EQ(Text(*form, "lblType2"), QStringLiteral("分鐘執行一次"));
  EXPECT_EQ(Text(*form, "chkEnabled"), QStringLiteral("儲存後立即啟動音樂排程"));
  clsControl* media = form->HostedControl("cboMediaType");
  ASSERT_EQ(media->ListCount(), 4);
  EXPECT_EQ(media->List(3), QStringLiteral("記事提醒"));
  EXPECT_EQ(media->ListIndex(), 1);
  EXPECT_EQ(form->HostedControl("cboTimeType")->ListIndex(), 0);

  // List mode: the close pair shows, the fields are disabled.
  form->show();
  EXPECT_TRUE(form->Box("picSave")->isVisible());
  EXPECT_TRUE(form->Box("picCancel")->isVisible());
  EXPECT_FALSE(form->Box("picSaveJob")->isVisible());
  EXPECT_FALSE(form->Box("picCancelJob")->isVisible());
  EXPECT_FALSE(form->HostedControl("txtDesc")->hwnd()->isEnabled());
  EXPECT_FALSE(form->dtpTime().hwnd()->isEnabled());
  EXPECT_FALSE(form->HostedControl("cmdCancel")->hwnd()->isEnabled());

  // The list fills its box, its one column narrower by 3 and the scroll bar's room.
  const int scroll_bar = TwipsPerPixel() == 12 ? 22 : 18;
  EXPECT_EQ(form->lstJobs().Container()->geometry(), form->piclstJobs()->rect());
  EXPECT_EQ(form->lstJobs().ColumnWidth(0), form->piclstJobs()->width() - 3 - scroll_bar);
  EXPECT_EQ(form->lstJobs().RowHeight(), 85);
  form->Unload();
}

TEST_F(FrmSetTest, ChosenFileLandsInTheSourceAndItsFolderInFilesPathWhileCancelChangesNothing) {
  auto form = OpenEditor();
  Click(*form, "cmdNew");
  FilesPath = u"/music/old/";

  // Cancel: nothing changes.
  dialog_.answer.clear();
  form->ChooseSourceFile(false);
  ASSERT_EQ(dialog_.calls.size(), 1u);
  EXPECT_EQ(dialog_.calls[0].kind, FrmSetHost::FileKind::Audio);
  EXPECT_EQ(dialog_.calls[0].folder, "/music/old/");  // it starts in FilesPath
  EXPECT_EQ(Text(*form, "txtSrc"), "");
  EXPECT_EQ(FilesPath, u"/music/old/");

  // A choice.
  dialog_.answer = QStringLiteral("/home/me/音樂/a.mp3");
  form->ChooseSourceFile(false);
  EXPECT_EQ(Text(*form, "txtSrc"), QStringLiteral("/home/me/音樂/a.mp3"));
  EXPECT_EQ(FilesPath, u"/home/me/音樂/");

  // A later cancel keeps both.
  dialog_.answer.clear();
  form->ChooseSourceFile(true);
  EXPECT_EQ(dialog_.calls.back().kind, FrmSetHost::FileKind::Program);
  EXPECT_EQ(dialog_.calls.back().folder, QStringLiteral("/home/me/音樂/"));
  EXPECT_EQ(Text(*form, "txtSrc"), QStringLiteral("/home/me/音樂/a.mp3"));
  EXPECT_EQ(FilesPath, u"/home/me/音樂/");

  // "..." chooses by the kind in the media list: a program for an application job.
  form->HostedControl("cboMediaType")->SetListIndex(kMediaApplication);
  dialog_.answer = QStringLiteral("/usr/bin/xterm");
  Click(*form, "cmdFiles");
  EXPECT_EQ(dialog_.calls.back().kind, FrmSetHost::FileKind::Program);
  EXPECT_EQ(Text(*form, "txtSrc"), "/usr/bin/xterm");
  EXPECT_EQ(FilesPath, u"/usr/bin/");
  // What the user typed in the other fields meanwhile stays.
  EXPECT_EQ(Text(*form, "txtDesc"), QStringLiteral("新的排程專案"));
  form->Unload();
}

// Waits until the dialog's file model has read the folder; the names it then shows.
QSet<QString> ShownFiles(QFileDialog& dialog, const QString& folder) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (model == nullptr) return {};
  const QModelIndex root = model->index(folder);
  QElapsedTimer timer;
  timer.start();
  int last = -1;
  qint64 stable_since = 0;
  // The model reads in the background and reports files in batches: wait for a steady count.
  while (timer.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (model->canFetchMore(root)) model->fetchMore(root);
    const int rows = model->rowCount(root);
    if (rows != last) {
      last = rows;
      stable_since = timer.elapsed();
    } else if (rows > 0 && timer.elapsed() - stable_since > 300) {
      break;
    }
  }
  // What the view shows comes through the dialog's proxy model when it has one.
  QAbstractProxyModel* proxy = dialog.proxyModel();
  const QAbstractItemModel* shown = proxy != nullptr ? static_cast<QAbstractItemModel*>(proxy) : model;
  const QModelIndex shown_root = proxy != nullptr ? proxy->mapFromSource(root) : root;
  QSet<QString> names;
  for (int i = 0; i < shown->rowCount(shown_root); ++i) {
    const QModelIndex index = proxy != nullptr ? proxy->mapToSource(shown->index(i, 0, shown_root))
                                               : model->index(i, 0, root);
    if (!model->isDir(index)) names.insert(model->fileName(index));
  }
  return names;
}

TEST_F(FrmSetTest, DialogFiltersMatchWhateverTheLetterCaseAndTheProgramChooserListsExecutables) {
  const QStringList audio = FrmSet::FileFilters(FrmSetHost::FileKind::Audio);
  ASSERT_EQ(audio.size(), 10);
  EXPECT_TRUE(audio.front().startsWith(QStringLiteral("本軟體支援的格式 (")));
  EXPECT_EQ(FrmSet::FileFilters(FrmSetHost::FileKind::Program), QStringList{QStringLiteral("應用程式 (*)")});

  for (const char* name : {"song.mp3", "SONG.MP3", "Track.Ogg", "tune.m4a", "notes.txt", "run-me", "plain"}) {
    std::ofstream(dir_ / name) << "x";
  }
  fs::create_directories(dir_ / "sub");
  ::chmod((dir_ / "run-me").c_str(), 0755);
  ::chmod((dir_ / "plain").c_str(), 0644);
  const QString folder = QString::fromStdString(dir_.string());

  QFileDialog audio_dialog;
  FrmSet::ConfigureFileDialog(audio_dialog, FrmSetHost::FileKind::Audio, folder);
  EXPECT_EQ(audio_dialog.selectedNameFilter(), QStringLiteral("本軟體支援的格式"));  // patterns hidden
  EXPECT_EQ(audio_dialog.directory().absolutePath(), folder);
  EXPECT_EQ(audio_dialog.fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(ShownFiles(audio_dialog, folder),
            (QSet<QString>{"song.mp3", "SONG.MP3", "Track.Ogg", "tune.m4a"}));

  QFileDialog program_dialog;
  FrmSet::ConfigureFileDialog(program_dialog, FrmSetHost::FileKind::Program, folder);
  EXPECT_EQ(ShownFiles(program_dialog, folder), (QSet<QString>{"run-me"}));

  // A folder that is gone: the dialog starts in the current folder.
  QFileDialog lost;
  FrmSet::ConfigureFileDialog(lost, FrmSetHost::FileKind::Audio, folder + "/gone/");
  EXPECT_EQ(lost.directory().absolutePath(), QDir::currentPath());
}

TEST_F(FrmSetTest, AppliedJobGetsARowCarryingItsPositionAndClosingTellsTheMainWindowOnce) {
  auto form = OpenEditor();
  EXPECT_EQ(form->lstJobs().ListCount(), 0);
  Click(*form, "cmdNew");
  EXPECT_TRUE(form->HostedControl("txtDesc")->hwnd()->isEnabled());
  EXPECT_FALSE(form->piclstJobs()->isEnabled());
  form->HostedControl("txtDesc")->SetText(QStringLiteral("  起床  "));
  form->HostedControl("cboMediaType")->SetListIndex(kMediaApplication);
  form->HostedControl("txtSrc")->SetText(QStringLiteral("touch /tmp/x"));
  Click(*form, "cmdSaveJob");
  ASSERT_EQ(Jobs.size(), 1u);
  EXPECT_EQ(Jobs[0].Name, u"起床");
  EXPECT_EQ(Jobs[0].MediaType, kMediaApplication);
  ASSERT_EQ(form->lstJobs().ListCount(), 1);
  EXPECT_EQ(form->lstJobs().ItemData(0), 0);
  EXPECT_EQ(Text(*form, "cmdSave"), QStringLiteral("儲存"));
  EXPECT_TRUE(form->piclstJobs()->isEnabled());
  EXPECT_FALSE(form->HostedControl("txtDesc")->hwnd()->isEnabled());

  EXPECT_EQ(done_, 0);
  Click(*form, "cmdSave");
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_EQ(done_, 1);
  EXPECT_TRUE(fs::exists(JobListPath));
}

TEST_F(FrmSetTest, DayTogglesStandWhereTheCountStandsMondayFirst) {
  auto form = OpenEditor();
  form->show();
  clsControl* time_type = form->HostedControl("cboTimeType");
  ASSERT_EQ(time_type->ListCount(), 6);
  EXPECT_EQ(time_type->List(3), QStringLiteral("每幾週執行一次"));
  EXPECT_EQ(time_type->List(4), QStringLiteral("每週指定日執行"));
  EXPECT_EQ(time_type->List(5), QStringLiteral("只執行一次"));

  // The toggles share the row of txtValue and lblType2, left to right from Monday, each
  // inside the box and clear of the next; the window keeps its size.
  PictureBox* days = form->Box("picDays");
  ASSERT_NE(days, nullptr);
  const QRect value = form->Box("picValue")->geometry();
  const QRect suffix = form->Box("picType2")->geometry();
  EXPECT_EQ(days->geometry().left(), value.left());
  EXPECT_EQ(days->geometry().top(), value.top());
  EXPECT_EQ(days->geometry().right(), suffix.right());
  EXPECT_EQ(days->height(), value.height());
  EXPECT_EQ(form->size(), QSize(TwipsToPixels(5472), TwipsToPixels(5484)));
  const int order[] = {1, 2, 3, 4, 5, 6, 0};
  const char* captions[] = {"一", "二", "三", "四", "五", "六", "日"};
  int right = -1;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    QAbstractButton* toggle = Toggle(*form, order[i]);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), QString::fromUtf8(captions[i]));
    const QRect place(toggle->mapTo(days, QPoint(0, 0)), toggle->size());
    EXPECT_TRUE(days->rect().contains(place)) << place.x() << "," << place.width();
    EXPECT_GT(place.left(), right);
    EXPECT_GE(place.width(), 12);
    right = place.right();
  }

  // List mode: hidden and disabled like every field.
  EXPECT_FALSE(days->isVisible());
  EXPECT_TRUE(form->Box("picValue")->isVisible());
  EXPECT_FALSE(Toggle(*form, 1)->isEnabled());

  // A new job switched to chosen days: the toggles instead of the count, the day of the
  // date shown on.
  Click(*form, "cmdNew");
  const DateTime wednesday = DateFromFields({2027, 3, 3, 7, 30, 0, 0}).value();
  form->dtpDate().SetValue(wednesday);
  form->dtpTime().SetValue(wednesday);
  Choose(*form, "cboTimeType", kTimeWeekdays);
  EXPECT_TRUE(days->isVisible());
  EXPECT_FALSE(form->Box("picValue")->isVisible());
  EXPECT_FALSE(form->Box("picType2")->isVisible());
  EXPECT_TRUE(Toggle(*form, 1)->isEnabled());
  EXPECT_EQ(DaysOn(*form), 1 << 3);

  // Once: neither.
  Choose(*form, "cboTimeType", kTimeOnce);
  EXPECT_FALSE(days->isVisible());
  EXPECT_FALSE(form->Box("picValue")->isVisible());
  // Weeks: the count again, with its suffix.
  Choose(*form, "cboTimeType", kTimeWeeks);
  EXPECT_TRUE(form->Box("picValue")->isVisible());
  EXPECT_EQ(Text(*form, "lblType2"), QStringLiteral("週執行一次"));

  // Monday to Friday clicked on, Wednesday already on; applied as the mask.
  Choose(*form, "cboTimeType", kTimeWeekdays);
  for (int day : {1, 2, 4, 5}) Toggle(*form, day)->click();
  EXPECT_EQ(DaysOn(*form), kWeekdaysMonToFri);
  form->HostedControl("cboMediaType")->SetListIndex(kMediaApplication);
  form->HostedControl("txtSrc")->SetText(QStringLiteral("true"));
  Click(*form, "cmdSaveJob");
  ASSERT_EQ(Jobs.size(), 1u);
  EXPECT_EQ(Jobs[0].TimeType, kTimeWeekdays);
  EXPECT_EQ(Jobs[0].Interval, kWeekdaysMonToFri);
  EXPECT_FALSE(Toggle(*form, 1)->isEnabled());  // list mode again

  // Opened again, the job shows its days.
  form->BeginEdit(0);
  EXPECT_TRUE(days->isVisible());
  EXPECT_EQ(DaysOn(*form), kWeekdaysMonToFri);
  EXPECT_EQ(time_type->ListIndex(), kTimeWeekdays);
  form->Unload();
}

TEST_F(FrmSetTest, JobOfAnUnknownKindAndRepeatIsSavedUnchanged) {
  ScheduleJob odd;
  odd.Enabled = true;
  odd.Name = u"Odd";
  odd.Source = u"something";
  odd.MediaType = -7;
  odd.TimeType = 99;
  odd.Interval = 7;
  odd.NextRun = DateFromFields({2030, 1, 2, 3, 4, 5, 0}).value();
  WriteTable({odd});
  auto form = OpenEditor();
  form->BeginEdit(0);
  EXPECT_EQ(form->HostedControl("cboTimeType")->ListIndex(), -1);
  EXPECT_EQ(form->HostedControl("cboMediaType")->ListIndex(), -1);
  Click(*form, "cmdSaveJob");
  Click(*form, "cmdSave");
  ASSERT_FALSE(form->IsLoaded());
  std::ifstream file(JobListPath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::u16string expected = u"\uFEFF99|7|1|-7\tOdd\tsomething\t";
  ASSERT_GE(bytes.size(), expected.size() * 2);
  std::u16string start(expected.size(), u'\0');
  for (size_t i = 0; i < start.size(); ++i) {
    start[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  EXPECT_EQ(start, expected);
}

// A note job's source field shows its line breaks as marks, not the stored backslash escapes;
// saving it unchanged keeps the stored text, and text typed at its end keeps the breaks. A
// radio job's source with the same escapes is shown as stored.
TEST_F(FrmSetTest, NoteSourceFieldShowsLineBreaksAndKeepsTheStoredForm) {
  ScheduleJob note;
  note.Enabled = true;
  note.Name = u"Note";
  note.Source = u"買牛奶\\r\\n打電話";
  note.MediaType = kMediaNote;
  note.TimeType = 1;
  note.Interval = 1;
  note.NextRun = DateFromFields({2030, 1, 2, 3, 4, 5, 0}).value();
  ScheduleJob radio = note;
  radio.Name = u"Radio";
  radio.Source = u"http://127.0.0.1/a\\r\\nb";
  radio.MediaType = kMediaRadio;
  WriteTable({note, radio});
  auto form = OpenEditor();
  form->BeginEdit(1);
  EXPECT_EQ(Text(*form, "txtSrc"), QString::fromUtf16(u"http://127.0.0.1/a\\r\\nb"));
  form->BeginEdit(0);
  EXPECT_EQ(Text(*form, "txtSrc"), QString::fromUtf16(u"買牛奶\u23CE打電話"));
  Click(*form, "cmdSaveJob");
  ASSERT_EQ(Jobs.size(), 2u);
  EXPECT_EQ(Jobs[0].Source, note.Source);
  form->BeginEdit(0);
  form->HostedControl("txtSrc")->SetText(QString::fromUtf16(u"買牛奶\u23CE打電話\u23CE回家"));
  Click(*form, "cmdSaveJob");
  EXPECT_EQ(Jobs[0].Source, u"買牛奶\\r\\n打電話\\r\\n回家");
  EXPECT_EQ(Jobs[1].Source, radio.Source);
}

// Closing the window from its frame (the window manager's close, Alt+F4) is refused, in either
// mode, and nothing is thrown away; the program's own close goes through.
TEST_F(FrmSetTest, WindowManagerCloseIsRefusedAndKeepsTheTable) {
  auto form = OpenEditor();
  form->show();
  Click(*form, "cmdNew");
  form->HostedControl("cboMediaType")->SetListIndex(kMediaApplication);
  form->HostedControl("txtSrc")->SetText(QStringLiteral("true"));
  Click(*form, "cmdSaveJob");
  ASSERT_EQ(Jobs.size(), 1u);
  Click(*form, "cmdNew");  // edit mode, with a change in the table
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt == 0 ? "edit mode" : "list mode");
    // As the window system delivers it (sendEvent would mark it as the program's own).
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(form.get(), &close);
    QCoreApplication::processEvents();
    EXPECT_FALSE(close.isAccepted());
    ASSERT_TRUE(form->IsLoaded());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(done_, 0);
    ASSERT_EQ(Jobs.size(), 1u);
    EXPECT_TRUE(form->Rules().Changed);
    if (attempt == 0) Click(*form, "cmdCancelJob");
  }
  EXPECT_FALSE(fs::exists(JobListPath) && fs::file_size(JobListPath) > 2);  // nothing written
  EXPECT_TRUE(form->close());  // the program's own close (the shutdown)
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_EQ(done_, 1);
}

// With no task bar entry a minimised editor could not be found again, and the main window waits
// for it: it comes straight back.
TEST_F(FrmSetTest, MinimisedItComesStraightBack) {
  auto form = OpenEditor();
  form->show();
  form->SetWindowState(Form::kMinimized);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->WindowState(), Form::kNormal);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(FrmSetTest, UnloadByTheProgramTellsTheMainWindowToo) {
  auto form = OpenEditor();
  EXPECT_TRUE(form->Unload());
  EXPECT_EQ(done_, 1);
  form->SetDone();  // the rules' own call after the unload adds nothing
  EXPECT_EQ(done_, 1);
}

}  // namespace
}  // namespace tw
