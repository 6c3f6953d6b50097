/*
 * Works out when to wake the machine for the next job, whether a due job has become too late, and
 * how the missed jobs are told. The settings read from the ini file feed the wake time; the
 * lateness test takes its limit as a plain number. Moments are turned into whole milliseconds
 * before they are shifted or compared, so seconds and minutes are exact integers there.
 */
#include "core/OnTime.h"

#include <algorithm>
#include <cmath>

#include "core/Settings.h"
#include "core/Text.h"
#include "core/Translate.h"

namespace tw {

OnTimeSettings ReadOnTimeSettings(const std::string& ini_path) {
  OnTimeSettings s;
  // Only 1 switches waking on: 2 or -1 switch it off, while an unreadable value leaves the
  // default.
  if (const auto v = ReadSettingInt(u"WakeFromSuspend", ini_path)) s.wake_from_suspend = *v == 1;
  if (const auto v = ReadSettingInt(u"WakeBefore", ini_path)) s.wake_before_s = std::max(*v, 0);
  if (const auto v = ReadSettingInt(u"LateMinutes", ini_path)) s.late_minutes = std::max(*v, 0);
  return s;
}

std::optional<DateTime> WakeTimeFor(const std::vector<ScheduleJob>& jobs,
                                    const OnTimeSettings& settings) {
  if (!settings.wake_from_suspend) return std::nullopt;
  std::optional<DateTime> earliest;
  for (const ScheduleJob& job : jobs) {
    // A NaN must not get in: taken first, it would make each later "<" false and stay the
    // earliest.
    if (job.Deleted || !job.Enabled || !std::isfinite(job.NextRun)) continue;
    if (!earliest || job.NextRun < *earliest) earliest = job.NextRun;
  }
  if (!earliest) return std::nullopt;
  // Widened before the multiplication, as a 32-bit product would overflow above 2147483 seconds.
  // The result can already be past when the job is nearer than the lead time.
  return FromLinearMs(ToLinearMs(*earliest) - int64_t{settings.wake_before_s} * 1000);
}

std::time_t ToEpochSeconds(DateTime value) {
  const DateFields f = FieldsFromDate(value);
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so December 2026 is 126 and 11.
  tm.tm_year = f.year - 1900;
  tm.tm_mon = f.month - 1;
  tm.tm_mday = f.day;
  tm.tm_hour = f.hour;
  tm.tm_min = f.minute;
  tm.tm_sec = f.second;
  tm.tm_isdst = -1;  // as the zone has it on that day
  return std::mktime(&tm);
}

bool IsTooLate(DateTime due, DateTime now, int late_minutes) {
  if (late_minutes <= 0 || !std::isfinite(due)) return false;
  // Strictly more: with a limit of 5, a job 300000 ms late still runs and one 300001 ms late does
  // not.
  return ToLinearMs(now) - ToLinearMs(due) > int64_t{late_minutes} * 60000;
}

std::u16string MissedJobsTitle() { return TW_TR("tw::OnTime", "錯過的排程"); }

std::u16string MissedJobsText(const std::vector<MissedJob>& missed) {
  std::u16string text;
  for (const MissedJob& job : missed) {
    if (!text.empty()) text += u'\n';
    text += job.name + u"　" + FormatShownDate(job.due);
  }
  return text;
}

std::u16string MissedJobsStatus(const std::vector<MissedJob>& missed) {
  if (missed.empty()) return {};
  const std::u16string first = Arg(TW_TR("tw::OnTime", "%1：%2（%3）"),
                                   {MissedJobsTitle(), missed.front().name, FormatShownDate(missed.front().due)});
  if (missed.size() == 1) return first;
  const int count = static_cast<int>(missed.size());
  // The count includes the first job. %n is filled here and %1 only afterwards, so a "%n" inside a
  // job's name stays as it is.
  const std::u16string more = TW_TR_N("tw::OnTime", "%1等 %n 項", nullptr, count);
  return Arg(more, {first});
}

}  // namespace tw
