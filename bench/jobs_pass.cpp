// One scheduler pass over 10,000 jobs of which none is due, and one over 5,000 jobs of which
// 200 application jobs are due, the table written to a real file as the program writes it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/Jobs.h"
#include "core/Text.h"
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
  bool ShowNote(const std::u16string&, const std::u16string&, const std::u16string&) override {
    return true;
  }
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

// The programs are not started (the command is a stub): what is measured is the pass itself,
// its table writes included.
void BM_SchedulerPass200DueIn5000Jobs(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tw-bench-pass-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  tw::JobListPath = (dir / "JobList.dbs").string();
  FixedClock clock;
  tw::PlainJobList list;
  NoPlayer player;
  NoNotes notes;
  CountingTimer timer;
  tw::Scheduler scheduler(clock, list, player, notes, timer);
  scheduler.StartCommand = [](const std::u16string&) { return true; };
  const auto fill = [&] {
    tw::Jobs.clear();
    for (int i = 0; i < 5000; ++i) {
      tw::ScheduleJob job;
      job.Enabled = true;
      job.MediaType = tw::kMediaApplication;
      job.Name = u"排程專案 " + tw::Utf8ToUtf16(std::to_string(i));
      job.Source = u"/usr/bin/true --job " + tw::Utf8ToUtf16(std::to_string(i));
      job.Interval = 5;
      // Every 25th job due now, the rest later in the day.
      job.NextRun = i % 25 == 0 ? clock.now - 0.0001 : clock.now + 0.01 + i / 20000.0;
      tw::Jobs.push_back(job);
    }
  };
  fill();
  list.Fill(static_cast<int>(tw::Jobs.size()));
  scheduler.EnableJobTimer(true);
  for (auto _ : state) {
    state.PauseTiming();
    fill();
    state.ResumeTiming();
    scheduler.Pass();
  }
  tw::Jobs.clear();
  tw::JobListPath.clear();
  fs::remove_all(dir);
}
BENCHMARK(BM_SchedulerPass200DueIn5000Jobs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
