#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/DateTime.h"
#include "core/FileWrite.h"
#include "core/Jobs.h"
#include "core/NextRun.h"
#include "core/Text.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateFromFields({y, mo, d, h, mi, s, 0}).value();
}

// File bytes built here, independently of the writer under test.
std::string Utf16Le(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

std::string Utf16File(const std::vector<std::u16string>& lines, bool final_break = true) {
  std::string out = "\xFF\xFE";
  for (size_t i = 0; i < lines.size(); ++i) {
    out += Utf16Le(lines[i]);
    if (i + 1 < lines.size() || final_break) out += Utf16Le(u"\r\n");
  }
  return out;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

ScheduleJob MakeJob(int32_t time_type, int32_t interval, bool enabled, int32_t media,
                    std::u16string name, std::u16string source, DateTime last, DateTime next) {
  ScheduleJob job;
  job.TimeType = time_type;
  job.Interval = interval;
  job.Enabled = enabled;
  job.MediaType = media;
  job.Name = std::move(name);
  job.Source = std::move(source);
  job.LastRun = last;
  job.NextRun = next;
  return job;
}

// A clock that stands still.
std::function<DateTime()> ClockAt(DateTime now) {
  return [now] { return now; };
}

class JobFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tw-jobs-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "JobList.dbs").string();
    JobListPath = path_;
    Jobs.clear();
    KeptJobLines.clear();
    TakeJobFileProblem();
  }
  void TearDown() override {
    JobListPath.clear();
    Jobs.clear();
    KeptJobLines.clear();
    TakeJobFileProblem();
    fs::remove_all(dir_);
  }

  fs::path dir_;
  std::string path_;
};

const std::string kFixture = std::string(TW_FIXTURES) + "/JobList_four.dbs";

std::vector<ScheduleJob> FixtureJobs() {
  return {
      MakeJob(0, 30, true, 0, u"  Radio One ", u"http://127.0.0.1:8000/stream.mp3 ", 0,
              At(2026, 12, 18, 15, 4, 5)),
      MakeJob(2, 1, false, 3, u"記事 提醒", u" 買牛奶\\r\\n明天早上", At(2026, 1, 2, 8),
              At(2026, 1, 3)),
      MakeJob(1, 12, true, 2, u"Backup", u"/usr/bin/touch \"/tmp/a b\"", At(2025, 7, 4, 12, 30),
              At(2025, 7, 4, 0, 30)),
      MakeJob(0, 5, true, 7, u"Odd kind", u"x", At(2011, 2, 21, 9, 59, 59),
              At(100, 1, 1, 23, 59, 59)),
  };
}

TEST_F(JobFileTest, WritesTheByteFormatExactly) {
  Jobs = FixtureJobs();
  ScheduleJob removed = Jobs[0];
  removed.Deleted = true;
  removed.Name = u"gone";
  Jobs.insert(Jobs.begin() + 1, removed);
  ASSERT_TRUE(SaveJobs());
  EXPECT_EQ(ReadBytes(path_), ReadBytes(kFixture));
  // Written through a temporary file that does not stay behind.
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(JobFileTest, ReadsEveryFieldBack) {
  fs::copy_file(kFixture, path_);
  // A clock before every date of the file, so that no next run moves.
  ASSERT_TRUE(LoadJobs(ClockAt(-700000.0)));
  const auto expected = FixtureJobs();
  ASSERT_EQ(Jobs.size(), expected.size());
  for (size_t i = 0; i < Jobs.size(); ++i) {
    SCOPED_TRACE(i);
    const ScheduleJob& job = Jobs[i];
    EXPECT_FALSE(job.Deleted);
    EXPECT_EQ(job.Index, static_cast<int32_t>(i));
    EXPECT_EQ(job.Number, static_cast<int32_t>(i) + 1);
    EXPECT_EQ(job.TimeType, expected[i].TimeType);
    EXPECT_EQ(job.Interval, expected[i].Interval);
    EXPECT_EQ(job.Enabled, expected[i].Enabled);
    EXPECT_EQ(job.MediaType, expected[i].MediaType);
    EXPECT_EQ(job.Name, TrimSpaces(expected[i].Name));
    EXPECT_EQ(job.Source, TrimSpaces(expected[i].Source));
    EXPECT_EQ(FieldsFromDate(job.LastRun), FieldsFromDate(expected[i].LastRun));
    EXPECT_EQ(FieldsFromDate(job.NextRun), FieldsFromDate(expected[i].NextRun));
  }
  EXPECT_TRUE(KeptJobLines.empty());
  // The write-back at the end of the load leaves the file as it was.
  EXPECT_EQ(ReadBytes(path_), ReadBytes(kFixture));
}

TEST_F(JobFileTest, FieldsOfAJobLine) {
  struct Case {
    std::u16string line;
    bool valid;
    int32_t time_type, interval, media;
    bool enabled;
  };
  const std::u16string dates = u"\t上午 12:00:00\t2026/12/18";
  const Case cases[] = {
      {u"0|30|1|0\tA\tB" + dates, true, 0, 30, 0, true},
      {u"2|1|0|3\tA\tB" + dates, true, 2, 1, 3, false},
      {u" 1 | 2 |-1| 2 \tA\tB" + dates, true, 1, 2, 2, true},  // blanks; any non-zero is on
      {u"0|2.5|1|0\tA\tB" + dates, true, 0, 2, 0, true},       // rounded, halves to even
      {u"0|30|1|0|9\tA\tB" + dates + u"\textra", true, 0, 30, 0, true},  // extras ignored
      {u"0|30|1|0\tA\tB\t40000\t40000.5", true, 0, 30, 0, true},  // plain day numbers
      {u"0|30|1|0\tA\tB\t2026-12-18 15:04:05\t2026/12/18", true, 0, 30, 0, true},
      {u"0|30|1\tA\tB" + dates, false, 0, 0, 0, false},  // three parts
      {u"0|30|1|0\tA\tB\t上午 12:00:00", false, 0, 0, 0, false},  // four fields
      {u"x|30|1|0\tA\tB" + dates, false, 0, 0, 0, false},
      {u"0|30|yes|0\tA\tB" + dates, false, 0, 0, 0, false},
      {u"0|9999999999|1|0\tA\tB" + dates, false, 0, 0, 0, false},  // beyond 32 bits
      {u"0|30|1|0\tA\tB\tsoon\t2026/12/18", false, 0, 0, 0, false},
      {u"0|30|1|0\tA\tB\t上午 12:00:00\t2026/13/18", false, 0, 0, 0, false},
      {u"0|30|1|0\tA\tB\t\t2026/12/18", false, 0, 0, 0, false},
      {u"   ", false, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.line));
    ScheduleJob job;
    ASSERT_EQ(ParseJobLine(c.line, job), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(job.TimeType, c.time_type);
    EXPECT_EQ(job.Interval, c.interval);
    EXPECT_EQ(job.MediaType, c.media);
    EXPECT_EQ(job.Enabled, c.enabled);
    EXPECT_EQ(job.Name, u"A");
    EXPECT_EQ(job.Source, u"B");
  }
  ScheduleJob job;
  ASSERT_TRUE(ParseJobLine(u"0|30|1|0\tA\tB\t40000\t40000.25", job));
  EXPECT_DOUBLE_EQ(job.LastRun, 40000.0);
  EXPECT_DOUBLE_EQ(job.NextRun, 40000.25);
}

TEST_F(JobFileTest, WrittenLinesReadBackAsTheSameJob) {
  // Names and sources with the characters that matter to the format.
  const ScheduleJob cases[] = {
      MakeJob(0, 1, true, 0, u"  spaced  ", u"  http://h/s  ", 0, At(2026, 1, 1, 0, 0, 1)),
      MakeJob(2, 365, false, 3, u"記事", u"第一行\\r\\n第二行", At(1999, 12, 31, 23, 59, 59),
              At(2000, 1, 1)),
      MakeJob(1, 2, true, 2, u"a|b", u"sh -c 'echo \"x|y\"'", At(2024, 2, 29, 12),
              At(9999, 12, 31, 23, 59, 59)),
      MakeJob(-4, 0, true, -1, u"", u"", At(1899, 12, 29, 6), At(1899, 12, 30, 0, 0, 1)),
  };
  for (const auto& job : cases) {
    SCOPED_TRACE(Utf16ToUtf8(job.Name));
    ScheduleJob back;
    ASSERT_TRUE(ParseJobLine(JobLine(job), back)) << Utf16ToUtf8(JobLine(job));
    EXPECT_EQ(back.TimeType, job.TimeType);
    EXPECT_EQ(back.Interval, job.Interval);
    EXPECT_EQ(back.Enabled, job.Enabled);
    EXPECT_EQ(back.MediaType, job.MediaType);
    EXPECT_EQ(back.Name, TrimSpaces(job.Name));
    EXPECT_EQ(back.Source, TrimSpaces(job.Source));
    EXPECT_EQ(back.LastRun, job.LastRun);
    EXPECT_EQ(back.NextRun, job.NextRun);
  }
}

TEST_F(JobFileTest, TabsAndLineBreaksInTextCannotCutTheLine) {
  // A TAB or a raw line break typed into a name or a note would otherwise split the job into
  // other fields or lines, and the job would no longer load.
  Jobs = {MakeJob(0, 5, true, 3, u"a\tb", u"one\r\ntwo\tthree", 0, At(2026, 1, 1))};
  ASSERT_TRUE(SaveJobs());
  ASSERT_TRUE(LoadJobs(ClockAt(At(2025, 1, 1))));
  ASSERT_EQ(Jobs.size(), 1u);
  EXPECT_EQ(Jobs[0].Name, u"a b");
  EXPECT_EQ(Jobs[0].Source, u"one  two three");
  EXPECT_TRUE(KeptJobLines.empty());
}

TEST_F(JobFileTest, LastLineWithoutLineBreakLoads) {
  WriteBytes(path_, Utf16File({u"0|5|1|0\tA\ta" u"\t0\t2026/1/1",
                               u"0|5|1|0\tB\tb" u"\t0\t2026/1/1"},
                              false));
  ASSERT_TRUE(LoadJobs(ClockAt(At(2025, 1, 1))));
  ASSERT_EQ(Jobs.size(), 2u);
  EXPECT_EQ(Jobs[1].Name, u"B");
  // Written back with the break, and nothing more.
  EXPECT_EQ(ReadBytes(path_), Utf16File({u"0|5|1|0\tA\ta\t上午 12:00:00\t2026/1/1",
                                         u"0|5|1|0\tB\tb\t上午 12:00:00\t2026/1/1"}));
}

TEST_F(JobFileTest, PastNextRunMovesToItsNextSlotAtLoad) {
  const DateTime now = At(2026, 3, 10, 12, 0, 0);
  struct Case {
    int32_t time_type, interval;
    DateTime next, expected;
  };
  const Case cases[] = {
      // Two and a half intervals in the past: three intervals on.
      {0, 10, At(2026, 3, 10, 11, 35), At(2026, 3, 10, 12, 5)},
      {1, 2, At(2026, 3, 10, 7, 0), At(2026, 3, 10, 13, 0)},
      {2, 2, At(2026, 3, 5, 12, 0), At(2026, 3, 11, 12, 0)},
      {2, 1, At(2026, 3, 7, 12, 0), now},  // lands on now exactly: stays there
      {0, 30, now, now},                                  // exactly now: unchanged
      {1, 1, At(2026, 3, 10, 12, 0, 1), At(2026, 3, 10, 12, 0, 1)},  // future: unchanged
  };
  std::vector<std::u16string> lines;
  for (const auto& c : cases) {
    lines.push_back(ToU16(std::to_string(c.time_type) + "|" + std::to_string(c.interval)) +
                    u"|1|0\tj\ts\t0\t" + FormatGeneralDate(c.next));
  }
  WriteBytes(path_, Utf16File(lines));
  ASSERT_TRUE(LoadJobs(ClockAt(now)));
  ASSERT_EQ(Jobs.size(), std::size(cases));
  for (size_t i = 0; i < Jobs.size(); ++i) {
    EXPECT_EQ(FieldsFromDate(Jobs[i].NextRun), FieldsFromDate(cases[i].expected)) << i;
  }
  // The moved times are in the file.
  LoadJobs(ClockAt(At(2000, 1, 1)));
  ASSERT_EQ(Jobs.size(), std::size(cases));
  EXPECT_EQ(Jobs[0].NextRun, At(2026, 3, 10, 12, 5));
}

// At start a once job whose time passed is switched off where it stands instead of moving;
// the new repeat rules move to their next slot; unknown rules are kept as they are and move
// a day at a time. 18 December 2026 is a Friday.
TEST_F(JobFileTest, MissedOnceJobIsSwitchedOffAtLoadAndOtherRulesMoveOrStay) {
  const std::vector<std::u16string> before = {
      u"5|1|1|2\tMissed once\tm\t上午 12:00:00\t2026/12/18 上午 06:00:00",
      u"5|1|1|2\tOnce later\tl\t上午 12:00:00\t2026/12/18 上午 09:00:00",
      u"5|1|1|2\tOnce now\tn\t上午 12:00:00\t2026/12/18 上午 08:00:00",
      u"5|1|0|2\tOnce that ran\tr\t2026/12/17 上午 07:00:01\t2026/12/17 上午 07:00:00",
      u"4|62|1|0\tWeekdays\tw\t上午 12:00:00\t2026/12/18 上午 07:00:00",
      u"3|2|1|0\tTwo weeks\tt\t上午 12:00:00\t2026/12/11 上午 07:00:00",
      u"99|5|1|0\tUnknown rule\tu\t上午 12:00:00\t2026/12/17 上午 07:30:00",
      u"4|0|1|0\tNo day\tz\t上午 12:00:00\t2026/12/16 上午 07:30:00",
      u"4|200|1|0\tNot a mask\tb\t上午 12:00:00\t2026/12/30 上午 07:30:00",
  };
  const std::vector<std::u16string> after = {
      u"5|1|0|2\tMissed once\tm\t上午 12:00:00\t2026/12/18 上午 06:00:00",
      before[1],
      before[2],  // exactly now: due, not missed
      before[3],
      u"4|62|1|0\tWeekdays\tw\t上午 12:00:00\t2026/12/21 上午 07:00:00",
      u"3|2|1|0\tTwo weeks\tt\t上午 12:00:00\t2026/12/25 上午 07:00:00",
      u"99|5|1|0\tUnknown rule\tu\t上午 12:00:00\t2026/12/19 上午 07:30:00",
      u"4|0|1|0\tNo day\tz\t上午 12:00:00\t2026/12/19 上午 07:30:00",
      before[8],  // in the future
  };
  // A load while the program runs (the editor's) leaves a passed once job on and due.
  WriteBytes(path_, Utf16File(before));
  ASSERT_TRUE(LoadJobs(ClockAt(At(2026, 12, 18, 8))));
  EXPECT_TRUE(Jobs[0].Enabled);
  EXPECT_EQ(Jobs[0].NextRun, At(2026, 12, 18, 6));

  WriteBytes(path_, Utf16File(before));
  ASSERT_TRUE(LoadJobs(ClockAt(At(2026, 12, 18, 8)), true));
  ASSERT_EQ(Jobs.size(), before.size());
  EXPECT_TRUE(KeptJobLines.empty());
  EXPECT_FALSE(Jobs[0].Enabled);
  EXPECT_EQ(Jobs[0].NextRun, At(2026, 12, 18, 6));
  EXPECT_EQ(Jobs[0].LastRun, 0.0);
  EXPECT_TRUE(Jobs[1].Enabled);
  EXPECT_TRUE(Jobs[2].Enabled);
  EXPECT_EQ(Jobs[6].TimeType, 99);
  EXPECT_EQ(Jobs[8].Interval, 200);
  EXPECT_EQ(ReadBytes(path_), Utf16File(after));
  // A second load changes nothing more.
  ASSERT_TRUE(LoadJobs(ClockAt(At(2026, 12, 18, 8))));
  EXPECT_EQ(ReadBytes(path_), Utf16File(after));
}

TEST_F(JobFileTest, FileWithoutByteOrderMarkLoadsAndBecomesUtf16) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string name;
  };
  const Case cases[] = {
      {"utf-8", "0|5|1|0\t\xE9\x9F\xB3\xE6\xA8\x82\ts\t0\t2026/1/1\r\n", u"音樂"},
      {"utf-8 with its mark", "\xEF\xBB\xBF" "0|5|1|0\tabc\ts\t0\t2026/1/1\r\n", u"abc"},
      {"windows-1252", "0|5|1|0\tCaf\xE9 \x80\ts\t0\t2026/1/1\r\n", u"Café €"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path_, c.bytes);
    ASSERT_TRUE(LoadJobs(ClockAt(At(2025, 1, 1))));
    ASSERT_EQ(Jobs.size(), 1u);
    EXPECT_EQ(Jobs[0].Name, c.name);
    EXPECT_EQ(ReadBytes(path_),
              Utf16File({u"0|5|1|0\t" + c.name + u"\ts\t上午 12:00:00\t2026/1/1"}));
  }
}

// Holds the file that stands at a path now, to tell later whether that path was replaced.
class FileHeld {
 public:
  explicit FileHeld(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~FileHeld() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool StillAt(const std::string& path) const {
    struct stat held {}, now {};
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &now) == 0 &&
           held.st_ino == now.st_ino && held.st_dev == now.st_dev;
  }

 private:
  int fd_;
};

TEST_F(JobFileTest, ALoadThatChangesNothingLeavesTheFileInPlace) {
  const std::string bytes =
      Utf16File({u"0|30|1|0\t電台\thttp://127.0.0.1:8000/a\t上午 12:00:00\t2030/1/1 上午 07:00:00",
                 u"5|1|0|1\t一次\t/music/a b.mp3\t2026/12/18 下午 03:04:05\t2030/1/2",
                 u"not a job line", u"", u"after the table"});
  WriteBytes(path_, bytes);
  const FileHeld before(path_);
  ASSERT_TRUE(LoadJobs(ClockAt(At(2026, 12, 19))));
  ASSERT_EQ(Jobs.size(), 2u);
  EXPECT_TRUE(before.StillAt(path_));
  EXPECT_EQ(ReadBytes(path_), bytes);
  // Changed afterwards, the table is written as ever.
  Jobs[0].Name = u"新名";
  ASSERT_TRUE(SaveJobs());
  EXPECT_FALSE(before.StillAt(path_));
}

TEST_F(JobFileTest, ALoadThatMovesOrTidiesAJobWritesTheTableBack) {
  const std::u16string future = u"\t上午 12:00:00\t2030/1/1 上午 07:00:00";
  struct Case {
    const char* what;
    std::string bytes;
    std::string written;
  } cases[] = {
      {"a missed run moved on",
       Utf16File({u"2|1|1|0\tA\tx\t上午 12:00:00\t2026/12/18 上午 07:00:00"}),
       Utf16File({u"2|1|1|0\tA\tx\t上午 12:00:00\t2026/12/19 上午 07:00:00"})},
      {"spaces around a name", Utf16File({u"2|1|1|0\t A \tx" + future}),
       Utf16File({u"2|1|1|0\tA\tx" + future})},
      {"a number with a leading zero", Utf16File({u"2|01|1|0\tA\tx" + future}),
       Utf16File({u"2|1|1|0\tA\tx" + future})},
      {"no line break after the last line", Utf16File({u"2|1|1|0\tA\tx" + future}, false),
       Utf16File({u"2|1|1|0\tA\tx" + future})},
      {"UTF-8 without a mark", Utf16ToUtf8(u"2|1|1|0\tA\tx" + future + u"\r\n"),
       Utf16File({u"2|1|1|0\tA\tx" + future})},
  };
  for (const Case& c : cases) {
    WriteBytes(path_, c.bytes);
    const FileHeld before(path_);
    ASSERT_TRUE(LoadJobs(ClockAt(At(2026, 12, 18, 8)))) << c.what;
    EXPECT_FALSE(before.StillAt(path_)) << c.what;
    EXPECT_EQ(ReadBytes(path_), c.written) << c.what;
  }
}

TEST_F(JobFileTest, AllDeletedOrEmptyTableIsJustTheMark) {
  Jobs = FixtureJobs();
  for (auto& job : Jobs) job.Deleted = true;
  ASSERT_TRUE(SaveJobs());
  EXPECT_EQ(ReadBytes(path_), "\xFF\xFE");
  Jobs.clear();
  ASSERT_TRUE(SaveJobs());
  EXPECT_EQ(ReadBytes(path_), "\xFF\xFE");
}

TEST_F(JobFileTest, MissingFileIsCreatedAndAnEmptyOneIsReadButNotWrittenBack) {
  EXPECT_FALSE(LoadJobs(ClockAt(At(2025, 1, 1))));
  EXPECT_EQ(ReadBytes(path_), "\xFF\xFE");
  EXPECT_FALSE(LoadJobs(ClockAt(At(2025, 1, 1))));
  EXPECT_EQ(ReadBytes(path_), "\xFF\xFE");
  // No bytes at all is more likely a cut write than an emptied table: it stays as it is.
  WriteBytes(path_, "");
  EXPECT_FALSE(LoadJobs(ClockAt(At(2025, 1, 1))));
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(fs::file_size(path_), 0u);
  EXPECT_TRUE(Jobs.empty());
  EXPECT_FALSE(TakeJobFileProblem());
  // The editor's save of an emptied table writes it.
  ASSERT_TRUE(SaveJobs());
  EXPECT_EQ(ReadBytes(path_), "\xFF\xFE");
}

TEST_F(JobFileTest, BigEndianFileLoadsItsJobsAndIsWrittenBackLittleEndian) {
  const std::vector<std::u16string> lines = {u"0|30|1|0\t電台\thttp://a/\t上午 12:00:00\t2030/1/1 上午 08:00:00",
                                             u"2|1|0|3\tNote\t記事\t2026/1/2 上午 08:00:00\t2030/1/3"};
  std::string be = "\xFE\xFF";
  for (const auto& line : lines) {
    for (const char16_t c : line + u"\r\n") {
      be.push_back(static_cast<char>(c >> 8));
      be.push_back(static_cast<char>(c & 0xFF));
    }
  }
  WriteBytes(path_, be);
  ASSERT_TRUE(LoadJobs(ClockAt(At(2025, 1, 1))));
  ASSERT_EQ(Jobs.size(), 2u);
  EXPECT_EQ(Jobs[0].Name, u"電台");
  EXPECT_EQ(Jobs[1].Source, u"記事");
  EXPECT_DOUBLE_EQ(Jobs[0].NextRun, At(2030, 1, 1, 8));
  EXPECT_EQ(ReadBytes(path_), Utf16File(lines));
  // An odd length after the mark is unreadable, as for little-endian.
  WriteBytes(path_, be + "x");
  EXPECT_FALSE(LoadJobs(ClockAt(At(2025, 1, 1))));
  EXPECT_TRUE(TakeJobFileProblem());
}

TEST_F(JobFileTest, AJobWhoseNextRunPassesTheYear9999StaysInTheTable) {
  // TimeType 2, 12747086 days, enabled 4, a note; next run 2 (1 January 1900).
  WriteBytes(path_, Utf16File({u"2|12747086|4|3\t\t\t0\t2", u"0|5|1|0\tB\tb\t0\t2958465.999995"}));
  ASSERT_TRUE(LoadJobs(ClockAt(At(2026, 12, 18))));
  ASSERT_EQ(Jobs.size(), 2u);
  EXPECT_TRUE(KeptJobLines.empty());
  // Written and read back: both are still jobs, at the last second the text can hold.
  ASSERT_TRUE(LoadJobs(ClockAt(At(2026, 12, 18))));
  ASSERT_EQ(Jobs.size(), 2u);
  EXPECT_TRUE(KeptJobLines.empty());
  EXPECT_TRUE(Jobs[0].Enabled);
  EXPECT_EQ(Jobs[0].Interval, 12747086);
  EXPECT_DOUBLE_EQ(Jobs[0].NextRun, kMaxDateTime);
  EXPECT_DOUBLE_EQ(Jobs[1].NextRun, kMaxDateTime);
  EXPECT_EQ(JobLine(Jobs[1]), u"0|5|1|0\tB\tb\t上午 12:00:00\t9999/12/31 下午 11:59:59");
}

TEST_F(JobFileTest, AUtf8TableTooLargeToWriteAsUtf16IsToldAndKept) {
  // 3 MiB of UTF-8 that is 6 MiB as UTF-16: it loads and runs, but cannot be written back as
  // a file the reader takes. The file stays as it is and the user is told.
  std::string utf8;
  int n = 0;
  while (utf8.size() < 3 * 1024 * 1024) {
    utf8 += "0|5|1|0\tJob " + std::to_string(n++) + "\t" + std::string(200, 'a') +
            "\t0\t2030/1/1\r\n";
  }
  WriteBytes(path_, utf8);
  std::vector<std::string> told;
  SetSaveProblemHandler([&](SavedFile, const std::u16string& text) { told.push_back(Utf16ToUtf8(text)); });
  EXPECT_TRUE(LoadJobs(ClockAt(At(2025, 1, 1))));
  EXPECT_EQ(Jobs.size(), static_cast<size_t>(n));
  EXPECT_EQ(ReadBytes(path_), utf8);
  const SaveResult again = SaveJobs();
  EXPECT_EQ(again.error, SaveError::TooLarge);
  SetSaveProblemHandler(nullptr);
  ResetSaveProblemNotices();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("太大"), std::string::npos);
  EXPECT_EQ(ReadBytes(path_), utf8);
}

TEST_F(JobFileTest, LinesThatAreNotJobsAreKeptAfterTheTable) {
  const std::u16string a = u"0|5|1|0\tA\ta\t上午 12:00:00\t2026/1/1";
  const std::u16string b = u"1|1|0|1\tB\tb\t上午 12:00:00\t2026/1/1";
  const std::u16string c = u"2|1|1|2\tC\tc\t上午 12:00:00\t2026/1/1";
  const std::u16string damaged1 = u"0|5|1\tno enabled part\tx\t0\t2026/1/1";
  const std::u16string damaged2 = u"just some text \u00e9\u8a18 with a lone \r and \n inside";
  // The empty line ends the table: it and everything after it (job line or not) is kept.
  WriteBytes(path_, Utf16File({damaged1, a, damaged2, b, u"", c, u"", u"tail"}));
  ASSERT_TRUE(LoadJobs(ClockAt(At(2025, 1, 1))));
  ASSERT_EQ(Jobs.size(), 2u);
  EXPECT_EQ(Jobs[0].Name, u"A");
  EXPECT_EQ(Jobs[1].Name, u"B");
  EXPECT_EQ(Jobs[1].Index, 1);
  const std::vector<std::u16string> kept = {damaged1, damaged2, u"", c, u"", u"tail"};
  EXPECT_EQ(KeptJobLines, kept);
  const std::string expected = Utf16File({a, b, damaged1, damaged2, u"", c, u"", u"tail"});
  EXPECT_EQ(ReadBytes(path_), expected);

  // Loads and saves again change nothing: the file neither grows nor loses a line.
  for (int i = 0; i < 3; ++i) {
    LoadJobs(ClockAt(At(2025, 1, 1)));
    SaveJobs();
  }
  EXPECT_EQ(ReadBytes(path_), expected);
  EXPECT_EQ(Jobs.size(), 2u);

  // A new job goes in with the table, ahead of the kept lines, so it loads next time.
  Jobs.push_back(MakeJob(0, 1, true, 0, u"New", u"n", 0, At(2026, 1, 1)));
  Jobs[0].Deleted = true;
  ASSERT_TRUE(SaveJobs());
  ASSERT_TRUE(LoadJobs(ClockAt(At(2025, 1, 1))));
  ASSERT_EQ(Jobs.size(), 2u);
  EXPECT_EQ(Jobs[1].Name, u"New");
  EXPECT_EQ(KeptJobLines, kept);
}

TEST_F(JobFileTest, NothingOfADamagedFileIsLostAcrossLoadRunAndSave) {
  // A hand-edited file: a broken line, extra blank lines, an empty line in the middle.
  const std::vector<std::u16string> original = {
      u"0|5|1|0\tRadio\thttp://h/s\t上午 12:00:00\t2026/1/1 上午 10:00:00",
      u"0|5|1|0\tBroken\tmissing the dates",
      u"2|1|1|3\tNote\t記事\t上午 12:00:00\t2026/1/2",
      u"",
      u"1|1|1|2\tAfter the gap\ttrue\t上午 12:00:00\t2026/1/1",
      u"",
      u"",
  };
  WriteBytes(path_, Utf16File(original));
  ASSERT_TRUE(LoadJobs(ClockAt(At(2026, 1, 1, 9))));
  ASSERT_EQ(Jobs.size(), 2u);

  // What a run does to the first job.
  Jobs[0].LastRun = At(2026, 1, 1, 10, 0, 1);
  Jobs[0].NextRun = NextRunAfterNow(Jobs[0], At(2026, 1, 1, 10, 0, 1));
  ASSERT_TRUE(SaveJobs());
  ASSERT_TRUE(LoadJobs(ClockAt(At(2026, 1, 1, 10, 0, 2))));
  ASSERT_TRUE(SaveJobs());

  EXPECT_EQ(ReadBytes(path_),
            Utf16File({u"0|5|1|0\tRadio\thttp://h/s\t2026/1/1 上午 10:00:01\t2026/1/1 上午 10:05:00",
                       original[2], original[1], original[3], original[4], original[5],
                       original[6]}));
}

TEST_F(JobFileTest, UnreadableFileIsMovedAsideAndReportedOnce) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string job = Utf16File({u"0|5|1|0\tA\ta\t0\t2026/1/1"});
  const Case cases[] = {
      {"odd length after the mark", job + "x"},
      {"4 MiB", job + std::string(4 * 1024 * 1024 - job.size(), ' ')},
      {"far too large", job + std::string(5 * 1024 * 1024, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteBytes(path_, c.bytes);
    EXPECT_FALSE(LoadJobs(ClockAt(At(2025, 1, 1))));
    EXPECT_TRUE(Jobs.empty());
    EXPECT_EQ(ReadBytes(path_ + ".unreadable"), c.bytes);
    EXPECT_EQ(ReadBytes(path_), "\xFF\xFE");
    const auto problem = TakeJobFileProblem();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->path, path_);
    EXPECT_EQ(problem->moved_to, path_ + ".unreadable");
    const std::string text = Utf16ToUtf8(JobFileProblemText(*problem));
    EXPECT_NE(text.find("無法讀取"), std::string::npos) << text;
    EXPECT_NE(text.find(path_ + ".unreadable"), std::string::npos) << text;
    EXPECT_FALSE(TakeJobFileProblem());  // told once
  }
  // Just under 4 MiB is still read, and written back as it was.
  const std::string padding((4 * 1024 * 1024 - 2 - job.size() - 4) / 2, 'p');
  const std::string under = job + Utf16Le(ToU16(padding)) + Utf16Le(u"\r\n");
  ASSERT_EQ(under.size(), 4u * 1024 * 1024 - 2);
  WriteBytes(path_, under);
  EXPECT_TRUE(LoadJobs(ClockAt(At(2025, 1, 1))));
  EXPECT_EQ(Jobs.size(), 1u);
  EXPECT_EQ(ReadBytes(path_), under);
  EXPECT_FALSE(TakeJobFileProblem());
}

TEST_F(JobFileTest, MovedAsideUnderAFreeNumberedName) {
  WriteBytes(path_ + ".unreadable", "first");
  WriteBytes(path_ + ".unreadable.1", "second");
  fs::create_directory(path_);  // not a plain file: cannot be read as one
  WriteBytes(path_ + "/inside", "kept");
  EXPECT_FALSE(LoadJobs(ClockAt(At(2025, 1, 1))));
  EXPECT_EQ(ReadBytes(path_ + ".unreadable"), "first");
  EXPECT_EQ(ReadBytes(path_ + ".unreadable.1"), "second");
  EXPECT_EQ(ReadBytes(path_ + ".unreadable.2/inside"), "kept");
  EXPECT_EQ(ReadBytes(path_), "\xFF\xFE");
  const auto problem = TakeJobFileProblem();
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->moved_to, path_ + ".unreadable.2");
}

TEST_F(JobFileTest, UnreadableFileThatCannotBeMovedIsNeverWrittenOver) {
  const std::string damaged = Utf16File({u"0|5|1|0\tA\ta\t0\t2026/1/1"}) + "x";
  WriteBytes(path_, damaged);
  // Every name it could move to is taken.
  WriteBytes(path_ + ".unreadable", "");
  for (int n = 1; n < 1000; ++n) WriteBytes(path_ + ".unreadable." + std::to_string(n), "");

  EXPECT_FALSE(LoadJobs(ClockAt(At(2025, 1, 1))));
  EXPECT_EQ(ReadBytes(path_), damaged);
  const auto problem = TakeJobFileProblem();
  ASSERT_TRUE(problem);
  EXPECT_TRUE(problem->moved_to.empty());
  EXPECT_NE(Utf16ToUtf8(JobFileProblemText(*problem)).find(path_), std::string::npos);

  // Saves and loads leave it alone and do not tell the user again.
  Jobs.push_back(MakeJob(0, 1, true, 0, u"New", u"n", 0, At(2026, 1, 1)));
  EXPECT_FALSE(SaveJobs());
  EXPECT_FALSE(LoadJobs(ClockAt(At(2025, 1, 1))));
  EXPECT_EQ(ReadBytes(path_), damaged);
  EXPECT_FALSE(TakeJobFileProblem());

  // Once a name is free the next save moves it there and writes the table.
  fs::remove(path_ + ".unreadable.500");
  Jobs.push_back(MakeJob(0, 1, true, 0, u"New", u"n", 0, At(2026, 1, 1)));
  EXPECT_TRUE(SaveJobs());
  EXPECT_EQ(ReadBytes(path_ + ".unreadable.500"), damaged);
  EXPECT_TRUE(LoadJobs(ClockAt(At(2025, 1, 1))));
  EXPECT_EQ(Jobs.size(), 1u);
}

TEST_F(JobFileTest, TableTooLargeToReadBackIsNotWritten) {
  Jobs = FixtureJobs();
  ASSERT_TRUE(SaveJobs());
  const std::string before = ReadBytes(path_);
  Jobs.push_back(MakeJob(0, 1, true, 3, u"Huge", std::u16string(2 * 1024 * 1024, u'x'), 0,
                         At(2026, 1, 1)));
  EXPECT_FALSE(SaveJobs());
  EXPECT_EQ(ReadBytes(path_), before);
}

TEST_F(JobFileTest, TextRoutinesSplitOnlyAtCrLf) {
  WriteBytes(path_, Utf16File({u"one\rtwo", u"three\nfour", u""}, true));
  ASSERT_TRUE(OpenTextForRead(path_));
  std::vector<std::u16string> lines;
  std::u16string line;
  while (ReadTextLine(line)) lines.push_back(line);
  // The empty line of the file, then the extra one after the final break.
  const std::vector<std::u16string> expected = {u"one\rtwo", u"three\nfour", u"", u""};
  EXPECT_EQ(lines, expected);

  ASSERT_TRUE(OpenTextForWrite(path_));
  WriteTextLine(u"x");
  WriteTextLine(u"記");
  EXPECT_TRUE(CloseTextWrite());
  EXPECT_EQ(ReadBytes(path_), Utf16File({u"x", u"記"}));
  EXPECT_FALSE(CloseTextWrite());  // already closed
}

TEST_F(JobFileTest, FailedWriteKeepsTheOldFile) {
  Jobs = FixtureJobs();
  ASSERT_TRUE(SaveJobs());
  const std::string before = ReadBytes(path_);
  // The disk fills up half way through the write.
  SetSaveWriteFunctionForTests([](int fd, const void* data, size_t size) -> ssize_t {
    if (size > 4) return ::write(fd, data, 4);
    errno = ENOSPC;
    return -1;
  });
  Jobs.clear();
  EXPECT_EQ(SaveJobs().error, SaveError::DiskFull);
  SetSaveWriteFunctionForTests(nullptr);
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // Without a path nothing is read or written.
  JobListPath.clear();
  EXPECT_FALSE(SaveJobs());
  EXPECT_FALSE(LoadJobs(ClockAt(At(2025, 1, 1))));
  EXPECT_EQ(ReadBytes(path_), before);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// The enabled jobs that a load moves on without running are kept for the notice, in table
// order, once; switched-off ones and ones still ahead are not. A once job counts at start
// (where it is switched off), not in a later load (where it stays due for the next pass).
TEST_F(JobFileTest, TheEnabledJobsALoadMovesOnAreTakenOnceAsMissed) {
  const auto line = [](const std::u16string& schedule, const std::u16string& name, DateTime next) {
    return schedule + u"\t" + name + u"\tx\t" + FormatGeneralDate(0) + u"\t" + FormatGeneralDate(next);
  };
  const std::string bytes = Utf16File({line(u"2|1|1|3", u"晨間", At(2026, 12, 18, 7)),
                                       line(u"2|1|0|3", u"關掉的", At(2026, 12, 18, 6)),
                                       line(u"5|1|1|3", u"一次", At(2026, 12, 18, 8)),
                                       line(u"0|5|1|3", u"還沒到", At(2026, 12, 18, 10)),
                                       line(u"0|5|1|3", u"剛好", At(2026, 12, 18, 9))});
  WriteBytes(path_, bytes);
  TakeMissedAtLoad();
  ASSERT_TRUE(LoadJobs(ClockAt(At(2026, 12, 18, 9)), true));
  EXPECT_EQ(TakeMissedAtLoad(), (std::vector<MissedJob>{{u"晨間", At(2026, 12, 18, 7)},
                                                        {u"一次", At(2026, 12, 18, 8)}}));
  EXPECT_TRUE(TakeMissedAtLoad().empty());

  WriteBytes(path_, bytes);
  ASSERT_TRUE(LoadJobs(ClockAt(At(2026, 12, 18, 9))));
  EXPECT_EQ(TakeMissedAtLoad(), (std::vector<MissedJob>{{u"晨間", At(2026, 12, 18, 7)}}));
}

// A look at the table (a listing from the command line) moves the next runs on in memory alone:
// a readable file, an unreadable one and one of no bytes all stay as they were.
TEST_F(JobFileTest, ReadJobsLeavesTheFileAsItIs) {
  const std::string file = Utf16File({u"0|30|1|0\tA\thttp://a\t0\t2026/1/1 上午 07:00:00", u"odd line"});
  WriteBytes(path_, file);
  EXPECT_TRUE(ReadJobs(ClockAt(At(2026, 1, 1, 8, 10))));
  ASSERT_EQ(Jobs.size(), 1u);
  EXPECT_DOUBLE_EQ(Jobs[0].NextRun, At(2026, 1, 1, 8, 30));
  EXPECT_EQ(KeptJobLines, std::vector<std::u16string>{u"odd line"});
  EXPECT_EQ(ReadBytes(path_), file);

  for (const std::string& bytes : {file + "x", std::string()}) {
    WriteBytes(path_, bytes);
    EXPECT_FALSE(ReadJobs(ClockAt(At(2026, 1, 1, 8, 10))));
    EXPECT_TRUE(Jobs.empty());
    EXPECT_EQ(ReadBytes(path_), bytes);
    EXPECT_FALSE(fs::exists(path_ + ".unreadable"));
    EXPECT_FALSE(TakeJobFileProblem());
  }
}

}  // namespace
}  // namespace tw
