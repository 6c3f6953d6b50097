#pragma once
// The scheduled job, the process-wide job table and its file JobList.dbs.
//
// JobList.dbs is UTF-16LE text (UTF-16BE with FE FF, UTF-8 and Windows-1252 are read too,
// and written back as UTF-16LE): the byte-order mark FF FE, then one line per job ending in
// CR LF, five fields separated by TAB:
//   TimeType|Interval|enabled (1/0)|MediaType   Name   Source   LastRun   NextRun
// Name and Source are written without leading and trailing spaces; the two date-times use the
// general date text of core/DateTime.h.
//
// Nothing of the file is lost by a load and save: a line that is not a job line, and every
// line from the first empty line on, is kept as it stands and written back after the jobs.
// A file that is there but cannot be read is moved aside to "JobList.dbs.unreadable" before
// anything is written over it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/FileWrite.h"

namespace tw {

// MediaType values.
inline constexpr int32_t kMediaRadio = 0;
inline constexpr int32_t kMediaMusic = 1;
inline constexpr int32_t kMediaApplication = 2;
inline constexpr int32_t kMediaNote = 3;

// TimeType values.
inline constexpr int32_t kTimeMinutes = 0;
inline constexpr int32_t kTimeHours = 1;
inline constexpr int32_t kTimeDays = 2;
// Every Interval weeks, on the weekday and at the time of day of NextRun.
inline constexpr int32_t kTimeWeeks = 3;
// On the chosen days of the week at the time of day of NextRun; Interval is the mask of days,
// bit 0 Sunday ... bit 6 Saturday, 1 ... 127.
inline constexpr int32_t kTimeWeekdays = 4;
// Once, at NextRun; switched off after it ran (Interval is not used; the editor stores 1).
inline constexpr int32_t kTimeOnce = 5;
inline constexpr int32_t kWeekdaysMonToFri = 62;
inline constexpr int32_t kWeekdaysWeekend = 65;
inline constexpr int32_t kWeekdaysAll = 127;

struct ScheduleJob {
  bool Deleted = false;  // removed by the editor; never written
  bool Enabled = false;
  int32_t MediaType = 0;
  int32_t Number = 0;  // position in Jobs + 1, set by the loader
  int32_t Index = 0;   // position in Jobs, set by the loader; -1 for a job not yet in the table
  std::u16string Name;
  std::u16string Source;
  DateTime NextRun = 0;
  int32_t TimeType = 0;
  int32_t Interval = 0;
  DateTime LastRun = 0;  // 0 when the job never ran
};

// The job table, in file order; row i of the main list shows element i.
extern std::vector<ScheduleJob> Jobs;

// Lines of the last loaded file that are not jobs, in file order; SaveJobs writes them after
// the jobs. Replaced by each LoadJobs.
extern std::vector<std::u16string> KeptJobLines;

// Full path of JobList.dbs; set at start-up to the application folder + "/JobList.dbs".
// While it is empty LoadJobs and SaveJobs touch no file.
extern std::string JobListPath;

// The text-file routines under LoadJobs and SaveJobs. They keep one read buffer and one write
// file at a time. The lines of a write are gathered in memory and the file is replaced as a
// whole by CloseTextWrite (temporary file, flush, rename), so a failed write leaves the old
// file as it was.
bool OpenTextForRead(const std::string& path);
bool ReadTextLine(std::u16string& line);
bool OpenTextForWrite(const std::string& path);
void WriteTextLine(std::u16string_view text);
// How the write went; true when the file was replaced.
SaveResult CloseTextWrite();

// How the last OpenTextForRead went.
enum class TextReadResult {
  Ok,
  Missing,     // there is no file by that name
  Empty,       // the file has no bytes
  Unreadable,  // there, but too large, an odd UTF-16 length, not a plain file, or a read error
};
TextReadResult LastTextReadResult();

// The largest file the reader takes is one byte under 4 MiB.
inline constexpr size_t kMaxJobFileBytes = 4 * 1024 * 1024 - 1;

// One job's line, without its CR LF; false when the line is not a job line.
std::u16string JobLine(const ScheduleJob& job);
bool ParseJobLine(std::u16string_view line, ScheduleJob& job);

// Replaces Jobs (and KeptJobLines) with the file's content, moves each past NextRun to its
// next slot at or after now (a once job keeps its passed NextRun), then writes the table back
// (not when the file had no bytes, nor when the text written would be the file's own byte for
// byte). True when at least one job loaded.
bool LoadJobs();
// The program's first load: the same, and a once job whose time passed while the program was
// not running is switched off, its NextRun kept.
bool LoadJobsAtStart();
// The same with the clock given (read once per line).
bool LoadJobs(const std::function<DateTime()>& clock, bool at_start = false);

// Fills Jobs and KeptJobLines as LoadJobs does, the next runs moved on in memory only: the
// file is neither written nor moved aside. For a look at the table that changes nothing.
bool ReadJobs(const std::function<DateTime()>& clock);

// Writes Jobs (without the Deleted ones) and KeptJobLines to JobListPath; the result tests as
// true when the file was replaced, else it says why not. Refuses to write while an unreadable
// file could not be moved out of the way, and a table the reader would refuse (4 MiB or more as
// UTF-16, as a UTF-8 file of 2 to 4 MiB becomes): that one fails with SaveError::TooLarge and the
// old file stays, still readable. A failure is told to the user once
// (SavedFile::JobTable in core/FileWrite.h); the table in memory stays as it is.
SaveResult SaveJobs();

// The question asked before a job is removed, wherever it is removed from.
std::u16string RemoveJobQuestion(const std::u16string& name);
// Marks a job removed: emptied and flagged, it stays in the table until the table is written
// without it.
void MarkJobRemoved(ScheduleJob& job);
// Takes the removed jobs out of the table and numbers the others again from 0.
void DropRemovedJobs(std::vector<ScheduleJob>& jobs);

// An enabled job that came due and did not run: passed while the program was not running (or
// the editor held the table), or found too late by the scheduler.
struct MissedJob {
  std::u16string name;
  DateTime due = 0;
  bool operator==(const MissedJob&) const = default;
};
// The enabled jobs that the last loads moved on (or switched off) without running them, in
// table order, once: a second call returns none.
std::vector<MissedJob> TakeMissedAtLoad();

// An unreadable JobList.dbs found by LoadJobs, for the main window to tell the user about.
struct JobFileProblem {
  std::string path;      // the file that could not be read
  std::string moved_to;  // where it is now; empty when it could not be moved
};
// The problem found by the last loads, once: a second call returns nothing.
std::optional<JobFileProblem> TakeJobFileProblem();
// The user's message for it, in Traditional Chinese.
std::u16string JobFileProblemText(const JobFileProblem& problem);

}  // namespace tw
