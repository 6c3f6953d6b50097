#include "core/NextRun.h"

#include <gtest/gtest.h>

#include <random>

namespace tw {
namespace {

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateFromFields({y, mo, d, h, mi, s, 0}).value();
}

ScheduleJob Every(int32_t time_type, int32_t interval, DateTime next) {
  ScheduleJob job;
  job.TimeType = time_type;
  job.Interval = interval;
  job.NextRun = next;
  return job;
}

// The rule one interval at a time, as it is written down; a job without a valid unit or
// interval moves by one day.
DateTime Stepped(const ScheduleJob& job, DateTime now, bool after_now) {
  DateTime next = job.NextRun;
  const bool valid = job.Interval >= 1 && job.TimeType >= 0 && job.TimeType <= 2;
  while (after_now ? next <= now : next < now) {
    if (!valid) next = AddDays(next, 1);
    else if (job.TimeType == 0) next = AddMinutes(next, job.Interval);
    else if (job.TimeType == 1) next = AddHours(next, job.Interval);
    else next = AddDays(next, job.Interval);
  }
  return next;
}

TEST(NextRun, CasesOfTheRule) {
  const DateTime today = At(2026, 5, 20);
  struct Case {
    const char* what;
    ScheduleJob job;
    DateTime now;
    DateTime not_before, after;
  };
  const Case cases[] = {
      {"45 minutes past, every 30", Every(0, 30, At(2026, 5, 20, 10)), At(2026, 5, 20, 10, 45),
       At(2026, 5, 20, 11), At(2026, 5, 20, 11)},
      {"exactly now", Every(0, 30, At(2026, 5, 20, 10)), At(2026, 5, 20, 10),
       At(2026, 5, 20, 10), At(2026, 5, 20, 10, 30)},
      {"daily, a minute before its time", Every(2, 1, At(2026, 5, 17, 8)), today + 7.0 / 24 +
       59.0 / 1440, At(2026, 5, 20, 8), At(2026, 5, 20, 8)},
      {"daily, at its time", Every(2, 1, At(2026, 5, 17, 8)), At(2026, 5, 20, 8),
       At(2026, 5, 20, 8), At(2026, 5, 21, 8)},
      {"future, minutes", Every(0, 1, At(2026, 5, 21)), At(2026, 5, 20, 23, 59, 59),
       At(2026, 5, 21), At(2026, 5, 21)},
      {"future, days", Every(2, 400, At(2030, 1, 1)), today, At(2030, 1, 1), At(2030, 1, 1)},
      {"2 hours across midnight", Every(1, 2, At(2026, 5, 19, 23, 30)), At(2026, 5, 20, 2),
       At(2026, 5, 20, 3, 30), At(2026, 5, 20, 3, 30)},
      {"2 hours, just past 01:30", Every(1, 2, At(2026, 5, 19, 23, 30)),
       At(2026, 5, 20, 1, 30, 1), At(2026, 5, 20, 3, 30), At(2026, 5, 20, 3, 30)},
      {"days keep the time of day over a leap day", Every(2, 7, At(2024, 2, 26, 6, 15)),
       At(2024, 3, 1), At(2024, 3, 4, 6, 15), At(2024, 3, 4, 6, 15)},
      {"a year of one-minute steps", Every(0, 1, At(2025, 5, 20, 10, 0, 30)),
       At(2026, 5, 20, 10, 0, 30), At(2026, 5, 20, 10, 0, 30), At(2026, 5, 20, 10, 1, 30)},
      // No valid unit or interval: one day at a time.
      {"unit 3", Every(3, 5, At(2026, 5, 18, 9)), At(2026, 5, 20, 12), At(2026, 5, 21, 9),
       At(2026, 5, 21, 9)},
      {"unit -1", Every(-1, 1, At(2026, 5, 20, 9)), At(2026, 5, 20, 9), At(2026, 5, 20, 9),
       At(2026, 5, 21, 9)},
      {"interval 0", Every(0, 0, At(2026, 5, 10, 9)), At(2026, 5, 20, 12), At(2026, 5, 21, 9),
       At(2026, 5, 21, 9)},
      {"interval -30", Every(1, -30, At(2026, 5, 19, 13)), At(2026, 5, 20, 12),
       At(2026, 5, 20, 13), At(2026, 5, 20, 13)},
      {"invalid but in the future", Every(9, 0, At(2026, 6, 1)), today, At(2026, 6, 1),
       At(2026, 6, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FieldsFromDate(NextRunNotBeforeNow(c.job, c.now)), FieldsFromDate(c.not_before));
    EXPECT_EQ(FieldsFromDate(NextRunAfterNow(c.job, c.now)), FieldsFromDate(c.after));
    EXPECT_EQ(NextRunNotBeforeNow(c.job, c.now), Stepped(c.job, c.now, false));
    EXPECT_EQ(NextRunAfterNow(c.job, c.now), Stepped(c.job, c.now, true));
  }
}

TEST(NextRun, TheJobIsNotChangedAndTheClockIsRead) {
  const DateTime past = At(2001, 1, 1, 12);
  const ScheduleJob job = Every(0, 15, past);
  const DateTime before = Now();
  const DateTime next = NextRunAfterNow(job);
  EXPECT_EQ(job.NextRun, past);
  EXPECT_GT(next, before);
  EXPECT_LE(next, AddMinutes(Now(), 15));
  EXPECT_GE(NextRunNotBeforeNow(job), before);
}

TEST(NextRun, CountingEqualsSteppingForManyRandomJobs) {
  std::mt19937_64 rng(20260520);
  const DateTime base = At(2026, 5, 20);
  std::uniform_int_distribution<int> unit(-1, 3);
  std::uniform_int_distribution<int> small_interval(-2, 90);
  std::uniform_int_distribution<int> big_interval(1, 5000);
  std::uniform_int_distribution<int64_t> offset_ms(-20LL * 86400000, 5LL * 86400000);
  std::uniform_int_distribution<int64_t> far_offset_ms(-3000LL * 86400000, 0);
  std::uniform_int_distribution<int> pick(0, 9);
  for (int i = 0; i < 3000; ++i) {
    const int time_type = unit(rng);
    const int interval = pick(rng) == 0 ? big_interval(rng) : small_interval(rng);
    // Next runs on whole seconds as the file gives them, and some with odd milliseconds or
    // a fraction of a day no millisecond matches, as a plain day number can.
    // Day steps also from years back.
    const int64_t offset = time_type == 2 && pick(rng) < 5 ? far_offset_ms(rng) : offset_ms(rng);
    DateTime next = FromLinearMs(ToLinearMs(base) + offset / 1000 * 1000);
    if (pick(rng) == 0) next = FromLinearMs(ToLinearMs(next) + 7);
    if (pick(rng) == 0) next += 1e-9;
    DateTime now = FromLinearMs(ToLinearMs(base) + offset_ms(rng) / 1000 * 1000 + pick(rng));
    // Now often exactly on a step of the series.
    if (pick(rng) < 3 && interval >= 1 && time_type == 0) {
      now = AddMinutes(next, static_cast<int64_t>(interval) * (pick(rng) + 1));
    }
    if (pick(rng) == 0) now = next;
    const ScheduleJob job = Every(time_type, interval, next);
    ASSERT_EQ(NextRunNotBeforeNow(job, now), Stepped(job, now, false))
        << "unit " << time_type << " interval " << interval << " next " << next << " now "
        << now;
    ASSERT_EQ(NextRunAfterNow(job, now), Stepped(job, now, true))
        << "unit " << time_type << " interval " << interval << " next " << next << " now "
        << now;
  }
}

TEST(NextRun, ASeriesPastTheYear9999StopsAtItsLastSecond) {
  // A hand-edited interval of 12747086 days from 1 January 1900.
  ScheduleJob job;
  job.TimeType = kTimeDays;
  job.Interval = 12747086;
  job.NextRun = 2.0;
  const DateTime now = DateFromFields({2026, 12, 18, 12, 0, 0, 0}).value();
  EXPECT_DOUBLE_EQ(NextRunNotBeforeNow(job, now), kMaxDateTime);
  EXPECT_DOUBLE_EQ(NextRunAfterNow(job, now), kMaxDateTime);
  job.Interval = 1;
  EXPECT_LT(NextRunAfterNow(job, now), kMaxDateTime);
}

TEST(NextRun, DatesBeforeTheEpoch) {
  // Before 30 December 1899 the stored number of a later time of the same day is smaller;
  // the counting must still give what the walk gives.
  const ScheduleJob job = Every(1, 5, At(1899, 12, 20, 1));
  const DateTime times[] = {At(1899, 12, 28, 3), At(1899, 12, 29, 22), At(1899, 12, 30, 4),
                            At(1900, 1, 2, 0, 30)};
  for (const DateTime now : times) {
    EXPECT_EQ(NextRunNotBeforeNow(job, now), Stepped(job, now, false)) << now;
    EXPECT_EQ(NextRunAfterNow(job, now), Stepped(job, now, true)) << now;
  }
  EXPECT_EQ(NextRunAfterNow(Every(2, 1, At(100, 1, 1, 10)), At(2026, 5, 20, 9)),
            At(2026, 5, 20, 10));
}

}  // namespace
}  // namespace tw
