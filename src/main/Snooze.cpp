/*
 * Holds at most one snoozed job in pending_ and mirrors it to the file at path_: Set and Clear
 * change the memory first and then call Write, while Load reads the file back through
 * ParseSnoozeFile. KeepOnlyIfIn and JobRan both end the snooze through Clear, the first by the
 * strict match of IsSnoozedJob, the second by name and source alone.
 */
#include "main/Snooze.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "core/FileWrite.h"
#include "core/Ini.h"
#include "core/Number.h"
#include "core/Settings.h"
#include "core/Text.h"

namespace tw {

namespace {
constexpr size_t kMaxSnoozeFileBytes = 64 * 1024;
constexpr int kDefaultSnoozeMinutes = 10;
constexpr int kMaxSnoozeMinutes = 1440;
constexpr double kSecond = 1.0 / 86400;
}  // namespace

int ReadSnoozeMinutes(const std::string& ini_path) {
  const std::optional<int32_t> minutes = ReadSettingInt(u"SnoozeMinutes", ini_path);
  if (!minutes || *minutes < 1) return kDefaultSnoozeMinutes;
  return std::min<int32_t>(*minutes, kMaxSnoozeMinutes);
}

std::string SnoozeFileText(const PendingSnooze& snooze) {
  return Utf16ToUtf8(FormatGeneralDate(snooze.due)) + "\n" + Utf16ToUtf8(JobLine(snooze.job)) +
         "\n";
}

std::optional<PendingSnooze> ParseSnoozeFile(std::string_view bytes) {
  if (bytes.size() > kMaxSnoozeFileBytes || !IsValidUtf8(bytes)) return std::nullopt;
  const size_t first_end = bytes.find('\n');
  if (first_end == std::string_view::npos) return std::nullopt;
  std::string_view second = bytes.substr(first_end + 1);
  // SnoozeFileText ends the job line with a line break, so one is dropped here; a further one
  // would mean a third line, and the file is rejected.
  if (!second.empty() && second.back() == '\n') second.remove_suffix(1);
  if (second.find('\n') != std::string_view::npos) return std::nullopt;
  const std::optional<DateTime> due = ParseGeneralDate(Utf8ToUtf16(bytes.substr(0, first_end)));
  PendingSnooze snooze;
  if (!due || !ParseJobLine(Utf8ToUtf16(second), snooze.job)) return std::nullopt;
  snooze.due = *due;
  return snooze;
}

bool IsSnoozedJob(const PendingSnooze& snooze, const ScheduleJob& job) {
  const ScheduleJob& s = snooze.job;
  // Times are compared as fractions of a day: a difference under 1/86400, one second, still counts
  // as the same, so slight rounding does not end the snooze.
  return !job.Deleted && job.Name == s.Name && job.Source == s.Source &&
         job.MediaType == s.MediaType && job.TimeType == s.TimeType && job.Interval == s.Interval &&
         job.Enabled == s.Enabled && std::fabs(job.NextRun - s.NextRun) < kSecond;
}

int FindJobByNameAndSource(const std::vector<ScheduleJob>& jobs, const std::u16string& name,
                           const std::u16string& source) {
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (!jobs[i].Deleted && jobs[i].Name == name && jobs[i].Source == source) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void Snooze::Load() {
  pending_.reset();
  if (path_.empty()) return;
  std::string bytes;
  if (ReadWholeFile(path_, bytes, kMaxSnoozeFileBytes)) pending_ = ParseSnoozeFile(bytes);
}

void Snooze::Set(const ScheduleJob& job, DateTime due) {
  // The temporary copies the job before pending_ is replaced, so `job` may refer into the pending
  // snooze itself.
  pending_ = PendingSnooze{job, due};
  Write();
}

void Snooze::Clear() {
  if (!pending_) return;
  pending_.reset();
  Write();
}

void Snooze::KeepOnlyIfIn(const std::vector<ScheduleJob>& jobs) {
  if (pending_ && JobIndex(jobs) < 0) Clear();
}

void Snooze::JobRan(const ScheduleJob& job) {
  // A run moves the job's next run and can switch a once job off, so IsSnoozedJob might no longer
  // match; name and source stay the same.
  if (pending_ && job.Name == pending_->job.Name && job.Source == pending_->job.Source) Clear();
}

int Snooze::JobIndex(const std::vector<ScheduleJob>& jobs) const {
  if (!pending_) return -1;
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (IsSnoozedJob(*pending_, jobs[i])) return static_cast<int>(i);
  }
  return -1;
}

void Snooze::Write() {
  if (path_.empty()) return;
  // A file that cannot be written leaves the snooze in memory: it still sounds in this run.
  if (pending_) {
    WriteFileReplacing(path_, SnoozeFileText(*pending_));
  } else if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
    // Cannot be removed: an empty file reads as nothing pending.
    WriteFileReplacing(path_, {});
  }
}

}  // namespace tw
