// LoadJobs and SaveJobs of a job file just under the 4 MiB the reader takes, each beside what
// the disk alone costs for the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/FileWrite.h"
#include "core/Jobs.h"
#include "core/Text.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own holding JobList.dbs with a table just under 4 MiB: jobs of every kind,
// with Chinese names and next runs in the future so that none moves when it is loaded.
fs::path WriteNear4MiBTable(const char* tag) {
  const fs::path dir = fs::temp_directory_path() / (std::string(tag) + std::to_string(::getpid()));
  fs::create_directories(dir);
  tw::JobListPath = (dir / "JobList.dbs").string();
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
  return dir;
}

void BM_LoadAndSaveJobsNear4MiB(benchmark::State& state) {
  const fs::path dir = WriteNear4MiBTable("tw-bench-jobs-");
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

// LoadJobs alone, of a table that it leaves as it found it.
void BM_LoadUnchangedJobsNear4MiB(benchmark::State& state) {
  const fs::path dir = WriteNear4MiBTable("tw-bench-load-");
  for (auto _ : state) benchmark::DoNotOptimize(tw::LoadJobs());
  state.counters["jobs"] = static_cast<double>(tw::Jobs.size());
  tw::JobListPath.clear();
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadUnchangedJobsNear4MiB)->Unit(benchmark::kMillisecond);

// SaveJobs alone, of the same table.
void BM_SaveJobsNear4MiB(benchmark::State& state) {
  const fs::path dir = WriteNear4MiBTable("tw-bench-save-");
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<bool>(tw::SaveJobs()));
  tw::JobListPath.clear();
  fs::remove_all(dir);
}
BENCHMARK(BM_SaveJobsNear4MiB)->Unit(benchmark::kMillisecond);

// The floor under SaveJobs: the bytes it writes, put in place the plainest safe way (write a
// temporary, fsync it, rename it over the file, fsync the folder), with no text work and no
// checks.
void BM_SaveFloorNear4MiB(benchmark::State& state) {
  const fs::path dir = WriteNear4MiBTable("tw-bench-floor-");
  const std::string path = tw::JobListPath;
  tw::JobListPath.clear();
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string temp = (dir / ".JobList.dbs.floor").string();
  for (auto _ : state) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    const bool ok = fd >= 0 && done == bytes.size() && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
      state.SkipWithError("the plain write failed");
      break;
    }
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(folder);
    ::close(folder);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
  fs::remove_all(dir);
}
BENCHMARK(BM_SaveFloorNear4MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
