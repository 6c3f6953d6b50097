#pragma once
// The next-run rule: a job repeats every Interval units of TimeType counted from its NextRun.
// The result is the first value of NextRun, NextRun + 1 interval, NextRun + 2 intervals, ...
// that is not before now (NextRunNotBeforeNow) or that is after now (NextRunAfterNow); a
// NextRun that already qualifies comes back unchanged. Minutes and hours are elapsed time,
// days are calendar days with the time of day kept.
//
// A job whose TimeType is not minutes, hours or days, or whose Interval is below 1, moves by
// one day, so that it comes due at most once a day.
#include "core/DateTime.h"
#include "core/Jobs.h"

namespace tw {

// Read the clock once.
DateTime NextRunNotBeforeNow(const ScheduleJob& job);
DateTime NextRunAfterNow(const ScheduleJob& job);

// The same against a given now.
DateTime NextRunNotBeforeNow(const ScheduleJob& job, DateTime now);
DateTime NextRunAfterNow(const ScheduleJob& job, DateTime now);

// The clock has gone back by `back` (a date-time difference in days, > 0). The job's NextRun
// moved back by whole steps of its own series to the earliest slot that is after now and not
// earlier than NextRun - back; NextRun itself when no slot of the series is earlier than
// NextRun and still after now, for TimeType 5, and for a broken job.
DateTime NextRunAfterClockBack(const ScheduleJob& job, DateTime now, double back);

}  // namespace tw
