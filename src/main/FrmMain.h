#pragma once
// The main window: the job list, the player, the status line and the scheduler live here.
#include <QTimer>
#include <QWidget>
#include <memory>

#include "main/MediaPlayer.h"
#include "main/PlainJobList.h"
#include "main/PlainPlayerControls.h"
#include "main/Playback.h"
#include "main/Scheduler.h"

namespace tw {

class SingleInstanceLock;

class FrmMain : public QWidget {
  Q_OBJECT

 public:
  // The lock is released at the end of the shutdown; it may be null.
  explicit FrmMain(SingleInstanceLock* instance_lock = nullptr);
  ~FrmMain() override;

  // Builds the window, loads the job table and starts the scheduler; the window is shown
  // afterwards.
  void Load();

  // The scheduler on or off (on: the first tick after 1000 ms).
  void EnableJobTimer(bool on) { scheduler_->EnableJobTimer(on); }
  // Runs the job of the selected row (toolbar play button, double click, context menu).
  void RunSelectedJob() { scheduler_->RunSelectedJob(); }
  // Rebuilds the list's rows from Jobs and selects row 0.
  void FillJobList();
  bool JobsBusy() const { return scheduler_->JobsBusy; }

  // The two exit commands (toolbar, tray menu) and a session end: the unload that follows
  // runs the shutdown. Safe to call more than once.
  void RequestExit();
  bool ExitRequested = false;

  // Set by start-up from --hidden: start hidden in the tray when a tray exists, shown otherwise.
  bool StartHidden = false;

  // True once the shutdown has run.
  bool IsShutDown() const { return shut_down_; }
  // The shutdown steps, run once; the unload handler calls it when ExitRequested is set.
  void Shutdown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // Hides the program to the notification area, or minimises it where there is no tray icon.
  void FormMin();
  // Keeps the outer size at 5000 x 5320 twips.
  void KeepOuterSize();

  // Tells the user once about a job file that could not be read.
  void ShowJobFileProblem();

  SingleInstanceLock* instance_lock_;
  bool shut_down_ = false;

  QTimer tmrJob;
  PlainJobList job_list_;
  std::unique_ptr<JobClock> clock_;
  std::unique_ptr<JobTimer> job_timer_;
  PlainSlider SliderH;
  PlainSlider SliderVolH;
  PlainToolbar toolbar_;
  std::unique_ptr<MediaPlayer> wmp;
  std::unique_ptr<Playback> playback_;
  std::unique_ptr<NotePopups> notes_;
  std::unique_ptr<Scheduler> scheduler_;
};

}  // namespace tw
