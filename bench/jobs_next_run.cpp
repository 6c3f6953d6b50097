// The next run of jobs whose next run lies a day or a year in the past: a one-minute job
// (about half a million intervals in a year), a weekly one, and one on chosen days of the
// week. Each is counted at once, so a year back costs what a day back costs.
#include <benchmark/benchmark.h>

#include "core/NextRun.h"

namespace {

void BM_NextRun(benchmark::State& state, int32_t time_type, int32_t interval, int days_back) {
  const tw::DateTime now = tw::DateFromFields({2026, 12, 18, 10, 0, 30, 0}).value();
  tw::ScheduleJob job;
  job.TimeType = time_type;
  job.Interval = interval;
  job.NextRun = tw::AddDays(tw::DateFromFields({2026, 12, 18, 10, 0, 0, 0}).value(), -days_back);
  for (auto _ : state) {
    benchmark::DoNotOptimize(tw::NextRunAfterNow(job, now));
    benchmark::DoNotOptimize(tw::NextRunNotBeforeNow(job, now));
  }
}
BENCHMARK_CAPTURE(BM_NextRun, OneMinuteJobADayBack, tw::kTimeMinutes, 1, 1);
BENCHMARK_CAPTURE(BM_NextRun, OneMinuteJobAYearBack, tw::kTimeMinutes, 1, 365);
BENCHMARK_CAPTURE(BM_NextRun, WeeklyJobADayBack, tw::kTimeWeeks, 1, 1);
BENCHMARK_CAPTURE(BM_NextRun, WeeklyJobAYearBack, tw::kTimeWeeks, 1, 365);
BENCHMARK_CAPTURE(BM_NextRun, WeekdaysJobADayBack, tw::kTimeWeekdays, tw::kWeekdaysMonToFri, 1);
BENCHMARK_CAPTURE(BM_NextRun, WeekdaysJobAYearBack, tw::kTimeWeekdays, tw::kWeekdaysMonToFri, 365);

}  // namespace

BENCHMARK_MAIN();
