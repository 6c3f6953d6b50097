#pragma once
// The next-run rule: a job repeats along a series of slots counted from its NextRun, and the
// result is the first slot that is not before now (NextRunNotBeforeNow) or that is after now
// (NextRunAfterNow); a NextRun that already qualifies comes back unchanged.
//
// - Minutes, hours, days, weeks (TimeType 0 to 3): NextRun, NextRun + 1 interval, NextRun +
//   2 intervals, ... Minutes and hours are elapsed time, days and weeks (7 × Interval days)
//   are calendar days with the time of day kept.
// - Days of the week (TimeType 4): every chosen day (Interval is the mask, bit 0 Sunday ...
//   bit 6 Saturday) at the time of day of NextRun, from NextRun on. A NextRun on a day that
//   is not chosen moves to the next chosen day at the same time.
// - Once (TimeType 5): NextRun itself, whatever it is; the job never moves.
//
// A job whose TimeType is none of these, whose Interval is below 1, or whose mask of days is
// outside 1 ... 127, moves by one day, so that it comes due at most once a day. A series that
// passes the last second the date text can hold stops there.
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
// The series runs both ways here: NextRun + k steps for any whole k (TimeType 0 to 3), every
// chosen day at the time of day of NextRun (TimeType 4). `back` is taken to the millisecond.
// The result is never later than NextRun, and never at or before now unless NextRun itself
// is (a job that is due stays due).
DateTime NextRunAfterClockBack(const ScheduleJob& job, DateTime now, double back);

}  // namespace tw
