#pragma once
// Keeping jobs on time across suspend: when to wake the machine for the next job, which due
// jobs are too late to run, and how the missed ones are told.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Jobs.h"

namespace tw {

// The [Setting] keys of waking and lateness, with their defaults.
struct OnTimeSettings {
  bool wake_from_suspend = true;  // "WakeFromSuspend", 1 on, 0 off
  int wake_before_s = 60;         // "WakeBefore": seconds before a job the machine wakes
  int late_minutes = 0;           // "LateMinutes": 0 runs a job however late
};
// Read from Setting.ini; a missing or bad value keeps its default, a negative one counts as 0.
OnTimeSettings ReadOnTimeSettings(const std::string& ini_path);

// The moment to wake the machine: the earliest NextRun of the enabled jobs less
// wake_before_s seconds; nothing when no job is enabled or waking is off.
std::optional<DateTime> WakeTimeFor(const std::vector<ScheduleJob>& jobs,
                                    const OnTimeSettings& settings);

// The local wall-clock time as seconds since the epoch (the system's time zone).
std::time_t ToEpochSeconds(DateTime value);

// A job due at `due` and found at `now` is too late to run: more than late_minutes after it
// (never when late_minutes is 0 or less).
bool IsTooLate(DateTime due, DateTime now, int late_minutes);

// The title of the notice of missed jobs, in the user's language.
std::u16string MissedJobsTitle();
// Its body: each job's name and the time it was due, one job a line.
std::u16string MissedJobsText(const std::vector<MissedJob>& missed);
// The status line's short form: "錯過的排程：晨曲（2026/12/18 上午 07:00:00）" and how many more.
std::u16string MissedJobsStatus(const std::vector<MissedJob>& missed);

}  // namespace tw
