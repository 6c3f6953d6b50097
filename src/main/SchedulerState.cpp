/*
 * Keeps the wish to run apart from the timer itself: BeginWork stops the timer but leaves
 * wanted_on_ alone, so a Resume after EndWork restarts it only if the scheduler is still wanted
 * on.
 */
#include "SchedulerState.h"

#include "main/Scheduler.h"

namespace tw {

void SchedulerState::SwitchOn(int period_ms) {
  wanted_on_ = true;
  timer_.SetPeriod(period_ms);
  timer_.SetActive(true);
}

void SchedulerState::SwitchOff() {
  wanted_on_ = false;
  timer_.SetActive(false);
  ++switch_offs_;
}

bool SchedulerState::Ticking() const { return timer_.IsActive(); }

bool SchedulerState::BeginWork() {
  if (busy_) return false;
  busy_ = true;
  timer_.SetActive(false);
  return true;
}

void SchedulerState::EndWork() { busy_ = false; }

void SchedulerState::Resume(int period_ms) {
  if (!wanted_on_) return;
  timer_.SetPeriod(period_ms);
  timer_.SetActive(true);
}

}  // namespace tw
