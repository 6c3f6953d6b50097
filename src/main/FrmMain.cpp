#include "FrmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>

#include "core/FileWrite.h"
#include "core/Jobs.h"
#include "core/Settings.h"
#include "notes/frmNotes.h"
#include "platform/Platform.h"
#include "platform/RunCommand.h"
#include "ui/FormRuntime.h"
#include "ui/JobKindIcons.h"
#include "ui/ModTheme.h"
#include "ui/WindowIcons.h"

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

 private:
  QTimer& timer_;
};

// Every note that comes due opens a pop-up of its own, without an owner.
class NoteWindows : public NotePopups {
 public:
  bool ShowNote(const std::u16string& note_text, const std::u16string& now_text) override {
    auto* note = new frmNotes();
    note->show();
    note->FormTime(note_text, now_text);
    return true;
  }
};

// A save that failed, told once until a save succeeds again (core/FileWrite.h). Not modal:
// the scheduler goes on, and every later change tries the save again.
void ShowSaveProblem(SavedFile, const std::u16string& text) {
  auto* box = new QMessageBox(QMessageBox::Warning, App::Title(), QString::fromStdU16String(text),
                              QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  QTimer::singleShot(0, box, [box] { box->show(); });
}

}  // namespace

FrmMain::FrmMain(SingleInstanceLock* instance_lock)
    : instance_lock_(instance_lock),
      clock_(std::make_unique<SystemClock>()),
      job_timer_(std::make_unique<QtJobTimer>(tmrJob)),
      wmp(std::make_unique<MediaPlayer>()),
      playback_(std::make_unique<Playback>(
          *wmp, SliderH, SliderVolH, toolbar_, [] { return PlayingStream; },
          [this] { scheduler_->RunSelectedJob(); })),
      notes_(std::make_unique<NoteWindows>()),
      scheduler_(std::make_unique<Scheduler>(*clock_, job_list_, *playback_, *notes_, *job_timer_)) {
  LoadCommonControls(-1);
  setObjectName(QStringLiteral("FrmMain"));
  tmrJob.setObjectName(QStringLiteral("tmrJob"));
  tmrJob.setInterval(Scheduler::kNearPeriodMs);  // created off
  scheduler_->ProcessEvents = [] { DoEvents(); };
  SliderVolH.PositionSet = [this](double value) { playback_->SliderVolH_PositionSet(value); };
  connect(&tmrJob, &QTimer::timeout, this, [this] {
    ReapFinishedCommands();
    scheduler_->Pass();
  });
}

FrmMain::~FrmMain() = default;

void FrmMain::Load() {
  setWindowTitle(App::Title());
  SetWindowIcons(this, QStringLiteral("AAA"), true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);
  KeepOuterSize();

  // The saved volume on the player and the volume slider.
  playback_->SetUp();

  // The job table, then the scheduler.
  SetSaveProblemHandler(ShowSaveProblem);
  if (LoadJobs()) FillJobList();
  ShowJobFileProblem();
  EnableJobTimer(true);
}

void FrmMain::FillJobList() {
  job_list_.Fill(static_cast<int>(Jobs.size()));
  if (job_list_.ListCount() > 0) job_list_.SelectOnly(0);
}

void FrmMain::ShowJobFileProblem() {
  const auto problem = TakeJobFileProblem();
  if (!problem) return;
  // Not modal: the scheduler starts whether or not the user has read it yet.
  auto* box = new QMessageBox(QMessageBox::Warning, App::Title(),
                              QString::fromStdU16String(JobFileProblemText(*problem)),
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
  // The tray icon arrives with its own window code; until one shows, minimising keeps the
  // program reachable from the task bar.
  showMinimized();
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
  tmrJob.stop();
  playback_->StopPlayback();
  // The windows close now: a message about a failed last save would not stay to be read.
  SetSaveProblemHandler(nullptr);
  SaveJobs();
  WriteIniValue(u"Setting", u"FilesPath", FilesPath, IniPath);
  ReleaseJobKindIcons();
  if (instance_lock_ != nullptr) instance_lock_->Release();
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

void FrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  KeepOuterSize();
}

void FrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  KeepOuterSize();
}

void FrmMain::moveEvent(QMoveEvent* event) {
  // The frame's size is known only once the window manager has framed the window.
  QWidget::moveEvent(event);
  KeepOuterSize();
}

}  // namespace tw
