#include "main/Scheduler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "core/NextRun.h"
#include "core/OnTime.h"
#include "core/Text.h"
#include "core/Translate.h"
#include "platform/Platform.h"
#include "platform/RunCommand.h"

namespace tw {

bool PlayingStream = false;

Scheduler::Scheduler(JobClock& clock, JobListView& list, JobPlayer& player, NotePopups& notes,
                     JobTimer& timer)
    : StartCommand([this](const std::u16string& line) { return RunCommand(line, &CommandProblem); }),
      PathExists([](const std::u16string& path) { return FileExists(Utf16ToUtf8(path)); }),
      Save([] { return SaveJobs(); }),
      clock_(clock),
      list_(list),
      player_(player),
      notes_(notes),
      timer_(timer),
      state_(timer) {}

void Scheduler::EnableJobTimer(bool on) {
  if (on) {
    state_.SwitchOn(kFirstPeriodMs);
  } else {
    state_.SwitchOff();
  }
  ArmDueTimer();
}

void Scheduler::ArmDueTimer() {
  if (TimersSet) TimersSet();
  if (due_timer_ == nullptr) return;
  due_timer_->Disarm();
  if (!state_.WantedOn() || !state_.Ticking()) return;
  const int64_t now = ToLinearMs(clock_.Now());
  int64_t nearest = INT64_MAX;
  const size_t rows = std::min(Jobs.size(), static_cast<size_t>(std::max(list_.ListCount(), 0)));
  for (size_t i = 0; i < rows; ++i) {
    const ScheduleJob& job = Jobs[i];
    if (!job.Enabled || !std::isfinite(job.NextRun)) continue;
    const int64_t at = ToLinearMs(job.NextRun);
    // A job already due is the next tick's: one that cannot run must not be tried in a loop.
    if (at > now && at < nearest) nearest = at;
  }
  if (snooze_ != nullptr && snooze_->Pending() && std::isfinite(snooze_->Pending()->due)) {
    const int64_t at = ToLinearMs(snooze_->Pending()->due);
    if (at > now && at < nearest) nearest = at;
  }
  if (nearest == INT64_MAX || nearest - now >= timer_.RemainingTime()) return;
  due_timer_->Arm(static_cast<int>(nearest - now) + 1);  // just past the due moment
}

void Scheduler::Pass() {
  if (!state_.BeginWork()) return;
  if (due_timer_ != nullptr) due_timer_->Disarm();
  const uint64_t switched_off = state_.SwitchOffs();

  // Changes made in memory that the file does not have yet; written in one go.
  bool unwritten = FollowClockBack();
  int64_t written_at = clock_.ElapsedMs();
  int64_t input_at = written_at;
  int ran = 0;
  std::vector<MissedJob> missed;
  int64_t nearest = 999;  // minute boundaries to the nearest job
  const int rows = list_.ListCount();
  for (int i = 0; i < rows; ++i) {
    try {
      if (i >= static_cast<int>(Jobs.size())) continue;
      bool due = Jobs[i].NextRun <= clock_.Now();
      if (due && Jobs[i].Enabled && ran > 0 && ProcessEvents &&
          clock_.ElapsedMs() - input_at >= InputEveryMs) {
        // Between two runs the window takes its input, so that a burst of due jobs (after a
        // wake, say) neither freezes it nor keeps an end signal waiting. Not after every run:
        // each time the list is drawn again.
        ProcessEvents();
        input_at = clock_.ElapsedMs();
        if (state_.SwitchOffs() != switched_off) {
          // The editor or the shutdown took the table over, and wrote it.
          list_.SetEnabled(true);
          state_.EndWork();
          if (!missed.empty() && JobsMissed) JobsMissed(missed);
          return;
        }
        if (i >= static_cast<int>(Jobs.size())) continue;
        due = Jobs[i].NextRun <= clock_.Now();
      }
      // A switched-off once job whose time has come is over: it is left alone, and never
      // comes due again.
      if (due && Jobs[i].TimeType == kTimeOnce && !Jobs[i].Enabled) continue;
      if (due && Jobs[i].Enabled && IsTooLate(Jobs[i].NextRun, clock_.Now(), LateMinutes)) {
        // Too late to be of use: it moves on as a switched-off job does (a once job is over),
        // and is told.
        missed.push_back({Jobs[i].Name, Jobs[i].NextRun});
        if (Jobs[i].TimeType == kTimeOnce) Jobs[i].Enabled = false;
        else Jobs[i].NextRun = NextRunAfterNow(Jobs[i], clock_.Now());
        unwritten = true;
      } else if (due && Jobs[i].Enabled) {
        list_.SetEnabled(false);
        list_.SetSelectList(false);
        list_.SelectOnly(i);
        if (RunJobInMemory(Jobs[i])) unwritten = true;
        ++ran;
        // A kill during a long burst runs again at most the jobs of the last moment.
        if (unwritten && clock_.ElapsedMs() - written_at >= kWriteEveryMs) {
          SaveTable();
          unwritten = false;
          written_at = clock_.ElapsedMs();
        }
      } else if (due) {
        // A disabled job only moves on; the table is written by the next change.
        Jobs[i].NextRun = NextRunAfterNow(Jobs[i], clock_.Now());
      }
      if (due) list_.RedrawItem(i);
      const DateTime next = Jobs[i].NextRun;
      if (std::isfinite(next)) {
        const int64_t minutes = MinuteBoundariesBetween(clock_.Now(), next);
        if (minutes < nearest) nearest = minutes;
      }
    } catch (const std::exception&) {
      // One row's failure does not stop the walk.
    }
  }

  // The snoozed job, after the rows: one that came due of itself has run and ended its snooze.
  if (snooze_ != nullptr && snooze_->DueAt(clock_.Now())) RunDueSnooze();
  if (snooze_ != nullptr && snooze_->Pending()) {
    nearest = std::min(nearest, MinuteBoundariesBetween(clock_.Now(), snooze_->Pending()->due));
  }

  // One write for the pass; a table that could not be written is tried again.
  if (unwritten || SavePending) SaveTable();
  if (!missed.empty() && JobsMissed) JobsMissed(missed);

  const int period = nearest < 2 ? kNearPeriodMs : kFarPeriodMs;
  if (ran > 0) {
    list_.SetEnabled(true);
    state_.EndWork();
    if (ProcessEvents) ProcessEvents();
  }
  state_.EndWork();
  state_.Resume(period);
  ArmDueTimer();
}

bool Scheduler::FollowClockBack() {
  const DateTime now = clock_.Now();
  const int64_t elapsed = clock_.ElapsedMs();
  bool moved = false;
  if (seen_clock_) {
    // Where the wall clock would stand had nobody set it.
    const double back = last_wall_ + static_cast<double>(elapsed - last_elapsed_ms_) / 86400000.0 - now;
    if (back > 0) {
      const size_t rows = std::min(Jobs.size(), static_cast<size_t>(std::max(list_.ListCount(), 0)));
      for (size_t i = 0; i < rows; ++i) {
        const DateTime earlier = NextRunAfterClockBack(Jobs[i], now, back);
        if (earlier < Jobs[i].NextRun) {
          Jobs[i].NextRun = earlier;
          list_.RedrawItem(static_cast<int>(i));
          moved = true;
        }
      }
    }
  }
  seen_clock_ = true;
  last_wall_ = now;
  last_elapsed_ms_ = elapsed;
  return moved;
}

bool Scheduler::RunJob(ScheduleJob& job) {
  if (!RunJobInMemory(job)) return false;
  // The job ran: its new times stay in memory even when the file cannot take them (the user
  // is told once), so that it does not run again on every tick.
  SaveTable();
  return true;
}

bool Scheduler::StartSound(const ScheduleJob& job, bool snoozed) {
  if (SoundStarting) SoundStarting(job);
  bool started = player_.StopPlayback();
  if (started) player_.NextStartScheduled(!manual_run_);
  if (started && job.MediaType == kMediaRadio) {
    PlayingStream = true;
    started = player_.StartStream(job.Source);
  } else if (started) {
    PlayingStream = false;
    if (!PathExists(job.Source)) {
      player_.FileMissing(job.Source);
    } else {
      started = player_.StartFile(job.Source);
    }
  }
  if (SoundStarted) SoundStarted(job, snoozed, started);
  return started;
}

void Scheduler::RunDueSnooze() {
  const int index = snooze_->JobIndex(Jobs);
  snooze_->Clear();
  // Gone, edited or switched off since: nothing sounds. Its times stay as they are.
  if (index < 0) return;
  // Its row is the selected one, as after any run, so that continuous play follows it.
  if (index < list_.ListCount()) list_.SelectOnly(index);
  StartSound(Jobs[static_cast<size_t>(index)], true);
}

bool Scheduler::RunJobInMemory(ScheduleJob& job) {
  std::u16string problem;
  switch (job.MediaType) {
    case kMediaRadio:
    case kMediaMusic:
      if (!StartSound(job, false)) return false;
      if (snooze_ != nullptr) snooze_->JobRan(job);
      break;
    case kMediaApplication:
      // A program that does not start is told; the job moves on all the same.
      CommandProblem.clear();
      if (!StartCommand(job.Source)) {
        problem = TW_TR("tw::Scheduler", "無法執行應用程式：") + (CommandProblem.empty() ? job.Source : CommandProblem);
      }
      break;
    case kMediaNote:
      if (!notes_.ShowNote(job.Name, job.Source, FormatShownDate(clock_.Now()))) return false;
      break;
    default:
      break;
  }
  job.LastRun = clock_.Now();
  if (job.TimeType == kTimeOnce) {
    job.Enabled = false;  // done; its next run stays the time it ran for
  } else {
    job.NextRun = NextRunAfterNow(job, clock_.Now());
  }
  if (JobRan) JobRan(job, problem);
  return true;
}

bool Scheduler::SaveTable() {
  SavePending = !Save();
  return !SavePending;
}

void Scheduler::RunSelectedJob() {
  if (state_.Busy()) {
    if (ProcessEvents) ProcessEvents();
    return;
  }
  if (list_.ListCount() <= 0 || list_.SelCount() <= 0) return;
  state_.BeginWork();
  list_.SetEnabled(false);
  const int row = list_.NextSelected(-1);
  if (row >= 0 && row < static_cast<int>(Jobs.size())) {
    manual_run_ = true;
    RunJob(Jobs[row]);
    manual_run_ = false;
  }
  const int again = list_.NextSelected(-1);
  if (again >= 0) list_.RedrawItem(again);
  state_.EndWork();
  list_.SetEnabled(true);
  if (state_.WantedOn()) EnableJobTimer(true);
}

}  // namespace tw
