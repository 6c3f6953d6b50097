#include "core/NextRun.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace tw {

namespace {

constexpr int64_t kMsPerMinute = 60000;
constexpr int64_t kMsPerHour = 3600000;
constexpr int64_t kMsPerDay = 86400000;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The mask of chosen days of a days-of-the-week job; empty when the job is not one or its
// mask is broken.
std::optional<int32_t> ChosenDays(const ScheduleJob& job) {
  if (job.TimeType != kTimeWeekdays || job.Interval < 1 || job.Interval > kWeekdaysAll) {
    return std::nullopt;
  }
  return job.Interval;
}

// Whether a day of the millisecond line (0 = 30 December 1899, a Saturday) is chosen.
bool IsChosen(int32_t mask, int64_t day) {
  const int64_t weekday = day + 6 - 7 * FloorDiv(day + 6, 7);  // 0 Sunday ... 6 Saturday
  return (mask >> weekday & 1) != 0;
}

// One step of a series of equal steps on the millisecond line; empty for a job that has no
// such series (days of the week, once, or broken). AddMinutes, AddHours and AddDays all move
// on that line, so k steps at once land exactly where k single steps land.
std::optional<int64_t> SeriesStepMs(const ScheduleJob& job) {
  if (job.Interval < 1) return std::nullopt;
  switch (job.TimeType) {
    case kTimeMinutes: return job.Interval * kMsPerMinute;
    case kTimeHours: return job.Interval * kMsPerHour;
    case kTimeDays: return job.Interval * kMsPerDay;
    case kTimeWeeks: return job.Interval * (7 * kMsPerDay);
    default: return std::nullopt;
  }
}

// The step of the forward rule: a broken job moves by one day.
int64_t StepMs(const ScheduleJob& job) { return SeriesStepMs(job).value_or(kMsPerDay); }

DateTime Later(DateTime value, int64_t ms) { return FromLinearMs(ToLinearMs(value) + ms); }

// The first slot at the time of day of NextRun on a chosen day, from NextRun on, that has
// reached now.
template <typename Reached>
DateTime NextChosenDay(const ScheduleJob& job, int32_t mask, DateTime now, Reached reached) {
  const int64_t start = ToLinearMs(job.NextRun);
  const int64_t first_day = FloorDiv(start, kMsPerDay);
  if (IsChosen(mask, first_day) && reached(job.NextRun)) return job.NextRun;
  const int64_t time_of_day = start - first_day * kMsPerDay;
  const auto slot = [&](int64_t day) { return FromLinearMs(day * kMsPerDay + time_of_day); };
  int64_t day = first_day + 1;
  if (now >= 0.0) {
    // From 30 December 1899 on every slot of a day before now's is before now (see NextRun
    // below), so the search starts a day before now's day and ends within the week.
    day = std::max(day, FloorDiv(ToLinearMs(now), kMsPerDay) - 1);
  }
  while (!(IsChosen(mask, day) && reached(slot(day)))) ++day;
  return slot(day);
}

// The first value of the series that is not before now (after_now false) or after now
// (after_now true). Values are compared as the stored doubles are compared everywhere else.
DateTime NextRun(const ScheduleJob& job, DateTime now, bool after_now) {
  const auto reached = [&](DateTime v) { return after_now ? !(v <= now) : !(v < now); };
  if (const auto mask = ChosenDays(job)) return NextChosenDay(job, *mask, now, reached);

  DateTime next = job.NextRun;
  if (reached(next)) return next;

  const int64_t step = StepMs(job);
  if (!(now >= 0.0)) {
    // A clock before 30 December 1899: the stored doubles of earlier days do not grow with
    // time inside a day, so only the plain walk gives the same answer.
    while (!reached(next)) next = Later(next, step);
    return next;
  }

  // From 30 December 1899 on the doubles grow with time, and every earlier value is negative,
  // so "reached" turns true once and stays true along the series: count the whole intervals
  // up to now, then settle the last one by the same comparison the walk makes.
  const int64_t start = ToLinearMs(next);
  const int64_t target = ToLinearMs(now);
  const auto at = [&](int64_t k) { return FromLinearMs(start + k * step); };
  int64_t k = target > start ? (target - start + step - 1) / step : 1;
  if (k > 1) --k;
  while (!reached(at(k))) ++k;
  while (k > 1 && reached(at(k - 1))) --k;
  return at(k);
}

// A series that passes the last second the date text can hold stops there, so that the job
// is written and read back instead of leaving the table.
DateTime Capped(DateTime value) { return value > kMaxDateTime ? kMaxDateTime : value; }

}  // namespace

DateTime NextRunNotBeforeNow(const ScheduleJob& job, DateTime now) {
  if (job.TimeType == kTimeOnce) return job.NextRun;
  return Capped(NextRun(job, now, false));
}

DateTime NextRunAfterNow(const ScheduleJob& job, DateTime now) {
  if (job.TimeType == kTimeOnce) return job.NextRun;
  return Capped(NextRun(job, now, true));
}

DateTime NextRunNotBeforeNow(const ScheduleJob& job) { return NextRunNotBeforeNow(job, Now()); }

DateTime NextRunAfterNow(const ScheduleJob& job) { return NextRunAfterNow(job, Now()); }

DateTime NextRunAfterClockBack(const ScheduleJob& job, DateTime now, double back) {
  const DateTime next = job.NextRun;
  // More than the whole range of dates is as far back as it goes.
  constexpr double kLongest = 4.0e6;
  if (!(back > 0.0) || !std::isfinite(next) || !std::isfinite(now)) return next;
  const int64_t back_ms = std::llround(std::min(back, kLongest) * kMsPerDay);
  const int64_t start = ToLinearMs(next);
  // The earliest moment a slot may take: after now, and no further back than the clock went.
  const int64_t lowest = std::max(start - back_ms, ToLinearMs(now) + 1);
  if (lowest >= start) return next;

  if (const auto mask = ChosenDays(job)) {
    const int64_t time_of_day = start - FloorDiv(start, kMsPerDay) * kMsPerDay;
    // The first day whose slot is not before lowest; a chosen one comes within the week.
    for (int64_t day = -FloorDiv(time_of_day - lowest, kMsPerDay);; ++day) {
      const int64_t at = day * kMsPerDay + time_of_day;
      if (at >= start) return next;
      if (IsChosen(*mask, day)) return FromLinearMs(at);
    }
  }
  const auto step = SeriesStepMs(job);
  if (!step) return next;  // once, or broken
  const int64_t steps = (start - lowest) / *step;  // whole steps back that stay at lowest or later
  return steps == 0 ? next : FromLinearMs(start - steps * *step);
}

}  // namespace tw
