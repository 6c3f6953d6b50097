// The next run of a one-minute job whose next run lies a year in the past: about half a
// million intervals, counted at once.
#include <benchmark/benchmark.h>

#include "core/NextRun.h"

namespace {

void BM_NextRunOneMinuteJobAYearBack(benchmark::State& state) {
  const tw::DateTime now = tw::DateFromFields({2026, 12, 18, 10, 0, 30, 0}).value();
  tw::ScheduleJob job;
  job.TimeType = tw::kTimeMinutes;
  job.Interval = 1;
  job.NextRun = tw::DateFromFields({2025, 12, 18, 10, 0, 0, 0}).value();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tw::NextRunAfterNow(job, now));
    benchmark::DoNotOptimize(tw::NextRunNotBeforeNow(job, now));
  }
}
BENCHMARK(BM_NextRunOneMinuteJobAYearBack);

}  // namespace

BENCHMARK_MAIN();
