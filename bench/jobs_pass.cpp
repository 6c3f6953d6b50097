// One scheduler pass over 10,000 jobs of which none is due.
#include <benchmark/benchmark.h>

#include "core/Jobs.h"
#include "main/PlainJobList.h"
#include "main/Scheduler.h"

namespace {

class FixedClock : public tw::JobClock {
 public:
  tw::DateTime Now() override { return now; }
  tw::DateTime now = tw::DateFromFields({2026, 12, 18, 10, 0, 0, 0}).value();
};

class NoPlayer : public tw::JobPlayer {
 public:
  bool StopPlayback() override { return true; }
  bool StartStream(const std::u16string&) override { return true; }
  bool StartFile(const std::u16string&) override { return true; }
};

class NoNotes : public tw::NotePopups {
 public:
  bool ShowNote(const std::u16string&, const std::u16string&) override { return true; }
};

class CountingTimer : public tw::JobTimer {
 public:
  void SetPeriod(int ms) override { period = ms; }
  int Period() const override { return period; }
  void SetActive(bool on) override { active = on; }
  bool IsActive() const override { return active; }
  int period = 0;
  bool active = false;
};

void BM_SchedulerPass10000Jobs(benchmark::State& state) {
  FixedClock clock;
  tw::PlainJobList list;
  NoPlayer player;
  NoNotes notes;
  CountingTimer timer;
  tw::Scheduler scheduler(clock, list, player, notes, timer);
  tw::Jobs.clear();
  for (int i = 0; i < 10000; ++i) {
    tw::ScheduleJob job;
    job.Enabled = i % 3 != 0;
    job.MediaType = i % 4;
    job.Interval = 5;
    job.NextRun = clock.now + 0.01 + i / 20000.0;  // from 14 minutes to half a day ahead
    tw::Jobs.push_back(job);
  }
  list.Fill(static_cast<int>(tw::Jobs.size()));
  scheduler.EnableJobTimer(true);
  for (auto _ : state) {
    scheduler.Pass();
    benchmark::DoNotOptimize(timer.period);
  }
  state.counters["period_ms"] = timer.period;
  tw::Jobs.clear();
}
BENCHMARK(BM_SchedulerPass10000Jobs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
