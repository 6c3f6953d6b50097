#pragma once
// The pending snooze: one sound job to sound again at a time of its own, without its next run
// or its last run moving. It is kept across a restart in a small file of its own beside the
// job table (Snooze.dat), replaced safely like the others, and it lasts only while its job is
// the one that was snoozed: the same name and source, the same repeat, next run and switch.
// A run of that job (it came due, the user ran it, the snooze ran) ends it.
//
// Snooze.dat is UTF-8 text of two lines: the due time in the general date text, then the
// snoozed job as a line of JobList.dbs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/Jobs.h"

namespace tw {

struct PendingSnooze {
  ScheduleJob job;  // the job as it stood when it was snoozed (after its run)
  DateTime due = 0;
};

// "SnoozeMinutes" of Setting.ini: missing, empty, damaged or below 1 reads as 10; at most a day.
int ReadSnoozeMinutes(const std::string& ini_path);

// The file's bytes, and back; a damaged file (or one of more than 64 KiB) gives nothing.
std::string SnoozeFileText(const PendingSnooze& snooze);
std::optional<PendingSnooze> ParseSnoozeFile(std::string_view bytes);

// The job is the snoozed one: the same name, source and kind, repeat, next run (to the second)
// and switch.
bool IsSnoozedJob(const PendingSnooze& snooze, const ScheduleJob& job);
// The first job of that name and source; -1 when there is none.
int FindJobByNameAndSource(const std::vector<ScheduleJob>& jobs, const std::u16string& name,
                           const std::u16string& source);

class Snooze {
 public:
  // The file it is kept in; empty: kept in memory only.
  explicit Snooze(std::string path = {}) : path_(std::move(path)) {}

  // Reads the file; nothing pending when it is missing or damaged.
  void Load();
  const std::optional<PendingSnooze>& Pending() const { return pending_; }

  // Snoozes the job (as it stands now) until `due`; replaces any other snooze.
  void Set(const ScheduleJob& job, DateTime due);
  // Nothing pending any more; the file goes.
  void Clear();

  // Ends the snooze unless a job of the table is still the one snoozed (after the editor closed,
  // after a load, after the switch of a job changed).
  void KeepOnlyIfIn(const std::vector<ScheduleJob>& jobs);
  // The job ran: when it is the snoozed one (by name and source), the snooze is done.
  void JobRan(const ScheduleJob& job);

  bool DueAt(DateTime now) const { return pending_ && pending_->due <= now; }
  // Where the snoozed job stands in the table; -1 when it is not there as it was snoozed.
  int JobIndex(const std::vector<ScheduleJob>& jobs) const;

 private:
  void Write();

  std::string path_;
  std::optional<PendingSnooze> pending_;
};

}  // namespace tw
