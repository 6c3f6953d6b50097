#include "core/Jobs.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/FileWrite.h"
#include "core/Ini.h"
#include "core/NextRun.h"
#include "core/Number.h"
#include "core/Text.h"
#include "core/Translate.h"

namespace tw {

std::vector<ScheduleJob> Jobs;
std::vector<std::u16string> KeptJobLines;
std::string JobListPath;

namespace {

// The read buffer and the write file of the text routines.
std::u16string g_read_text;
size_t g_read_pos = 0;
TextReadResult g_read_result = TextReadResult::Missing;
// The file read was UTF-16LE with its byte-order mark, as the writer writes: the read buffer
// without its added final line break is then the file's text exactly.
bool g_read_as_written = false;

std::string g_write_path;
// The text of the file being written, from its byte-order mark U+FEFF on.
std::u16string g_write_text;
bool g_write_open = false;

// An unreadable JobList.dbs that could not be moved aside: nothing may be written over it.
std::string g_blocked_path;
std::optional<JobFileProblem> g_problem;
std::vector<MissedJob> g_missed;  // moved on by the loads, until taken

constexpr std::u16string_view kLineBreak = u"\r\n";

// The first N parts of text cut at separator; false when there are fewer. The last part runs
// to the next separator, so parts after the N-th are left out.
template <size_t N>
bool SplitFirst(std::u16string_view text, char16_t separator,
                std::array<std::u16string_view, N>& parts) {
  size_t start = 0;
  for (size_t i = 0; i < N; ++i) {
    if (start > text.size()) return false;
    const size_t at = text.find(separator, start);
    const size_t end = at == std::u16string_view::npos ? text.size() : at;
    parts[i] = text.substr(start, end - start);
    start = end + 1;
  }
  return true;
}

// A number field as ToInt32 reads it; plain digits, as the writer writes them, are read here
// directly.
std::optional<int32_t> FieldToInt32(std::u16string_view text) {
  if (!text.empty() && text.size() <= 9) {
    int32_t value = 0;
    bool digits = true;
    for (const char16_t c : text) {
      if (c < u'0' || c > u'9') {
        digits = false;
        break;
      }
      value = value * 10 + (c - u'0');
    }
    if (digits) return value;
  }
  return ToInt32(text);
}

void AppendDecimal(std::u16string& out, int32_t value) {
  char16_t buf[12];
  char16_t* end = buf + sizeof buf / sizeof buf[0];
  char16_t* p = end;
  // Counted down in the negative range, where the smallest value also fits.
  int64_t rest = value < 0 ? value : -static_cast<int64_t>(value);
  do {
    *--p = static_cast<char16_t>(u'0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) *--p = u'-';
  out.append(p, static_cast<size_t>(end - p));
}

// True when a code unit of text is below 14, as TAB, LF and CR are; four units at a time
// (a unit below 14 sets the top bit of its lane in the subtraction, which no other unit does).
bool HasUnitBelow14(std::u16string_view text) {
  size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    uint64_t x;
    std::memcpy(&x, text.data() + i, sizeof x);
    if (((x - 0x000E000E000E000EULL) & ~x & 0x8000800080008000ULL) != 0) return true;
  }
  for (; i < text.size(); ++i) {
    if (text[i] < 14) return true;
  }
  return false;
}

bool CutsTheLine(char16_t c) { return c == u'\t' || c == u'\r' || c == u'\n'; }

// A name or source as it goes into its field: TAB and line-break characters would cut the
// line into other fields or lines, so they become spaces; then the spaces at both ends go.
void AppendFieldText(std::u16string& out, std::u16string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == u' ' || CutsTheLine(text[begin]))) ++begin;
  while (end > begin && (text[end - 1] == u' ' || CutsTheLine(text[end - 1]))) --end;
  text = text.substr(begin, end - begin);
  const size_t at = out.size();
  out.append(text);
  if (!HasUnitBelow14(text)) return;  // most texts: none of the three
  for (size_t i = at; i < out.size(); ++i) {
    if (CutsTheLine(out[i])) out[i] = u' ';
  }
}

// Where the next CR LF starts at or after pos; npos when there is none.
size_t FindLineBreak(std::u16string_view text, size_t pos) {
  if constexpr (std::endian::native == std::endian::little) {
    // The byte search of the C library is far quicker than a unit-by-unit loop: it finds the
    // low byte 0D of each CR, and the few other units that share it are passed over.
    const char* bytes = reinterpret_cast<const char*>(text.data());
    const size_t size = text.size() * 2;
    size_t at = pos * 2;
    while (at < size) {
      const void* hit = std::memchr(bytes + at, '\r', size - at);
      if (hit == nullptr) return std::u16string_view::npos;
      at = static_cast<size_t>(static_cast<const char*>(hit) - bytes);
      if (at % 2 == 0) {
        const size_t unit = at / 2;
        if (text[unit] == u'\r' && unit + 1 < text.size() && text[unit + 1] == u'\n') return unit;
      }
      ++at;
    }
    return std::u16string_view::npos;
  } else {
    return text.find(kLineBreak, pos);
  }
}

// The next line of the read buffer, as ReadTextLine gives it, without copying it.
bool NextLine(std::u16string_view& line) {
  const size_t at = FindLineBreak(g_read_text, g_read_pos);
  if (at == std::u16string::npos) return false;
  line = std::u16string_view(g_read_text).substr(g_read_pos, at - g_read_pos);
  g_read_pos = at + kLineBreak.size();
  return true;
}

bool IsTaken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Moves an unreadable file to "<path>.unreadable" (or ".unreadable.N" when that is taken).
// True when nothing is left in the way at path; moved_to names the new place, if any.
bool MoveAside(const std::string& path, std::string& moved_to) {
  moved_to.clear();
  for (int n = 0; n < 1000; ++n) {
    std::string target = path + ".unreadable";
    if (n > 0) target += "." + std::to_string(n);
    if (IsTaken(target)) continue;
    int result = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    int error = result == 0 ? 0 : errno;
    if (error == EINVAL || error == ENOSYS) {
      // A file system without the no-replace rename: the name was free a moment ago.
      result = std::rename(path.c_str(), target.c_str());
      error = result == 0 ? 0 : errno;
    }
    if (result == 0) {
      moved_to = target;
      return true;
    }
    if (error == EEXIST) continue;  // taken meanwhile
    return error == ENOENT && !IsTaken(path);
  }
  return false;
}

}  // namespace

bool OpenTextForRead(const std::string& path) {
  g_read_text.clear();
  g_read_pos = 0;
  g_read_as_written = false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    g_read_result = errno == ENOENT && !IsTaken(path) ? TextReadResult::Missing
                                                      : TextReadResult::Unreadable;
    return false;
  }
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxJobFileBytes) {
    g_read_result = TextReadResult::Unreadable;
    return false;
  }
  std::string bytes;
  if (!ReadWholeFile(path, bytes, kMaxJobFileBytes)) {
    g_read_result = TextReadResult::Unreadable;
    return false;
  }
  if (bytes.empty()) {
    g_read_result = TextReadResult::Empty;
    return false;
  }
  std::string_view body = bytes;
  const bool big_endian = body.substr(0, 2) == "\xFE\xFF";
  if (HasUtf16LeBom(body) || big_endian) {
    body.remove_prefix(2);
    if (body.size() % 2 != 0) {
      g_read_result = TextReadResult::Unreadable;
      return false;
    }
    g_read_text.reserve(body.size() / 2 + kLineBreak.size());
    AppendUtf16LeUnits(g_read_text, body);
    if (big_endian) {
      for (char16_t& c : g_read_text) c = static_cast<char16_t>((c >> 8) | (c << 8));
    }
    g_read_as_written = !big_endian;
  } else if (IsValidUtf8(body)) {
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    g_read_text = Utf8ToUtf16(body);
  } else {
    g_read_text = Windows1252ToUtf16(body);
  }
  g_read_text += kLineBreak;
  g_read_result = TextReadResult::Ok;
  return true;
}

bool ReadTextLine(std::u16string& line) {
  std::u16string_view view;
  if (!NextLine(view)) return false;
  line.assign(view);
  return true;
}

TextReadResult LastTextReadResult() { return g_read_result; }

bool OpenTextForWrite(const std::string& path) {
  g_write_path = path;
  g_write_text.assign(1, u'\uFEFF');
  g_write_open = !path.empty();
  return g_write_open;
}

void WriteTextLine(std::u16string_view text) {
  if (!g_write_open) return;
  g_write_text += text;
  g_write_text += kLineBreak;
}

SaveResult CloseTextWrite() {
  if (!g_write_open) return SaveResult::Failed(SaveError::Other, EBADF);
  g_write_open = false;
  std::u16string text;
  text.swap(g_write_text);
  // A file the reader would refuse is never written: the old table stays in its place.
  if (text.size() * 2 > kMaxJobFileBytes) return SaveResult::Failed(SaveError::TooLarge, EFBIG);
  if constexpr (std::endian::native == std::endian::little) {
    // The code units in memory are the bytes of the file already.
    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return WriteFileReplacing(g_write_path, bytes);
  } else {
    std::string bytes;
    AppendUtf16Le(bytes, text);
    return WriteFileReplacing(g_write_path, bytes);
  }
}

void AppendJobLine(std::u16string& line, const ScheduleJob& job) {
  AppendDecimal(line, job.TimeType);
  line += u'|';
  AppendDecimal(line, job.Interval);
  line += job.Enabled ? u"|1|" : u"|0|";
  AppendDecimal(line, job.MediaType);
  line += u'\t';
  AppendFieldText(line, job.Name);
  line += u'\t';
  AppendFieldText(line, job.Source);
  line += u'\t';
  AppendGeneralDate(line, job.LastRun);
  line += u'\t';
  AppendGeneralDate(line, job.NextRun);
}

std::u16string JobLine(const ScheduleJob& job) {
  std::u16string line;
  AppendJobLine(line, job);
  return line;
}

bool ParseJobLine(std::u16string_view line, ScheduleJob& job) {
  std::array<std::u16string_view, 5> fields;
  if (!SplitFirst(line, u'\t', fields)) return false;
  std::array<std::u16string_view, 4> schedule;
  if (!SplitFirst(fields[0], u'|', schedule)) return false;
  const auto time_type = FieldToInt32(schedule[0]);
  const auto interval = FieldToInt32(schedule[1]);
  const auto enabled = schedule[2] == u"1"   ? std::optional<double>(1.0)
                       : schedule[2] == u"0" ? std::optional<double>(0.0)
                                             : ParseDecimal(schedule[2]);
  const auto media_type = FieldToInt32(schedule[3]);
  const auto last_run = ParseGeneralDate(fields[3]);
  const auto next_run = ParseGeneralDate(fields[4]);
  if (!time_type || !interval || !enabled || !media_type || !last_run || !next_run) return false;
  job = ScheduleJob{};
  job.TimeType = *time_type;
  job.Interval = *interval;
  job.Enabled = *enabled != 0;
  job.MediaType = *media_type;
  job.Name = fields[1];
  job.Source = fields[2];
  job.LastRun = *last_run;
  job.NextRun = *next_run;
  return true;
}

bool LoadJobs() { return LoadJobs([] { return Now(); }); }

bool LoadJobsAtStart() { return LoadJobs([] { return Now(); }, true); }

namespace {
bool LoadTable(const std::function<DateTime()>& clock, bool at_start, bool look_only);
}  // namespace

bool LoadJobs(const std::function<DateTime()>& clock, bool at_start) {
  return LoadTable(clock, at_start, false);
}

bool ReadJobs(const std::function<DateTime()>& clock) { return LoadTable(clock, false, true); }

namespace {
bool LoadTable(const std::function<DateTime()>& clock, bool at_start, bool look_only) {
  Jobs.clear();
  KeptJobLines.clear();
  if (JobListPath.empty()) return false;

  const bool read = OpenTextForRead(JobListPath);
  bool unchanged = false;
  if (read) {
    if (g_blocked_path == JobListPath) g_blocked_path.clear();  // read after all
    std::vector<std::u16string_view> lines;
    std::u16string_view line;
    while (NextLine(line)) lines.push_back(line);
    // The reader adds a line break of its own, so a file that ends with one shows one more,
    // empty, line that is not in the file.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();

    // Whether the table will be written back as the file's text stands: the reader's text as
    // the writer writes it, ending with a line break, its job lines each as the writer makes
    // it (after a load that moved nothing on) and every other line after all of them.
    const std::u16string_view body =
        std::u16string_view(g_read_text).substr(0, g_read_text.size() - kLineBreak.size());
    bool as_read = g_read_as_written && (body.empty() || body.ends_with(kLineBreak));
    std::u16string written;

    bool table_ended = false;
    Jobs.reserve(lines.size());
    for (const auto text : lines) {
      // An empty line ends the table; it and everything after it is kept as it stands.
      if (text.empty()) table_ended = true;
      ScheduleJob job;
      if (table_ended || !ParseJobLine(text, job)) {
        KeptJobLines.emplace_back(text);
        continue;
      }
      job.Index = static_cast<int32_t>(Jobs.size());
      job.Number = job.Index + 1;
      const DateTime now = clock();
      if (job.NextRun < now) {
        if (job.Enabled && (at_start || job.TimeType != kTimeOnce)) {
          g_missed.push_back({job.Name, job.NextRun});
        }
        // A missed run is not made up: at start a once job whose time passed is switched off
        // where it stands, every other job moves to its next slot. (A once job that came due
        // while the program ran, the editor holding the table, stays due for the next pass.)
        if (at_start && job.TimeType == kTimeOnce) job.Enabled = false;
        job.NextRun = NextRunNotBeforeNow(job, now);
      }
      if (as_read) {
        written.clear();
        AppendJobLine(written, job);
        // A job after a kept line would be written before it.
        as_read = KeptJobLines.empty() && written == text;
      }
      Jobs.push_back(std::move(job));
    }
    unchanged = as_read;
  } else if (LastTextReadResult() == TextReadResult::Unreadable && !look_only &&
             g_blocked_path != JobListPath) {
    JobFileProblem problem;
    problem.path = JobListPath;
    if (!MoveAside(JobListPath, problem.moved_to)) g_blocked_path = JobListPath;
    g_problem = problem;
  }

  // A file of no bytes reads as an empty table but is not written back: it is more likely a
  // cut write than a table the user emptied (the editor writes an emptied table itself). A
  // table that comes out exactly as it was read is left alone: no write, no flush.
  if (!look_only && !unchanged && (read || LastTextReadResult() != TextReadResult::Empty)) SaveJobs();
  // The lines are in the table now; the file's text is not kept beside it.
  std::u16string().swap(g_read_text);
  g_read_pos = 0;
  return !Jobs.empty();
}
}  // namespace

SaveResult SaveJobs() {
  if (JobListPath.empty()) return SaveResult::Failed(SaveError::Other, ENOENT);
  if (!g_blocked_path.empty()) {
    // Told already, by the message about the unreadable file.
    std::string moved_to;
    if (g_blocked_path == JobListPath && !MoveAside(JobListPath, moved_to)) {
      return SaveResult::Failed(SaveError::Other, EEXIST);
    }
    g_blocked_path.clear();
  }
  if (OpenTextForWrite(JobListPath)) {
    // Room for the whole file at once (a date text is at most 22 code units); each line is
    // built in place at the end of the text.
    size_t units = 1;
    for (const auto& job : Jobs) units += job.Name.size() + job.Source.size() + 64;
    for (const auto& line : KeptJobLines) units += line.size() + kLineBreak.size();
    g_write_text.reserve(std::min(units, kMaxJobFileBytes / 2 + 1));
    // The texts of a job live apart from it on the heap: asking for those a few jobs ahead
    // keeps the line building from waiting on memory at every field.
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < Jobs.size(); ++i) {
      if (i + kAhead < Jobs.size()) {
        __builtin_prefetch(Jobs[i + kAhead].Name.data());
        __builtin_prefetch(Jobs[i + kAhead].Source.data());
      }
      if (Jobs[i].Deleted) continue;
      AppendJobLine(g_write_text, Jobs[i]);
      g_write_text += kLineBreak;
    }
  }
  for (const auto& line : KeptJobLines) WriteTextLine(line);
  const SaveResult result = CloseTextWrite();
  NoteSaveResult(SavedFile::JobTable, result);
  return result;
}

std::vector<MissedJob> TakeMissedAtLoad() { return std::exchange(g_missed, {}); }

std::optional<JobFileProblem> TakeJobFileProblem() {
  auto problem = std::move(g_problem);
  g_problem.reset();
  return problem;
}

std::u16string JobFileProblemText(const JobFileProblem& problem) {
  if (!problem.moved_to.empty()) {
    return Arg(TW_TR("tw::Jobs", "無法讀取排程檔案 JobList.dbs，已將它改名保存為：\n%1\n\n程式將以空白的排程清單開始。"),
               {Utf8ToUtf16(problem.moved_to)});
  }
  return Arg(TW_TR("tw::Jobs", "無法讀取排程檔案，也無法將它改名保存：\n%1\n\n"
                               "程式將以空白的排程清單開始；在這個檔案移走之前，排程的變更不會寫入檔案。"),
             {Utf8ToUtf16(problem.path)});
}

std::u16string RemoveJobQuestion(const std::u16string& name) {
  return Arg(TW_TR("tw::Jobs", "您確定要移除【%1】嗎？"), {name});
}

void MarkJobRemoved(ScheduleJob& job) {
  job.Deleted = true;
  job.MediaType = kMediaRadio;
  job.Name.clear();
  job.Source.clear();
  job.TimeType = kTimeMinutes;
  job.Interval = 10;
  job.NextRun = 0;
}

void DropRemovedJobs(std::vector<ScheduleJob>& jobs) {
  std::erase_if(jobs, [](const ScheduleJob& job) { return job.Deleted; });
  for (size_t i = 0; i < jobs.size(); ++i) {
    jobs[i].Index = static_cast<int32_t>(i);
    jobs[i].Number = static_cast<int32_t>(i) + 1;
  }
}

}  // namespace tw
