/*
 * Turns the job table into one wake time and keeps armed_ in step with the alarm: set when Arm
 * succeeds, emptied otherwise.
 */
#include "main/WakeKeeper.h"

namespace tw {

void WakeKeeper::Follow(const std::vector<ScheduleJob>& jobs) {
  const std::optional<DateTime> wake = WakeTimeFor(jobs, settings_);
  if (!wake) {
    if (armed_) alarm_.Disarm();
    armed_.reset();
    return;
  }
  const std::time_t at = ToEpochSeconds(*wake);
  if (alarm_.Arm(at)) {
    armed_ = at;
    return;
  }
  armed_.reset();
  // told_ is set only when a callback is there, so an earlier failure does not use up the one
  // message.
  if (!told_ && Unavailable) {
    told_ = true;
    Unavailable(unavailable_text_);
  }
}

}  // namespace tw
