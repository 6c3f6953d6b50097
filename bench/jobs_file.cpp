// LoadJobs and SaveJobs of a job file just under the 4 MiB the reader takes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "core/FileWrite.h"
#include "core/Jobs.h"
#include "core/Text.h"

namespace {

namespace fs = std::filesystem;

void BM_LoadAndSaveJobsNear4MiB(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("tw-bench-jobs-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  tw::JobListPath = (dir / "JobList.dbs").string();

  // Jobs of every kind, with Chinese names and next runs in the future so none moves.
  tw::Jobs.clear();
  size_t bytes = 2;
  for (int i = 0;; ++i) {
    tw::ScheduleJob job;
    job.TimeType = i % 3;
    job.Interval = 1 + i % 90;
    job.Enabled = i % 2 == 0;
    job.MediaType = i % 4;
    job.Name = u"排程任務 " + tw::ToU16(std::to_string(i));
    job.Source = u"http://127.0.0.1:8000/stream/" + tw::ToU16(std::to_string(i)) + u".mp3";
    job.LastRun = 46000.25 + i / 1000.0;
    job.NextRun = 2958000.5 + i / 1000.0;
    const size_t line = (tw::JobLine(job).size() + 2) * 2;
    if (bytes + line >= tw::kMaxJobFileBytes) break;
    bytes += line;
    tw::Jobs.push_back(std::move(job));
  }
  tw::SaveJobs();
  const auto size = fs::file_size(tw::JobListPath);

  for (auto _ : state) {
    benchmark::DoNotOptimize(tw::LoadJobs());  // reads, parses and writes back
    tw::SaveJobs();
  }
  state.counters["jobs"] = static_cast<double>(tw::Jobs.size());
  state.counters["file_bytes"] = static_cast<double>(size);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * 3));
  tw::JobListPath.clear();
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadAndSaveJobsNear4MiB)->Unit(benchmark::kMillisecond);

// The disk's part of the above: the two safe replacements of a file of that size (write,
// fsync, rename, fsync of the folder), with no text work at all.
void BM_TwoFileReplacementsNear4MiB(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("tw-bench-file-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "JobList.dbs").string();
  const std::string bytes(tw::kMaxJobFileBytes - 1, 'x');
  tw::WriteFileReplacing(path, bytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(static_cast<bool>(tw::WriteFileReplacing(path, bytes)));
    benchmark::DoNotOptimize(static_cast<bool>(tw::WriteFileReplacing(path, bytes)));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_TwoFileReplacementsNear4MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
