#include "core/NextRun.h"

#include <algorithm>
#include <cstdint>

namespace tw {

namespace {

constexpr int64_t kMsPerMinute = 60000;
constexpr int64_t kMsPerHour = 3600000;
constexpr int64_t kMsPerDay = 86400000;

// One interval on the millisecond line. AddMinutes, AddHours and AddDays all move on that
// line, so k intervals at once land exactly where k single steps land.
int64_t StepMs(const ScheduleJob& job) {
  if (job.Interval >= 1) {
    switch (job.TimeType) {
      case kTimeMinutes: return job.Interval * kMsPerMinute;
      case kTimeHours: return job.Interval * kMsPerHour;
      case kTimeDays: return job.Interval * kMsPerDay;
      default: break;
    }
  }
  return kMsPerDay;
}

DateTime AddStep(DateTime value, const ScheduleJob& job) {
  if (job.Interval >= 1) {
    switch (job.TimeType) {
      case kTimeMinutes: return AddMinutes(value, job.Interval);
      case kTimeHours: return AddHours(value, job.Interval);
      case kTimeDays: return AddDays(value, job.Interval);
      default: break;
    }
  }
  return AddDays(value, 1);
}

// The first value of the series that is not before now (after_now false) or after now
// (after_now true). Values are compared as the stored doubles are compared everywhere else.
DateTime NextRun(const ScheduleJob& job, DateTime now, bool after_now) {
  const auto reached = [&](DateTime v) { return after_now ? !(v <= now) : !(v < now); };
  DateTime next = job.NextRun;
  if (reached(next)) return next;

  if (!(now >= 0.0)) {
    // A clock before 30 December 1899: the stored doubles of earlier days do not grow with
    // time inside a day, so only the plain walk gives the same answer.
    while (!reached(next)) next = AddStep(next, job);
    return next;
  }

  // From 30 December 1899 on the doubles grow with time, and every earlier value is negative,
  // so "reached" turns true once and stays true along the series: count the whole intervals
  // up to now, then settle the last one by the same comparison the walk makes.
  const int64_t step = StepMs(job);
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
  return Capped(NextRun(job, now, false));
}

DateTime NextRunAfterNow(const ScheduleJob& job, DateTime now) {
  return Capped(NextRun(job, now, true));
}

DateTime NextRunAfterClockBack(const ScheduleJob& job, DateTime now, double back) {
  if (job.Interval < 1 || job.TimeType < kTimeMinutes || job.TimeType > kTimeDays) return job.NextRun;
  if (!(back > 0) || !(job.NextRun > now) || !(now >= 0.0)) return job.NextRun;
  const int64_t step = StepMs(job);
  const int64_t next = ToLinearMs(job.NextRun);
  const int64_t room = std::min(next - ToLinearMs(now) - 1, static_cast<int64_t>(back * kMsPerDay));
  if (room < step) return job.NextRun;
  return FromLinearMs(next - room / step * step);
}

DateTime NextRunNotBeforeNow(const ScheduleJob& job) { return NextRunNotBeforeNow(job, Now()); }

DateTime NextRunAfterNow(const ScheduleJob& job) { return NextRunAfterNow(job, Now()); }

}  // namespace tw
