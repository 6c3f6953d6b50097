#pragma once
// The scheduler: each tick of tmrJob walks the job list, runs every enabled job whose time has
// come, moves the next run of every due job on, and picks the next period from the nearest
// job. RunJob carries out one job by its kind; RunSelectedJob runs the selected row's job.
// The clock, the list, the player, the note pop-ups and the timer come in as interfaces, so
// that all of it runs without a window.
#include <functional>
#include <string>
#include <vector>

#include "core/FileWrite.h"
#include "core/Jobs.h"
#include "main/JobServices.h"
#include "main/SchedulerState.h"
#include "main/Snooze.h"

namespace tw {

// True while the last audio job started was an internet radio stream, false for a local file.
extern bool PlayingStream;

// The scheduler's timer (tmrJob).
class JobTimer {
 public:
  virtual ~JobTimer() = default;
  virtual void SetPeriod(int milliseconds) = 0;
  virtual int Period() const = 0;
  virtual void SetActive(bool active) = 0;
  virtual bool IsActive() const = 0;
  // Milliseconds until the next tick while active.
  virtual int RemainingTime() const { return Period(); }
};

// A single-shot timer for the moment the nearest enabled job comes due, so that a job runs on
// its second rather than at the next tick. Its expiry runs a pass like a tick.
class DueTimer {
 public:
  virtual ~DueTimer() = default;
  virtual void Arm(int milliseconds) = 0;
  virtual void Disarm() = 0;
};

class Scheduler {
 public:
  static constexpr int kFirstPeriodMs = 1000;  // after every switch-on
  static constexpr int kNearPeriodMs = 2000;   // a job less than two minute boundaries away
  static constexpr int kFarPeriodMs = 30000;   // every job further away

  Scheduler(JobClock& clock, JobListView& list, JobPlayer& player, NotePopups& notes,
            JobTimer& timer);

  // On: period 1000 ms and the timer starts. Off: the timer stops, the period stays.
  // Switched off this way (the editor is open, the table is empty), the scheduler stays off:
  // a pass or a manual run that ends meanwhile does not switch it back on. Whoever switches it
  // off during a pass's message handling takes the table over (the editor, the shutdown) and
  // writes it first: the pass stops where it is and touches the table no more.
  void EnableJobTimer(bool on);

  // One tick of the timer. Between two runs it lets waiting messages through (every
  // InputEveryMs at most), and it writes the table once at its end and, during a long burst of
  // runs, every kWriteEveryMs.
  void Pass();
  static constexpr int64_t kWriteEveryMs = 250;
  int64_t InputEveryMs = 50;

  // The due timer, when there is one (the main window's); it stays off while tmrJob is off.
  void SetDueTimer(DueTimer* timer) { due_timer_ = timer; }
  // The pending snooze, when there is one to keep: a pass sounds the snoozed job again once it
  // is due (its times stay as they are), and any run of that job ends the snooze.
  void SetSnooze(Snooze* snooze) { snooze_ = snooze; }
  // Arms it for the nearest enabled job (or the pending snooze) when that comes due before the
  // next tick, else disarms it. Passes, switching on and off call it; so does every other table change.
  void ArmDueTimer();

  // Carries out one job now, moves its times on and writes the table; false when a step
  // failed, in which case the job keeps its old times and stays due. A table that cannot be
  // written does not undo the run: the new times stay in memory and SavePending is set.
  // Only a job that plays sound stops what is playing; a note or an application leaves an
  // alarm sounding. A once job is switched off after its run.
  bool RunJob(ScheduleJob& job);

  // Writes the table (Save) and notes whether it is still to be written; true when written.
  // Every change the main window makes to the table (the context menu's switch, say) saves
  // through here, so that a later pass writes it when the disk takes it again.
  bool SaveTable();
  // A change to the table is not in the file yet; each pass that runs nothing tries again.
  bool SavePending = false;

  // Runs the job of the first selected row.
  void RunSelectedJob();

  // A pass or a manual run is under way.
  bool JobsBusy() const { return state_.Busy(); }
  // Whether it is on, ticking or at work; the only way to its timer.
  SchedulerState& State() { return state_; }
  const SchedulerState& State() const { return state_; }

  // Lets waiting window messages be handled once (DoEvents in the window).
  std::function<void()> ProcessEvents;
  // Starts an application job's command line; RunCommand unless a test puts in another. When
  // it fails it may say why in CommandProblem.
  std::function<bool(const std::u16string&)> StartCommand;
  std::u16string CommandProblem;
  // Told after every run of a job: `problem` says what went wrong that the run went on past
  // (an application that did not start), empty when nothing did.
  std::function<void(const ScheduleJob& job, const std::u16string& problem)> JobRan;
  // The path test for local music files; FileExists unless a test puts in another.
  std::function<bool(const std::u16string&)> PathExists;
  // Writes the job table; SaveJobs unless a test puts in another.
  std::function<SaveResult()> Save;
  // Told around each start of a radio or music job's sound: before the player is stopped for
  // it, and after the start (started false when it failed). `snoozed` marks a snoozed run.
  std::function<void(const ScheduleJob& job)> SoundStarting;
  std::function<void(const ScheduleJob& job, bool snoozed, bool started)> SoundStarted;

  // A due job found more than this many minutes after its next run does not run: it moves on
  // as a switched-off job does and is told as missed. 0 runs a job however late.
  int LateMinutes = 0;
  // Told at the end of a pass that skipped jobs for being too late, with those jobs.
  std::function<void(const std::vector<MissedJob>& missed)> JobsMissed;
  // Told each time the timers are set for the table anew (after a pass, a switch on or off,
  // a change to the table), so that whatever else follows the next runs follows them too.
  std::function<void()> TimersSet;

 private:
  JobClock& clock_;
  JobListView& list_;
  JobPlayer& player_;
  NotePopups& notes_;
  JobTimer& timer_;
  SchedulerState state_;
  // RunJob without the write.
  bool RunJobInMemory(ScheduleJob& job);
  // Stops what plays and starts a radio or music job's sound; false when a step failed.
  bool StartSound(const ScheduleJob& job, bool snoozed);
  // The snoozed job sounds again when its snooze is due; the snooze is done either way.
  void RunDueSnooze();
  // When the wall clock has gone back since the last pass, jobs whose next run now lies more
  // than a step ahead come back to their first slot after now; true when one moved.
  bool FollowClockBack();

  DueTimer* due_timer_ = nullptr;
  Snooze* snooze_ = nullptr;
  bool manual_run_ = false;  // RunSelectedJob runs a job: the user's, not the scheduler's
  bool seen_clock_ = false;  // the two clocks as the last pass read them
  DateTime last_wall_ = 0;
  int64_t last_elapsed_ms_ = 0;
};

}  // namespace tw
