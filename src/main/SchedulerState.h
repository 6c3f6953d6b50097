#pragma once
// Whether the scheduler runs, kept in one place: what was last asked (on or off), whether its
// timer ticks, and whether a pass or a run holds the table now. The timer and the work mark are
// set only through here, so that no caller switches the scheduler on or off behind another's
// back.
#include <cstdint>

namespace tw {

class JobTimer;

class SchedulerState {
 public:
  explicit SchedulerState(JobTimer& timer) : timer_(timer) {}

  // On: the timer starts at that period. Off: it stops and stays off until switched on again,
  // whatever work ends meanwhile; work under way sees it through SwitchOffs and gives up.
  void SwitchOn(int period_ms);
  void SwitchOff();
  bool WantedOn() const { return wanted_on_; }
  // The timer ticks: switched on, and no work holds it.
  bool Ticking() const;
  // Changes with every switch-off, for work to compare before and after it let messages through.
  uint64_t SwitchOffs() const { return switch_offs_; }

  // A pass or a manual run takes the table; false when other work holds it already. The timer
  // rests while the work goes on.
  bool BeginWork();
  // The work gives the table back.
  void EndWork();
  // After the work: the timer goes on at that period when the scheduler is wanted on.
  void Resume(int period_ms);
  bool Busy() const { return busy_; }

 private:
  JobTimer& timer_;
  bool wanted_on_ = false;
  bool busy_ = false;
  uint64_t switch_offs_ = 0;
};

}  // namespace tw
