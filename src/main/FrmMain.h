#pragma once
// The main window: the drawn job list, the toolbar, the position and volume sliders, the status
// line, the tray icon and the menus; the player and the scheduler live here.
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/AlarmControl.h"
#include "main/ClockJumps.h"
#include "main/MediaPlayer.h"
#include "main/NoteDelivery.h"
#include "main/Notifications.h"
#include "main/Playback.h"
#include "main/PulseOutput.h"
#include "main/Scheduler.h"
#include "main/Snooze.h"
#include "main/WakeKeeper.h"
#include "ui/PictureBox.h"
#include "ui/clsLictView.h"
#include "ui/clsNotifyIcon.h"
#include "ui/clsPopupMenu.h"
#include "ui/clsProgress.h"
#include "ui/clsToolbar.h"

namespace tw {

class SingleInstanceLock;

// The job editor as the main window opens it. Open shows the editor owned by the main window,
// with the main list's selected row selected (-1: none) and, for an index of 0 or more, that
// job being edited. The editor calls FrmMain::SetDone when it closes.
class JobEditorWindow {
 public:
  virtual ~JobEditorWindow() = default;
  virtual void Open(QWidget* owner, int selected_row, int edit_index) = 0;
  // The same, with a new job begun at once (the editor in add mode).
  virtual void OpenNew(QWidget* owner, int selected_row) { Open(owner, selected_row, -1); }
};

class FrmMain : public QWidget {
  Q_OBJECT

 public:
  // Toolbar buttons.
  static constexpr int kNewButton = 1;
  static constexpr int kOptionsButton = 4;
  static constexpr int kExitButton = 5;

  // The lock is released at the end of the shutdown; it may be null.
  explicit FrmMain(SingleInstanceLock* instance_lock = nullptr);
  ~FrmMain() override;

  // The load handler: builds the window's controls, loads the job table and starts the
  // scheduler. The window is shown afterwards (ShowAtStart).
  void Load();
  // Shows the window after Load, or, when StartHidden is set, puts the program in the tray.
  void ShowAtStart();
  // A second start asked for the window: shown, restored, raised, on the task bar.
  void ShowFromElsewhere();

  // Where the editor comes from; without one, OpenJobEditor gives the table straight back.
  void SetJobEditor(JobEditorWindow* editor) { editor_ = editor; }

  // The scheduler on or off (on: the first tick after 1000 ms).
  void EnableJobTimer(bool on) { scheduler_->EnableJobTimer(on); }
  // Runs the job of the selected row (toolbar play button, double click, context menu).
  void RunSelectedJob() { scheduler_->RunSelectedJob(); }
  // Rebuilds the list's rows from Jobs and selects row 0.
  void FillJobList();
  bool JobsBusy() const { return scheduler_->JobsBusy(); }
  // One scheduler pass, as a tick of tmrJob runs it.
  void SchedulerPass();
  Scheduler& JobScheduler() { return *scheduler_; }
  // Whether the scheduler's timer runs.
  bool SchedulerOn() const { return scheduler_->State().Ticking(); }

  // Hands the table to the job editor (index: the job to edit, -1 none).
  void OpenJobEditor(int index);
  // The editor in add mode (Ctrl+N, Insert).
  void OpenNewJob();
  // Asks the editor's question and removes the selected job, writing the table (Delete).
  void RemoveSelectedJob();
  // The editor has closed: the table is read again, the list refilled, the scheduler restarted.
  void SetDone();

  // The two exit commands (toolbar, tray menu) and a session end: the unload that follows
  // runs the shutdown. Safe to call more than once.
  void RequestExit();
  bool ExitRequested = false;

  // Set by start-up from --hidden: start hidden in the tray, also when the tray comes later;
  // shown (minimised) when no tray has come within "TrayWaitSeconds" of the start.
  bool StartHidden = false;

  // Whether a failed save of the job table or the settings is told (once until a save
  // succeeds); start-up turns it off when it has told that the folder cannot be written.
  bool TellSaveProblems = true;

  // True once the shutdown has run.
  bool IsShutDown() const { return shut_down_; }
  // The shutdown steps, run once; the unload handler calls it when ExitRequested is set.
  void Shutdown();

  // Between shown (on the task bar, no tray icon) and hidden in the tray (icon shown). Where
  // no tray exists the window is minimised instead, so that it stays reachable.
  void FormMin();

  // The controls, for the tests.
  clsLictView& ListView() { return ListView_; }
  clsToolbar& ToolBar() { return ToolBar_; }
  clsProgress& SliderH() { return SliderH_; }
  clsProgress& SliderVolH() { return SliderVolH_; }
  clsNotifyIcon& TrayIcon() { return clsIcon; }
  PictureBox& StatusBar() { return *picStatusBar; }
  AlarmControl& Alarm() { return *alarm_; }
  Snooze& JobSnooze() { return snooze_; }
  // One tick of the status line.
  void TimerSet_Timer();
  // Whether the status line ticks (only while the window is shown).
  bool StatusLineTicking() const { return TimerSet.isActive(); }

  // For commands from outside the window (the command line, D-Bus): whether the editor holds
  // the table; the table was changed and saved by one (rows, snooze, timers and tip follow);
  // the job at that table place runs as the list's run command runs it.
  bool Editing() const { return editing_; }
  void JobsChangedElsewhere();
  void RunJobAt(size_t index);
  Playback& JobPlayback() { return *playback_; }
  MediaPlayer& Player() { return *wmp; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Shown again, the window comes back where it was.
  void setVisible(bool visible) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  class ListAdapter;
  class SliderAdapter;
  class ToolbarAdapter;

  // Keeps the outer size at 5000 x 5320 twips.
  void KeepOuterSize();
  // Places the boxes below the list for the client size.
  void LayOut();

  void ListView_Click(int item, int button);
  // The list's context menu, at the mouse or at a point of the screen.
  void ContextMenu(std::optional<QPoint> at = std::nullopt);
  void ToolBar_ButtonClick(int command);
  void OptionsMenu(std::optional<QPoint> at = std::nullopt);
  // The keyboard: the window's shortcuts, the list's and the sliders' keys, and Tab's order.
  void SetUpKeys();
  // The names a screen reader gives the list's rows, the sliders and the status line.
  void SetUpAccessibility();
  // Where a menu opened from the keyboard shows: below the selected row's start, else the list's.
  QPoint KeyMenuPoint() const;
  // Space: the visible one of the play and stop buttons.
  void PlayOrStop();
  void IconMenuClick();
  // What the tray menu's command does, from the program's own menu or the icon's D-Bus menu.
  void TrayMenuCommand(int command);
  // The tray icon's D-Bus menu follows the tray menu's items (the clock switch, the alarm).
  void UpdateTrayMenu();
  // The desktop clock switch of both menus; writes "TimeForm".
  void SwitchClock();
  // The tray icon's tip follows the sounding job and the pending snooze.
  void UpdateTrayTip();

  // Tells the user once about a job file that could not be read.
  void ShowJobFileProblem();
  // A notice in the status line (until the next job runs) and in a notification.
  void TellNotice(const std::u16string& summary, const std::u16string& body,
                  const std::u16string& status);
  // Names the jobs that came due and did not run; nothing when there are none.
  void TellMissed(std::vector<MissedJob> missed);

  SingleInstanceLock* instance_lock_;
  bool shut_down_ = false;
  JobEditorWindow* editor_ = nullptr;
  bool editing_ = false;  // the editor holds the table: from OpenJobEditor to SetDone
  bool open_new_ = false;  // the editor opens in add mode
  std::u16string run_notice_;  // what the last job run had to tell, for the status line
  std::optional<QPoint> place_;  // the inside's last place on the desktop, or as the last run left it
  std::vector<ScheduleJob> opened_jobs_;  // the table as the editor got it
  std::vector<std::u16string> opened_kept_lines_;

  PictureBox* PicListView;
  PictureBox* picToolbar;
  PictureBox* picSliderH;
  PictureBox* picSliderVolH;
  PictureBox* picStatusBar;
  clsLictView ListView_;
  clsToolbar ToolBar_;
  clsProgress SliderH_;
  clsProgress SliderVolH_;
  clsNotifyIcon clsIcon;
  clsPopupMenu tray_menu_;  // the tray menu as StatusNotifier hosts show it
  QTimer tray_wait_;  // from the start: how long a tray still may come before the window shows

  QTimer tmrJob;
  QTimer tmrDue;  // the nearest job's moment, when it comes before tmrJob's next tick
  QTimer TimerSet;
  std::unique_ptr<ListAdapter> list_;
  std::unique_ptr<SliderAdapter> slider_h_;
  std::unique_ptr<SliderAdapter> slider_vol_h_;
  std::unique_ptr<ToolbarAdapter> toolbar_;
  std::unique_ptr<JobClock> clock_;
  std::unique_ptr<JobTimer> job_timer_;
  std::unique_ptr<DueTimer> due_timer_;
  PulseOutput system_output_;  // what an alarm's volume floor raises besides the player
  std::unique_ptr<MediaPlayer> wmp;
  std::unique_ptr<Playback> playback_;
  std::unique_ptr<NotificationService> notifications_;
  std::unique_ptr<NotePopups> note_windows_;
  std::unique_ptr<NoteDelivery> notes_;
  std::unique_ptr<Scheduler> scheduler_;
  Snooze snooze_;
  std::unique_ptr<AlarmControl> alarm_;
  std::unique_ptr<WakeAlarm> wake_alarm_;
  std::unique_ptr<WakeKeeper> wake_keeper_;  // from Load on
  WakeFromSleepSource wake_source_;
  ClockSetSource clock_set_source_;
};

}  // namespace tw
