#include "FrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <filesystem>

#include "clock/FrmTime.h"
#include "core/FileWrite.h"
#include "core/Jobs.h"
#include "core/OnTime.h"
#include "core/Settings.h"
#include "core/Translate.h"
#include "main/FrmMainRules.h"
#include "notes/frmNotes.h"
#include "platform/Autostart.h"
#include "platform/Platform.h"
#include "platform/RunCommand.h"
#include "platform/WakeAlarm.h"
#include "ui/AccessibleText.h"
#include "ui/DrawJobRow.h"
#include "ui/FormRuntime.h"
#include "ui/Contrast.h"
#include "ui/JobKindIcons.h"
#include "ui/ShowMinimised.h"
#include "ui/ModTheme.h"
#include "ui/Resources.h"
#include "ui/WindowIcons.h"
#include "ui/WindowStyle.h"
#include "ui/clsPopupMenu.h"
#include "ui/QtText.h"

namespace tw {

namespace {
constexpr double kOuterWidthTwips = 5000;
constexpr double kOuterHeightTwips = 5320;

class SystemClock : public JobClock {
 public:
  DateTime Now() override { return tw::Now(); }
};

class QtJobTimer : public JobTimer {
 public:
  explicit QtJobTimer(QTimer& timer) : timer_(timer) {}
  void SetPeriod(int milliseconds) override { timer_.setInterval(milliseconds); }
  int Period() const override { return timer_.interval(); }
  void SetActive(bool active) override {
    if (active) timer_.start();
    else timer_.stop();
  }
  bool IsActive() const override { return timer_.isActive(); }
  int RemainingTime() const override {
    return timer_.isActive() ? timer_.remainingTime() : timer_.interval();
  }

 private:
  QTimer& timer_;
};

// The single-shot due timer, to the millisecond.
class QtDueTimer : public DueTimer {
 public:
  explicit QtDueTimer(QTimer& timer) : timer_(timer) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
  }
  void Arm(int milliseconds) override { timer_.start(milliseconds); }
  void Disarm() override { timer_.stop(); }

 private:
  QTimer& timer_;
};

// Every note that comes due opens a pop-up of its own, without an owner.
class NoteWindows : public NotePopups {
 public:
  bool ShowNote(const std::u16string& /*name*/, const std::u16string& note_text,
                const std::u16string& now_text) override {
    auto* note = new frmNotes();
    note->show();
    note->FormTime(note_text, now_text);
    return true;
  }
};

// A warning that is not modal: the scheduler goes on while it shows.
void ShowWarning(const std::u16string& text) {
  auto* box = new QMessageBox(QMessageBox::Warning, App::Title(), Q(text), QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  QTimer::singleShot(0, box, [box] { box->show(); });
}

// A save that failed, told once until a save succeeds again (core/FileWrite.h); every later
// change tries the save again.
void ShowSaveProblem(SavedFile, const std::u16string& text) { ShowWarning(text); }

// One status line text: blue, with a wheat glow and a white shadow; lighter on a dark
// background, so that it stays readable there.
void DrawStatusText(QImage& dc, const std::u16string& text, uint32_t background) {
  const ShadowColours c = ReadableShadowColours({0xFF0000FF, 0xFFF5DEB3, 0xFFFFFFFF}, background);
  DrawShadowText(dc, Q(text), 1, 0, c.main, c.glow, c.shadow, QStringLiteral("Arial Unicode MS"), 12, kFontBold);
}

// Runs a menu built from the items, command 1 the default; the chosen command or 0. At the
// cursor, or at the point given (a key opened it).
int RunMenu(const std::vector<MenuItemSpec>& items, QWidget* owner,
            std::optional<QPoint> at = std::nullopt) {
  clsPopupMenu menu;
  for (const MenuItemSpec& item : items) menu.AddMenuItem(Q(item.text), item.flags, item.command);
  menu.SetMenuDefItem(1, false);  // command 1 of every menu: its first item, or show the window
  return at ? menu.TrackMenuAt(owner, *at) : menu.TrackMenu(owner);
}

}  // namespace

// The list as the scheduler sees it.
class FrmMain::ListAdapter : public JobListView {
 public:
  explicit ListAdapter(clsLictView& list) : list_(list) {}
  int ListCount() const override { return list_.ListCount(); }
  int SelCount() const override { return list_.SelCount(); }
  void SetSelectList(bool selected) override { list_.SetSelectList(selected); }
  void SelectOnly(int row) override { list_.SelectOnly(row); }
  int NextSelected(int after) const override { return list_.NextSelected(after); }
  void RedrawItem(int row) override { list_.RedrawItem(row); }
  void SetEnabled(bool enabled) override { list_.SetEnabled(enabled); }

 private:
  clsLictView& list_;
};

// A slider as the playback drives it.
class FrmMain::SliderAdapter : public PlayerSlider {
 public:
  explicit SliderAdapter(clsProgress& slider) : slider_(slider) {}
  double Max() const override { return slider_.Max(); }
  void SetMax(double max) override { slider_.SetMax(max); }
  double Value() const override { return slider_.Value(); }
  void SetValue(double value) override { slider_.SetValue(value); }
  void SetEnabled(bool enabled) override { slider_.SetEnabled(enabled); }
  void SetProgressHeightDelta(int32_t delta) override { slider_.SetProgressHeightDelta(delta); }
  void SetFontSize(double size) override { slider_.SetFontSize(size); }
  void Text(const std::u16string& text, int x, int y, bool centre, uint32_t colour) override {
    slider_.text(Q(text), x, y, centre, colour);
  }

 private:
  clsProgress& slider_;
};

// The play and stop buttons as the playback shows them.
class FrmMain::ToolbarAdapter : public PlayerToolbar {
 public:
  explicit ToolbarAdapter(clsToolbar& toolbar) : toolbar_(toolbar) {}
  void SetButtonVisible(int button, bool visible) override { toolbar_.SetVisible(button, visible); }

 private:
  clsToolbar& toolbar_;
};

FrmMain::FrmMain(SingleInstanceLock* instance_lock)
    : instance_lock_(instance_lock),
      PicListView(new PictureBox(this)),
      picToolbar(new PictureBox(this)),
      picSliderH(new PictureBox(this)),
      picSliderVolH(new PictureBox(this)),
      picStatusBar(new PictureBox(this)),
      list_(std::make_unique<ListAdapter>(ListView_)),
      slider_h_(std::make_unique<SliderAdapter>(SliderH_)),
      slider_vol_h_(std::make_unique<SliderAdapter>(SliderVolH_)),
      toolbar_(std::make_unique<ToolbarAdapter>(ToolBar_)),
      clock_(std::make_unique<SystemClock>()),
      job_timer_(std::make_unique<QtJobTimer>(tmrJob)),
      due_timer_(std::make_unique<QtDueTimer>(tmrDue)),
      wmp(std::make_unique<MediaPlayer>()),
      playback_(std::make_unique<Playback>(
          *wmp, *slider_h_, *slider_vol_h_, *toolbar_, [] { return PlayingStream; },
          [this] { scheduler_->RunSelectedJob(); })),
      notifications_(std::make_unique<DesktopNotifications>()),
      note_windows_(std::make_unique<NoteWindows>()),
      notes_(std::make_unique<NoteDelivery>(
          *note_windows_, *notifications_,
          [wayland = QGuiApplication::platformName() == QLatin1String("wayland")] {
            return ReadNoteStyle(IniPath, wayland);
          })),
      scheduler_(std::make_unique<Scheduler>(*clock_, *list_, *playback_, *notes_, *job_timer_)),
      snooze_(JobListPath.empty()
                  ? std::string()
                  : (std::filesystem::path(JobListPath).parent_path() / "Snooze.dat").string()),
      alarm_(std::make_unique<AlarmControl>(*scheduler_, *playback_, *notifications_, snooze_,
                                            *clock_)) {
  LoadCommonControls(-1);
  setObjectName(QStringLiteral("FrmMain"));
  PicListView->setObjectName(QStringLiteral("PicListView"));
  picToolbar->setObjectName(QStringLiteral("picToolbar"));
  picSliderH->setObjectName(QStringLiteral("picSliderH"));
  picSliderVolH->setObjectName(QStringLiteral("picSliderVolH"));
  picStatusBar->setObjectName(QStringLiteral("picStatusBar"));
  tmrJob.setObjectName(QStringLiteral("tmrJob"));
  tmrJob.setInterval(Scheduler::kNearPeriodMs);  // created off
  TimerSet.setObjectName(QStringLiteral("TimerSet"));
  TimerSet.setInterval(1000);
  scheduler_->ProcessEvents = [] { DoEvents(); };
  // What the last run had to tell stays in the status line until the next run, and goes out
  // as a notification too.
  scheduler_->JobRan = [this](const ScheduleJob& job, const std::u16string& problem) {
    run_notice_ = problem;
    if (!problem.empty()) TellNotice(job.Name, problem, problem);
  };
  scheduler_->JobsMissed = [this](const std::vector<MissedJob>& missed) { TellMissed(missed); };
  scheduler_->SetDueTimer(due_timer_.get());
  scheduler_->SetSnooze(&snooze_);
  playback_->SetSystemOutput(&system_output_);
  connect(alarm_.get(), &AlarmControl::Changed, this, &FrmMain::UpdateTrayTip);
  connect(alarm_.get(), &AlarmControl::Changed, this, &FrmMain::UpdateTrayMenu);
  connect(alarm_.get(), &AlarmControl::ShowMainWindow, this, &FrmMain::ShowFromElsewhere);
  for (QTimer* timer : {&tmrJob, &tmrDue}) connect(timer, &QTimer::timeout, this, &FrmMain::SchedulerPass);
  connect(&TimerSet, &QTimer::timeout, this, &FrmMain::TimerSet_Timer);
  // A wake from suspend or a clock change: the pass runs at once instead of up to 30 s late.
  for (ClockJumpSource* source : {static_cast<ClockJumpSource*>(&wake_source_),
                                  static_cast<ClockJumpSource*>(&clock_set_source_)}) {
    RunPassOnClockJump(
        *source, this, [this] { return scheduler_->State().Ticking() && !scheduler_->JobsBusy(); },
        [this] { SchedulerPass(); });
    // The wake alarm follows even while the scheduler is off (the editor holds the table).
    connect(source, &ClockJumpSource::Jumped, this, [this] {
      if (wake_keeper_) wake_keeper_->Follow(Jobs);
    });
  }
}

FrmMain::~FrmMain() = default;

void FrmMain::SchedulerPass() {
  ReapFinishedCommands();
  scheduler_->Pass();
  // A snooze that ran or was dropped shows in the tip while the window is hidden too.
  UpdateTrayTip();
}

void FrmMain::Load() {
  // 1. Background, caption, icons.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);
  setWindowTitle(App::Title());
  SetWindowIcons(this, QStringLiteral("AAA"), true);
  // A fixed size: no maximise button, no resize handles.
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint) &
                 ~Qt::WindowMaximizeButtonHint);
  KeepOuterSize();
  // Where the last run left the window, when that is still on a screen.
  const std::optional<int32_t> left = ReadSettingInt(u"MainLeft", IniPath);
  const std::optional<int32_t> top = ReadSettingInt(u"MainTop", IniPath);
  if (left && top && QGuiApplication::screenAt(QPoint(*left, *top) + QPoint(40, 20)) != nullptr) {
    place_ = QPoint(*left, *top);
  }

  // 2. The tray icon, not shown yet.
  clsIcon.IconInit(this);
  clsIcon.IconTip(App::Title());
  connect(&clsIcon, &clsNotifyIcon::LButtonDown, this, [this] { FormMin(); });
  connect(&clsIcon, &clsNotifyIcon::RButtonDown, this, [this] { IconMenuClick(); });
  UpdateTrayMenu();
  clsIcon.SetContextMenu(tray_menu_.Menu());
  // A tray that appears later takes a window that could only be minimised so far.
  connect(&clsIcon, &clsNotifyIcon::TrayAvailableChanged, this, [this](bool available) {
    if (available && clsIcon.Added() && isMinimized()) hide();
  });

  // 3. The job list.
  SetUpJobList(ListView_, PicListView, JobRowKey::RowNumber);
  connect(&ListView_, &clsLictView::DblClick, this, [this](int, int) { RunSelectedJob(); });
  connect(&ListView_, &clsLictView::Click, this, &FrmMain::ListView_Click);

  // 4. The toolbar from bitmap 101, white transparent; the stop button hidden.
  ToolBar_.TargetPictureBox(picToolbar);
  ToolBar_.Create(16);
  ToolBar_.AddBitmap(LoadResBitmap(101), qRgb(255, 255, 255), LoadResBitmap(101, 2));
  const QString captions[] = {tr("新 增"), tr("播 放"),
                              tr("停 止"), tr("設 定"),
                              tr("離 開")};
  for (int i = 0; i < 5; ++i) ToolBar_.AddButton(captions[i], i);
  ToolBar_.SetVisible(Playback::kStopButton, false);
  picToolbar->resize(picToolbar->width(), ToolBar_.Height());
  connect(&ToolBar_, &clsToolbar::ButtonClick, this, &FrmMain::ToolBar_ButtonClick);

  // 5. The sliders and the saved volume.
  SliderH_.TargetPictureBox(picSliderH);
  SliderH_.Create();
  SliderVolH_.TargetPictureBox(picSliderVolH);
  SliderVolH_.Create();
  connect(&SliderH_, &clsProgress::PositionSetByMouse, playback_.get(),
          &Playback::SliderH_PositionSetByMouse);
  connect(&SliderVolH_, &clsProgress::PositionSet, playback_.get(),
          [this](double value, double) { playback_->SliderVolH_PositionSet(value); });
  connect(&SliderH_, &clsProgress::PostRender, playback_.get(), &Playback::SliderH_PostRender);
  connect(&SliderVolH_, &clsProgress::PostRender, playback_.get(),
          &Playback::SliderVolH_PostRender);
  LayOut();
  playback_->SetUp();
  SetUpKeys();
  SetUpAccessibility();

  // 6. The desktop clock, when it was left shown; its right click opens the tray menu.
  if (SwitchOn(TimeForm)) {
    if (FrmTime* clock = ShowDesktopClock()) {
      connect(clock, &FrmTime::TrayMenuRequested, this, &FrmMain::IconMenuClick,
              Qt::UniqueConnection);
    }
  }

  // The wake alarm, decided once: the program's own timer, else the helper, else none; and
  // what a job found late does.
  const OnTimeSettings on_time = ReadOnTimeSettings(IniPath);
  scheduler_->LateMinutes = on_time.late_minutes;
  auto wake_alarm = std::make_unique<SystemWakeAlarm>();
  wake_keeper_ = std::make_unique<WakeKeeper>(
      *wake_alarm, WakeUnavailableText(wake_alarm->HelperPath(), wake_alarm->HelperFound()));
  wake_alarm_ = std::move(wake_alarm);
  wake_keeper_->SetSettings(on_time);
  wake_keeper_->Unavailable = [this](const std::u16string& text) {
    TellNotice(TW_TR("tw::FrmMain", "無法喚醒電腦"), text, TW_TR("tw::FrmMain", "無法喚醒電腦執行排程：缺少 CAP_WAKE_ALARM 權限"));
  };
  scheduler_->TimersSet = [this] { wake_keeper_->Follow(Jobs); };

  // 7. The job table.
  if (TellSaveProblems) SetSaveProblemHandler(ShowSaveProblem);
  if (LoadJobsAtStart()) FillJobList();
  ShowJobFileProblem();
  // A snooze left pending by the last run, while its job is still the one snoozed.
  snooze_.Load();
  snooze_.KeepOnlyIfIn(Jobs);
  UpdateTrayTip();

  // 8. The status line with a static edge.
  ChangeWindowStyle(picStatusBar, GWL_EXSTYLE, WS_EX_STATICEDGE,
                    WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE);
  // Drawn now; it ticks while the window is shown (showEvent).
  TimerSet_Timer();
  // The jobs whose time passed while the program was not running.
  TellMissed(TakeMissedAtLoad());

  // 9. The scheduler.
  EnableJobTimer(true);
}

void FrmMain::ShowAtStart() {
  // At login the tray may come up after the program: for a while the window waits hidden for
  // it, and only then is shown where no tray has come (minimised, so it stays reachable).
  tray_wait_.setSingleShot(true);
  const int wait_seconds = std::clamp(ReadSettingInt(u"TrayWaitSeconds", IniPath).value_or(30), 0, 600);
  tray_wait_.setInterval(wait_seconds * 1000);
  connect(&tray_wait_, &QTimer::timeout, this, [this] {
    if (clsIcon.Added() && !clsIcon.TrayAvailable() && !isVisible() && !editing_ && !shut_down_) {
      ShowMinimised(this);
    }
  });
  tray_wait_.start();
  if (StartHidden) {
    clsIcon.IconAdd();
    return;  // never shown: in the tray from the start, or as soon as it comes
  }
  show();
}

void FrmMain::ShowFromElsewhere() {
  if (shut_down_ || editing_) return;
  if (!isVisible() || isMinimized()) {
    showNormal();
    clsIcon.IconDelete();
  }
  raise();
  activateWindow();
}

void FrmMain::FillJobList() {
  ListView_.Clear();
  for (size_t i = 0; i < Jobs.size(); ++i) ListView_.Add(QString());
  if (ListView_.ListCount() > 0) ListView_.SelectOnly(0);
}

void FrmMain::ListView_Click(int /*item*/, int button) {
  if (button == kRightButton) ContextMenu();
}

void FrmMain::ContextMenu(std::optional<QPoint> at) {
  const int rows = ListView_.ListCount();
  const int r = rows > 0 && ListView_.SelCount() > 0 ? ListView_.NextSelected(-1) : -1;
  const bool job = r >= 0 && r < static_cast<int>(Jobs.size());
  const int command = RunMenu(
      ContextMenuItems(job, job ? Jobs[r].Name : std::u16string(), job && Jobs[r].Enabled), this, at);
  if (!job) {
    if (command == 1) OpenJobEditor(-1);
    return;
  }
  switch (command) {
    case 1:
      RunSelectedJob();
      break;
    case 2:
      OpenJobEditor(r);
      break;
    case 3:
      Jobs[r].Enabled = !Jobs[r].Enabled;
      ListView_.RedrawItem(r);
      if (isVisible()) scheduler_->SaveTable();  // a failure is retried by the next pass
      snooze_.KeepOnlyIfIn(Jobs);  // a job switched off sounds no more, snoozed or not
      scheduler_->ArmDueTimer();
      UpdateTrayTip();
      break;
    default:
      break;
  }
}

void FrmMain::ToolBar_ButtonClick(int command) {
  switch (command) {
    case 1:
      OpenJobEditor(-1);
      break;
    case 2:
      RunSelectedJob();
      break;
    case 3:
      playback_->StopPlayback();
      break;
    case kOptionsButton:
      OptionsMenu();
      break;
    case kExitButton:
      RequestExit();
      break;
    default:
      break;
  }
}

void FrmMain::OptionsMenu(std::optional<QPoint> at) {
  const bool wake = wake_keeper_ && wake_keeper_->Settings().wake_from_suspend;
  switch (RunMenu(OptionsMenuItems(SongLoop, StartPlay, TimeForm, wake), this, at)) {
    case 1:
      SongLoop = SwitchOn(SongLoop) ? 0 : 1;
      WriteIniValue(u"Setting", u"SongLoop", SongLoop, IniPath);
      break;
    case 2:
      StartPlay = SwitchOn(StartPlay) ? 0 : 1;
      // A failure leaves the switch as chosen, and is told.
      if (const AutostartResult entry = SetAutostart(SwitchOn(StartPlay)); !entry) {
        ShowWarning(AutostartProblemText(entry));
      }
      WriteIniValue(u"Setting", u"StartPlay", StartPlay, IniPath);
      break;
    case 3:
      SwitchClock();
      break;
    case kOptionsWake:
      if (wake_keeper_) {
        OnTimeSettings settings = wake_keeper_->Settings();
        settings.wake_from_suspend = !wake;
        wake_keeper_->SetSettings(settings);
        WriteIniValue(u"Setting", u"WakeFromSuspend", wake ? 0 : 1, IniPath);
        wake_keeper_->Follow(Jobs);
      }
      break;
    default:
      break;
  }
}

void FrmMain::IconMenuClick() { TrayMenuCommand(RunMenu(TrayMenuItems(TimeForm, alarm_->TrayState()), this)); }

void FrmMain::UpdateTrayMenu() {
  tray_menu_.ClearMenu();
  for (const MenuItemSpec& item : TrayMenuItems(TimeForm, alarm_->TrayState())) {
    tray_menu_.AddMenuItem(Q(item.text), item.flags, item.command);
  }
  tray_menu_.SetMenuDefItem(1, false);
  for (QAction* action : tray_menu_.Menu()->actions()) {
    const int command = action->data().toInt();
    if (command != 0) connect(action, &QAction::triggered, this, [this, command] { TrayMenuCommand(command); });
  }
}

void FrmMain::TrayMenuCommand(int command) {
  switch (command) {
    case kTrayStopAlarm:
      alarm_->StopAlarm();
      break;
    case kTraySnooze:
      alarm_->SnoozeAlarm();
      break;
    case kTrayCancelSnooze:
      alarm_->CancelSnooze();
      break;
    case 1:
      // The window comes back; the icon stays and the program stays off the task bar.
      if (editing_) break;
      showNormal();
      raise();
      activateWindow();
      break;
    case 2:
      SwitchClock();
      break;
    case 3:
      // Once the menu and the icon's click are behind us: the shutdown closes every window,
      // and the icon's own window still has that click's events to handle.
      QTimer::singleShot(0, this, &FrmMain::RequestExit);
      break;
    default:
      break;
  }
}

void FrmMain::SwitchClock() {
  if (!SwitchOn(TimeForm)) {
    TimeForm = 1;
    if (FrmTime* clock = ShowDesktopClock()) {
      connect(clock, &FrmTime::TrayMenuRequested, this, &FrmMain::IconMenuClick,
              Qt::UniqueConnection);
    }
  } else {
    TimeForm = 0;
    HideDesktopClock();
  }
  WriteIniValue(u"Setting", u"TimeForm", TimeForm, IniPath);
  UpdateTrayMenu();
}

void FrmMain::UpdateTrayTip() {
  const QString tip = Q(TrayTipText(alarm_->TrayState()));
  if (tip != clsIcon.Tip()) clsIcon.IconTip(tip);
}

void FrmMain::OpenJobEditor(int index) {
  setEnabled(false);
  // Off whether or not it ticks: opened from a pass's message handling, the pass stops there.
  EnableJobTimer(false);
  scheduler_->SaveTable();
  // The table as the editor gets it: what an exit meanwhile writes, and what tells which
  // jobs came due while the editor held it.
  opened_jobs_ = Jobs;
  opened_kept_lines_ = KeptJobLines;
  if (editor_ == nullptr) {
    SetDone();
    return;
  }
  const int selected = ListView_.SelCount() > 0 ? ListView_.NextSelected(-1) : -1;
  editing_ = true;
  if (std::exchange(open_new_, false)) editor_->OpenNew(this, selected);
  else editor_->Open(this, selected, index);
  hide();
}

void FrmMain::SetDone() {
  const bool was_editing = editing_;
  editing_ = false;
  const std::vector<DueWhileEditing> due =
      was_editing ? JobsDueWhileEditing(opened_jobs_, Jobs, clock_->Now())
                  : std::vector<DueWhileEditing>{};
  opened_jobs_.clear();
  opened_kept_lines_.clear();
  LoadJobs();
  std::vector<MissedJob> missed = TakeMissedAtLoad();
  // The load moved them on like jobs missed while the program was not running; they get
  // their due time back and the first pass runs each once.
  for (const DueWhileEditing& job : due) {
    if (job.index < Jobs.size() && Jobs[job.index].Name == job.name &&
        Jobs[job.index].Source == job.source) {
      Jobs[job.index].NextRun = job.due;
      std::erase(missed, MissedJob{job.name, job.due});
    }
  }
  TellMissed(std::move(missed));
  ShowJobFileProblem();
  // A snooze of a job that the editor removed or changed is dropped.
  snooze_.KeepOnlyIfIn(Jobs);
  UpdateTrayTip();
  FillJobList();
  if (ListView_.ListCount() > 0) {
    EnableJobTimer(true);
    ListView_.SelectOnly(0);
  } else {
    EnableJobTimer(false);
    ListView_.SetSelectList(false);
  }
  show();
  setEnabled(true);
}

void FrmMain::TimerSet_Timer() {
  wmp->setEnableContextMenu(false);
  picStatusBar->Cls();
  std::u16string notice = playback_->Guard().Notice();
  if (notice.empty()) notice = alarm_->ProblemNotice();
  const StatusInputs in{wmp->playState(),
                        PlayingStream,
                        wmp->currentPositionString(),
                        wmp->durationString(),
                        notice.empty() ? WithRaisedNotice(wmp->status(), playback_->Loudness().Notice()) : notice,
                        clock_->Now(),
                        run_notice_,
                        alarm_->StatusSnoozeText()};
  const std::u16string status = StatusLineText(in);
  DrawStatusText(picStatusBar->hDC(), status, TranslateColor(picStatusBar->BackColor()));
  picStatusBar->Refresh();
  SetAccessibleText(picStatusBar, Q(status));
  // A snooze that ran or was dropped by a pass.
  UpdateTrayTip();
}

void FrmMain::TellNotice(const std::u16string& summary, const std::u16string& body,
                         const std::u16string& status) {
  run_notice_ = status;
  TimerSet_Timer();
  NotificationRequest request;
  request.summary = Q(summary);
  request.body = Q(body).toHtmlEscaped();
  notifications_->Notify(request);
}

void FrmMain::TellMissed(std::vector<MissedJob> missed) {
  if (missed.empty()) return;
  TellNotice(MissedJobsTitle(), MissedJobsText(missed), MissedJobsStatus(missed));
}

void FrmMain::ShowJobFileProblem() {
  const auto problem = TakeJobFileProblem();
  if (!problem) return;
  // Not modal: the scheduler starts whether or not the user has read it yet.
  auto* box = new QMessageBox(QMessageBox::Warning, App::Title(), Q(JobFileProblemText(*problem)),
                              QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  QTimer::singleShot(0, box, [box] { box->show(); });
}

void FrmMain::RequestExit() {
  if (shut_down_) return;
  ExitRequested = true;
  close();
  // A hidden window gets no close event of its own; make sure the shutdown runs.
  if (!shut_down_) Shutdown();
}

void FrmMain::FormMin() {
  // While the editor holds the table the main window stays hidden; the editor is on screen.
  if (editing_) return;
  if (isVisible() && !isMinimized()) {
    clsIcon.IconAdd();
    // Without a tray the icon waits for one; until then the window stays on the task bar.
    if (clsIcon.TrayAvailable() || tray_wait_.isActive()) hide();
    else showMinimized();
  } else {
    showNormal();
    raise();
    activateWindow();
    clsIcon.IconDelete();
  }
}

void FrmMain::closeEvent(QCloseEvent* event) {
  if (!ExitRequested) {
    FormMin();
    event->ignore();
    return;
  }
  Shutdown();
  event->accept();
}

void FrmMain::Shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  // A pass under way (the end signal came between two runs) stops where it is.
  EnableJobTimer(false);
  tmrDue.stop();
  TimerSet.stop();
  playback_->StopPlayback();
  // The windows close now: a message about a failed last save would not stay to be read.
  SetSaveProblemHandler(nullptr);
  // The editor's changes were not saved by the user: the table as the editor got it.
  if (editing_) {
    Jobs = opened_jobs_;
    KeptJobLines = opened_kept_lines_;
  }
  SaveJobs();
  WriteIniValue(u"Setting", u"FilesPath", FilesPath, IniPath);
  if (place_) {
    WriteIniValue(u"Setting", u"MainLeft", place_->x(), IniPath);
    WriteIniValue(u"Setting", u"MainTop", place_->y(), IniPath);
  }
  clsIcon.IconDelete();
  ReleaseJobKindIcons();
  if (instance_lock_ != nullptr) instance_lock_->Release();
  UnloadDesktopClock();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != this) w->close();
  }
  QCoreApplication::quit();
}

void FrmMain::KeepOuterSize() {
  const QSize outer(TwipsToPixels(kOuterWidthTwips), TwipsToPixels(kOuterHeightTwips));
  QSize frame = frameGeometry().size() - geometry().size();
  if (!isVisible() || frame.width() < 0 || frame.height() < 0) frame = QSize(0, 0);
  const QSize client = outer - frame;
  if (size() != client || minimumSize() != client || maximumSize() != client) setFixedSize(client);
}

void FrmMain::LayOut() {
  const MainLayoutResult r =
      MainLayout(width(), height(), picSliderVolH->width(), Screen::TwipsPerPixelY());
  auto place = [](PictureBox* box, const BoxRect& b) { box->Move(b.left, b.top, b.width, b.height); };
  place(PicListView, r.list);
  ListView_.Move(0, 0, PicListView->width(), PicListView->height());
  ListView_.SetColumnWidth(0, r.column0_width);
  place(picToolbar, r.toolbar);
  place(picSliderVolH, r.slider_vol);
  place(picSliderH, r.slider_h);
  // The strip left free below the toolbar row.
  const int status_top = r.slider_h.top + r.slider_h.height + 1;
  picStatusBar->Move(2, status_top, width() - 4, std::max(1, height() - status_top - 1));
}

void FrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isVisible() && !isMinimized()) KeepOuterSize();
  LayOut();
}

void FrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  KeepOuterSize();
  // The status line ticks only while it can be seen; shown, it is brought up to date at once.
  if (!shut_down_ && !TimerSet.isActive()) {
    TimerSet_Timer();
    TimerSet.start();
  }
}

void FrmMain::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Hidden into the tray it stops; a minimised window (no tray) goes on ticking, as the
  // window manager may map it again at any time.
  if (!isMinimized()) TimerSet.stop();
}

void FrmMain::moveEvent(QMoveEvent* event) {
  // The frame's size is known only once the window manager has framed the window.
  QWidget::moveEvent(event);
  KeepOuterSize();
  // The place is that of the window's inside, which the window manager reports exactly; the
  // frame's place depends on margins that Qt may not have learnt yet.
  if (isVisible() && !isMinimized()) place_ = geometry().topLeft();
}

void FrmMain::setVisible(bool visible) {
  if (visible && !isVisible() && place_) {
    if (windowHandle() == nullptr) create();
    // Given as the inside's place, it goes to the window manager with static gravity, so the
    // frame goes around it wherever the frame's margins are.
    windowHandle()->setGeometry(QRect(*place_, size()));
  }
  QWidget::setVisible(visible);
}

}  // namespace tw
