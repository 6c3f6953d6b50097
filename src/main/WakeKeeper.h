#pragma once
// Keeps the wake alarm on the earliest enabled job: the main window calls Follow after every
// pass, every change to the table, every clock jump and every change of the switch.
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Jobs.h"
#include "core/OnTime.h"
#include "platform/WakeAlarm.h"

namespace tw {

class WakeKeeper {
 public:
  // `unavailable_text` is what the user is told when the alarm cannot be set.
  WakeKeeper(WakeAlarm& alarm, std::u16string unavailable_text)
      : alarm_(alarm), unavailable_text_(std::move(unavailable_text)) {}

  void SetSettings(const OnTimeSettings& settings) { settings_ = settings; }
  const OnTimeSettings& Settings() const { return settings_; }

  // Arms the alarm for the table as it is now, or disarms it when there is nothing to wake for.
  void Follow(const std::vector<ScheduleJob>& jobs);

  // The moment the alarm is set for; nothing while it is off.
  std::optional<std::time_t> Armed() const { return armed_; }

  // Told once, the first time an alarm was wanted and could not be set.
  std::function<void(const std::u16string& text)> Unavailable;

 private:
  WakeAlarm& alarm_;
  std::u16string unavailable_text_;
  OnTimeSettings settings_;
  std::optional<std::time_t> armed_;
  bool told_ = false;
};

}  // namespace tw
