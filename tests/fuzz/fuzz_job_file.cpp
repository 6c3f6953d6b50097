// The job file reader on any bytes; then the table it read, written and read again, must be
// the same table: no job may leave it or change by being written.
#include "FuzzSupport.h"
#include "core/DateTime.h"
#include "core/Jobs.h"
#include "core/Text.h"

using namespace tw;

namespace {

// The same table as the file holds it: each job's line, field by field as it is written (a
// TAB or line break inside a field is written as a space, dates to the second).
bool SameTable(const std::vector<ScheduleJob>& a, const std::vector<ScheduleJob>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (JobLine(a[k]) != JobLine(b[k])) return false;
  }
  return true;
}

void Show(const char* what, const std::vector<ScheduleJob>& jobs) {
  std::fprintf(stderr, "%s:\n", what);
  for (const ScheduleJob& job : jobs) {
    std::fprintf(stderr, "  %s\n", Utf16ToUtf8(JobLine(job)).c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  JobListPath = fuzz::FreshFile("JobList.dbs", fuzz::Bytes(data, size));
  const DateTime now = *DateFromFields(DateFields{2026, 12, 18, 12, 0, 0, 0});
  const auto clock = [now] { return now; };
  LoadJobs(clock);
  TakeJobFileProblem();
  const std::vector<ScheduleJob> first = Jobs;
  const std::vector<std::u16string> kept = KeptJobLines;
  if (SaveJobs()) {
    LoadJobs(clock);
    TakeJobFileProblem();
    if (!SameTable(first, Jobs)) {
      Show("read", first);
      Show("written and read again", Jobs);
    }
    FUZZ_CHECK(SameTable(first, Jobs));
    FUZZ_CHECK(kept == KeptJobLines);
  }
  return 0;
}
