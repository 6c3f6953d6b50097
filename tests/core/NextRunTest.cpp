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

// Sunday 0 ... Saturday 6, from the calendar date alone (Sakamoto's method).
int Weekday(DateTime value) {
  const DateFields f = FieldsFromDate(value);
  static const int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const int y = f.year - (f.month < 3 ? 1 : 0);
  return (y + y / 4 - y / 100 + y / 400 + kMonthOffsets[f.month - 1] + f.day) % 7;
}

// The rule one step at a time, as it is written down: minutes, hours, days and weeks by their
// interval; chosen days of the week one day at a time until a chosen day has come; a once job
// not at all; a job without a valid unit, interval or mask one day at a time. A series past
// the year 9999 stops at its last second.
DateTime Stepped(const ScheduleJob& job, DateTime now, bool after_now) {
  if (job.TimeType == 5) return job.NextRun;
  const bool days_of_week = job.TimeType == 4 && job.Interval >= 1 && job.Interval <= 127;
  const bool valid = job.Interval >= 1 && job.TimeType >= 0 && job.TimeType <= 3;
  const auto chosen = [&](DateTime v) {
    return !days_of_week || (job.Interval & (1 << Weekday(v))) != 0;
  };
  DateTime next = job.NextRun;
  while ((after_now ? next <= now : next < now) || !chosen(next)) {
    if (!valid) next = AddDays(next, 1);
    else if (job.TimeType == 0) next = AddMinutes(next, job.Interval);
    else if (job.TimeType == 1) next = AddHours(next, job.Interval);
    else if (job.TimeType == 2) next = AddDays(next, job.Interval);
    else next = AddDays(next, 7LL * job.Interval);
  }
  return next > kMaxDateTime ? kMaxDateTime : next;
}

// A job, a now and what each variant gives, which the walk gives too.
struct RuleCase {
  const char* what;
  ScheduleJob job;
  DateTime now;
  DateTime not_before, after;
};

template <size_t N>
void ExpectRule(const RuleCase (&cases)[N]) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FieldsFromDate(NextRunNotBeforeNow(c.job, c.now)), FieldsFromDate(c.not_before));
    EXPECT_EQ(FieldsFromDate(NextRunAfterNow(c.job, c.now)), FieldsFromDate(c.after));
    EXPECT_EQ(NextRunNotBeforeNow(c.job, c.now), Stepped(c.job, c.now, false));
    EXPECT_EQ(NextRunAfterNow(c.job, c.now), Stepped(c.job, c.now, true));
  }
}

TEST(NextRun, CasesOfTheRule) {
  const DateTime today = At(2026, 5, 20);
  const RuleCase cases[] = {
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
      {"unit 6", Every(6, 5, At(2026, 5, 18, 9)), At(2026, 5, 20, 12), At(2026, 5, 21, 9),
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
  ExpectRule(cases);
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
  // Minutes, hours, days, and two units that are none of the program's.
  const int units[] = {-1, 0, 1, 2, 6};
  std::uniform_int_distribution<size_t> unit(0, std::size(units) - 1);
  std::uniform_int_distribution<int> small_interval(-2, 90);
  std::uniform_int_distribution<int> big_interval(1, 5000);
  std::uniform_int_distribution<int64_t> offset_ms(-20LL * 86400000, 5LL * 86400000);
  std::uniform_int_distribution<int64_t> far_offset_ms(-3000LL * 86400000, 0);
  std::uniform_int_distribution<int> pick(0, 9);
  for (int i = 0; i < 3000; ++i) {
    const int time_type = units[unit(rng)];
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

TEST(NextRun, CasesOfWeeksDaysOfTheWeekAndOnce) {
  // 18 December 2026 is a Friday.
  const RuleCase cases[] = {
      {"two weeks, ten days past", Every(3, 2, At(2026, 12, 18, 7)), At(2026, 12, 28, 12),
       At(2027, 1, 1, 7), At(2027, 1, 1, 7)},
      {"weekly, exactly now", Every(3, 1, At(2026, 12, 18, 7)), At(2026, 12, 25, 7),
       At(2026, 12, 25, 7), At(2027, 1, 1, 7)},
      {"weekly from 29 February, a year back", Every(3, 1, At(2024, 2, 29, 6, 30)),
       At(2025, 3, 1, 12), At(2025, 3, 6, 6, 30), At(2025, 3, 6, 6, 30)},
      {"weekly, in the future", Every(3, 3, At(2027, 2, 1, 8)), At(2026, 12, 18),
       At(2027, 2, 1, 8), At(2027, 2, 1, 8)},
      {"weeks, interval 0: a day at a time", Every(3, 0, At(2026, 12, 18, 7)),
       At(2026, 12, 20, 12), At(2026, 12, 21, 7), At(2026, 12, 21, 7)},
      {"weekdays, run on a Friday", Every(4, 62, At(2026, 12, 18, 7)), At(2026, 12, 18, 7, 0, 1),
       At(2026, 12, 21, 7), At(2026, 12, 21, 7)},
      {"weekdays, exactly now", Every(4, 62, At(2026, 12, 18, 7)), At(2026, 12, 18, 7),
       At(2026, 12, 18, 7), At(2026, 12, 21, 7)},
      {"weekdays, in the future on a chosen day", Every(4, 62, At(2026, 12, 21, 7)),
       At(2026, 12, 18, 8), At(2026, 12, 21, 7), At(2026, 12, 21, 7)},
      {"weekdays, in the future on a Saturday", Every(4, 62, At(2026, 12, 19, 7)),
       At(2026, 12, 18, 8), At(2026, 12, 21, 7), At(2026, 12, 21, 7)},
      {"Monday, Wednesday, Friday, a year back", Every(4, 2 | 8 | 32, At(2025, 12, 1, 6, 15)),
       At(2026, 12, 16, 6, 15, 1), At(2026, 12, 18, 6, 15), At(2026, 12, 18, 6, 15)},
      {"weekend, across the year end", Every(4, 65, At(2026, 12, 27, 9)), At(2026, 12, 28),
       At(2027, 1, 2, 9), At(2027, 1, 2, 9)},
      {"Sundays at 23:59, across 29 February", Every(4, 1, At(2024, 2, 25, 23, 59)),
       At(2024, 2, 26), At(2024, 3, 3, 23, 59), At(2024, 3, 3, 23, 59)},
      {"every day", Every(4, 127, At(2026, 12, 1, 22)), At(2026, 12, 18, 22),
       At(2026, 12, 18, 22), At(2026, 12, 19, 22)},
      {"mask 0: a day at a time", Every(4, 0, At(2026, 12, 18, 7)), At(2026, 12, 19, 12),
       At(2026, 12, 20, 7), At(2026, 12, 20, 7)},
      {"mask 200: a day at a time", Every(4, 200, At(2026, 12, 18, 7)), At(2026, 12, 19, 12),
       At(2026, 12, 20, 7), At(2026, 12, 20, 7)},
      {"once, long past", Every(5, 1, At(2026, 1, 1, 9)), At(2026, 12, 18), At(2026, 1, 1, 9),
       At(2026, 1, 1, 9)},
      {"once, exactly now", Every(5, 1, At(2026, 12, 18, 9)), At(2026, 12, 18, 9),
       At(2026, 12, 18, 9), At(2026, 12, 18, 9)},
      {"once, any interval, in the future", Every(5, -7, At(2027, 1, 1)), At(2026, 12, 18),
       At(2027, 1, 1), At(2027, 1, 1)},
  };
  ExpectRule(cases);
  // A once job comes back exactly as it is, even where no other job could be.
  for (const DateTime next : {0.0, -1.25, kMaxDateTime + 5.0}) {
    EXPECT_EQ(NextRunAfterNow(Every(5, 1, next), At(2026, 12, 18)), next);
    EXPECT_EQ(NextRunNotBeforeNow(Every(5, 1, next), At(2026, 12, 18)), next);
  }
  // Weeks past the year 9999 stop at its last second, as days do.
  EXPECT_EQ(NextRunAfterNow(Every(3, 2000000000, At(2026, 1, 1)), At(2026, 12, 18)),
            kMaxDateTime);
  // Before 30 December 1899, where a later time of a day has a smaller number.
  for (const DateTime now : {At(1899, 12, 28, 3), At(1899, 12, 29, 22), At(1899, 12, 30, 4)}) {
    for (const ScheduleJob& job :
         {Every(4, 62, At(1899, 12, 1, 5)), Every(3, 1, At(1899, 11, 2, 23))}) {
      EXPECT_EQ(NextRunNotBeforeNow(job, now), Stepped(job, now, false)) << now;
      EXPECT_EQ(NextRunAfterNow(job, now), Stepped(job, now, true)) << now;
    }
  }
}

TEST(NextRun, WeeksDaysOfTheWeekAndOnceEqualTheWalkForManyRandomJobs) {
  std::mt19937_64 rng(20261218);
  std::uniform_int_distribution<int> pick(0, 99);
  // Days around month and year ends and 29 February (2100 has none), and plain days.
  const DateTime edges[] = {At(2024, 2, 28), At(2024, 2, 29), At(2024, 3, 1), At(2025, 2, 28),
                            At(2025, 3, 1), At(2025, 12, 31), At(2026, 1, 1), At(2026, 1, 31),
                            At(2026, 4, 30), At(2026, 12, 18), At(2000, 2, 29), At(2099, 12, 31),
                            At(2100, 2, 28), At(2100, 3, 1)};
  std::uniform_int_distribution<size_t> edge(0, std::size(edges) - 1);
  std::uniform_int_distribution<int64_t> plain_day(ToLinearMs(At(2020, 1, 1)) / 86400000,
                                                   ToLinearMs(At(2030, 1, 1)) / 86400000);
  std::uniform_int_distribution<int64_t> near_s(-20LL * 86400, 5LL * 86400);
  std::uniform_int_distribution<int64_t> years_back_s(-3000LL * 86400, 0);
  std::uniform_int_distribution<int64_t> now_ms(-10LL * 86400000, 3LL * 86400000);
  std::uniform_int_distribution<int> mask(1, 127);
  std::uniform_int_distribution<int> weeks(1, 8);
  std::uniform_int_distribution<int> many_weeks(1, 5000);
  const int broken_weeks[] = {0, -1, -2};
  const int broken_masks[] = {0, 128, 200, 255, -1, -62};
  const int special_masks[] = {62, 65, 127, 1, 64};

  int years_back = 0, not_chosen = 0, at_now = 0, on_a_slot = 0;
  for (int i = 0; i < 300000; ++i) {
    ScheduleJob job;
    job.TimeType = 3 + pick(rng) % 3;
    if (job.TimeType == 3) {
      job.Interval = pick(rng) < 5    ? broken_weeks[pick(rng) % std::size(broken_weeks)]
                     : pick(rng) < 10 ? many_weeks(rng)
                                      : weeks(rng);
    } else if (job.TimeType == 4) {
      job.Interval = pick(rng) < 5    ? broken_masks[pick(rng) % std::size(broken_masks)]
                     : pick(rng) < 15 ? special_masks[pick(rng) % std::size(special_masks)]
                                      : mask(rng);
    } else {
      job.Interval = pick(rng) - 50;
    }
    const DateTime base = pick(rng) < 50 ? edges[edge(rng)] : static_cast<double>(plain_day(rng));
    // Next runs on whole seconds as the file gives them; some with odd milliseconds or a
    // fraction of a day no millisecond matches, as a plain day number can.
    const bool far = pick(rng) < 4;
    DateTime next = FromLinearMs(ToLinearMs(base) + 1000 * (far ? years_back_s(rng) : near_s(rng)));
    if (pick(rng) < 5) next = FromLinearMs(ToLinearMs(next) + 7);
    if (pick(rng) < 5) next += 1e-9;
    job.NextRun = next;
    // Now on a whole second or on any millisecond.
    const int64_t now_offset = now_ms(rng);
    DateTime now =
        FromLinearMs(ToLinearMs(base) + (pick(rng) < 50 ? now_offset / 1000 * 1000 : now_offset));
    const int where = pick(rng);
    if (where < 10) {
      now = next;
    } else if (where < 25) {
      // On a slot: a week step for weeks, a day at the time of day of NextRun for days of
      // the week (chosen or not).
      now = job.TimeType == 3 ? AddDays(next, 7LL * std::max(job.Interval, 1) * (pick(rng) % 4))
                              : AddDays(next, pick(rng) % 10);
      ++on_a_slot;
    }
    years_back += next < now - 365;
    at_now += next == now;
    not_chosen += job.TimeType == 4 && job.Interval >= 1 && job.Interval <= 127 &&
                  (job.Interval & (1 << Weekday(next))) == 0;
    ASSERT_EQ(NextRunNotBeforeNow(job, now), Stepped(job, now, false))
        << "unit " << job.TimeType << " interval " << job.Interval << " next " << next
        << " now " << now;
    ASSERT_EQ(NextRunAfterNow(job, now), Stepped(job, now, true))
        << "unit " << job.TimeType << " interval " << job.Interval << " next " << next
        << " now " << now;
  }
  // The draw reached the cases that matter.
  EXPECT_GT(years_back, 3000);
  EXPECT_GT(at_now, 20000);
  EXPECT_GT(not_chosen, 20000);
  EXPECT_GT(on_a_slot, 30000);
}

// ---------------------------------------------------------------------------------------------
// The clock has gone back

TEST(NextRunAfterClockBack, CasesOfTheRule) {
  const DateTime hour = 1.0 / 24;
  struct Case {
    const char* what;
    ScheduleJob job;
    DateTime now;
    double back;
    DateTime expected;
  };
  const Case cases[] = {
      {"five minutes, back an hour", Every(0, 5, At(2026, 12, 18, 2)), At(2026, 12, 18, 1, 0, 30),
       hour, At(2026, 12, 18, 1, 5)},
      {"five minutes, now on a slot: the one after", Every(0, 5, At(2026, 12, 18, 2)),
       At(2026, 12, 18, 1, 5), hour, At(2026, 12, 18, 1, 10)},
      {"daily, back an hour: a day is further", Every(2, 1, At(2026, 12, 19, 1, 30)),
       At(2026, 12, 18, 0, 40), hour, At(2026, 12, 19, 1, 30)},
      {"one minute, back an hour", Every(0, 1, At(2026, 12, 18, 2)), At(2026, 12, 18, 1, 0, 10),
       hour, At(2026, 12, 18, 1, 1)},
      {"hourly, back less than an hour", Every(1, 1, At(2026, 12, 18, 2)),
       At(2026, 12, 18, 1, 20), 10.0 / 1440, At(2026, 12, 18, 2)},
      {"hourly, back exactly an hour", Every(1, 1, At(2026, 12, 18, 2)), At(2026, 12, 18, 0, 59),
       hour, At(2026, 12, 18, 1)},
      {"two weeks, back 20 days", Every(3, 2, At(2027, 1, 1, 7)), At(2026, 12, 12, 8), 20.0,
       At(2026, 12, 18, 7)},
      {"weekdays, back from Monday to Friday", Every(4, 62, At(2026, 12, 21, 7)),
       At(2026, 12, 18, 6), 3.0, At(2026, 12, 18, 7)},
      {"weekdays, back over the weekend only", Every(4, 62, At(2026, 12, 21, 7)),
       At(2026, 12, 19, 6, 59), 2.0, At(2026, 12, 21, 7)},
      {"weekdays, back a week: the earliest", Every(4, 62, At(2026, 12, 21, 7)),
       At(2026, 12, 14, 6), 7.0, At(2026, 12, 14, 7)},
      {"once", Every(5, 1, At(2026, 12, 18, 2)), At(2026, 12, 18, 1), hour, At(2026, 12, 18, 2)},
      {"broken, interval 0", Every(0, 0, At(2026, 12, 18, 2)), At(2026, 12, 18, 1), hour,
       At(2026, 12, 18, 2)},
      {"broken, mask 0", Every(4, 0, At(2026, 12, 21, 7)), At(2026, 12, 18, 6), 3.0,
       At(2026, 12, 21, 7)},
      {"broken, unknown unit", Every(9, 1, At(2026, 12, 18, 2)), At(2026, 12, 18, 1), hour,
       At(2026, 12, 18, 2)},
      {"due already: it stays due", Every(0, 5, At(2026, 12, 18, 1)), At(2026, 12, 18, 1, 0, 30),
       hour, At(2026, 12, 18, 1)},
      {"no jump", Every(0, 5, At(2026, 12, 18, 2)), At(2026, 12, 18, 1), 0.0, At(2026, 12, 18, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FieldsFromDate(NextRunAfterClockBack(c.job, c.now, c.back)),
              FieldsFromDate(c.expected));
  }
}

// For jobs of every kind whose clock went back after their next run was set: the result is
// after now, not later than NextRun, not earlier than NextRun - back, on the job's series, and
// the slot before it is out of bounds (so it is the earliest).
TEST(NextRunAfterClockBack, TheEarliestSlotAfterNowWithinTheJump) {
  std::mt19937_64 rng(1218);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<int64_t> day(ToLinearMs(At(2024, 1, 1)) / 86400000,
                                             ToLinearMs(At(2027, 1, 1)) / 86400000);
  std::uniform_int_distribution<int64_t> in_day(0, 86400 - 1);
  std::uniform_int_distribution<int64_t> back_s(1, 30LL * 86400);
  constexpr int64_t kDay = 86400000;
  for (int i = 0; i < 100000; ++i) {
    ScheduleJob job;
    job.TimeType = pick(rng) % 6;
    job.Interval = job.TimeType == 4 ? 1 + pick(rng) % 127 : 1 + pick(rng) % 30;
    if (pick(rng) < 5) job.Interval = job.TimeType == 4 ? 128 + pick(rng) : -pick(rng) % 3;
    // The clock stood at `before`, and NextRun was set by the rule from a slot up to 40 days
    // earlier; for once jobs and some others, any time after `before`.
    const DateTime before = FromLinearMs((day(rng) * 86400 + in_day(rng)) * 1000);
    ScheduleJob seed = job;
    seed.NextRun = FromLinearMs(ToLinearMs(before) - kDay * (pick(rng) % 40));
    job.NextRun = NextRunAfterNow(seed, before);
    if (job.TimeType == 5 || pick(rng) < 20) job.NextRun = before + (1 + pick(rng)) / 100.0;
    const int64_t back = back_s(rng) * 1000 + (pick(rng) < 20 ? pick(rng) : 0);
    const DateTime now = FromLinearMs(ToLinearMs(before) - back);
    const DateTime moved = NextRunAfterClockBack(job, now, static_cast<double>(back) / kDay);

    const int64_t start = ToLinearMs(job.NextRun), at = ToLinearMs(moved);
    const int64_t lowest = std::max(start - back, ToLinearMs(now) + 1);
    SCOPED_TRACE(::testing::Message() << "unit " << job.TimeType << " interval " << job.Interval
                                      << " next " << job.NextRun << " now " << now << " back "
                                      << back << " ms");
    ASSERT_GT(moved, now);
    ASSERT_LE(moved, job.NextRun);
    ASSERT_GE(at, start - back);
    if (moved == job.NextRun) continue;
    // Moved: on the series, and its slot before is out of bounds.
    const bool weekdays = job.TimeType == 4 && job.Interval <= 127;
    ASSERT_TRUE(weekdays || (job.TimeType <= 3 && job.Interval >= 1));
    if (weekdays) {
      ASSERT_EQ(at % kDay, start % kDay);
      ASSERT_NE(job.Interval & (1 << Weekday(moved)), 0);
      int64_t earlier = at - kDay;
      while ((job.Interval & (1 << Weekday(FromLinearMs(earlier)))) == 0) earlier -= kDay;
      ASSERT_LT(earlier, lowest);
    } else {
      const int64_t step = (job.TimeType == 0 ? 60000LL : job.TimeType == 1 ? 3600000LL
                            : job.TimeType == 2 ? kDay : 7 * kDay) * job.Interval;
      ASSERT_EQ((start - at) % step, 0);
      ASSERT_LT(at - step, lowest);
    }
  }
}

}  // namespace
}  // namespace tw
