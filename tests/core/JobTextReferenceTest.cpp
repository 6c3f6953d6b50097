// The date text and the job line, written and read on the fast path, compared with plain
// reference versions (the way they were first written: snprintf, a UTF-8 round trip, split
// vectors and number parsing through ToInt32) over many generated values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Jobs.h"
#include "core/Number.h"
#include "core/Text.h"

namespace tw {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The date text as first written; seconds receives the second the text stands for.
std::u16string ReferenceDate(DateTime value, int64_t& seconds) {
  const int64_t first = FloorDiv(ToLinearMs(kMinDateTime), 1000);
  const int64_t last = FloorDiv(ToLinearMs(kMaxDateTime) + 500, 1000);
  if (value <= kMinDateTime - 1.0) value = kMinDateTime;
  if (value > kMaxDateTime) value = kMaxDateTime;
  seconds = FloorDiv(ToLinearMs(value) + 500, 1000);
  if (seconds < first) seconds = first;
  if (seconds > last) seconds = last;
  const int64_t day = FloorDiv(seconds, 86400);
  const int64_t in_day = seconds - day * 86400;
  const DateFields f = FieldsFromDate(FromLinearMs(seconds * 1000));
  std::string out;
  char buf[48];
  if (day != 0) {
    std::snprintf(buf, sizeof buf, "%04d/%d/%d", f.year, f.month, f.day);
    out = buf;
  }
  if (in_day != 0 || day == 0) {
    const int h12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    std::snprintf(buf, sizeof buf, "%s%s %02d:%02d:%02d", out.empty() ? "" : " ",
                  f.hour < 12 ? "上午" : "下午", h12, f.minute, f.second);
    out += buf;
  }
  return Utf8ToUtf16(out);
}

std::vector<std::u16string_view> ReferenceSplit(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::u16string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::u16string ReferenceField(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return TrimSpaces(out);
}

std::u16string ReferenceJobLine(const ScheduleJob& job) {
  int64_t unused = 0;
  std::u16string line = ToU16(std::to_string(job.TimeType));
  line += u'|';
  line += ToU16(std::to_string(job.Interval));
  line += job.Enabled ? u"|1|" : u"|0|";
  line += ToU16(std::to_string(job.MediaType));
  line += u'\t';
  line += ReferenceField(job.Name);
  line += u'\t';
  line += ReferenceField(job.Source);
  line += u'\t';
  line += ReferenceDate(job.LastRun, unused);
  line += u'\t';
  line += ReferenceDate(job.NextRun, unused);
  return line;
}

bool ReferenceParse(std::u16string_view line, ScheduleJob& job) {
  const auto fields = ReferenceSplit(line, u'\t');
  if (fields.size() < 5) return false;
  const auto schedule = ReferenceSplit(fields[0], u'|');
  if (schedule.size() < 4) return false;
  const auto time_type = ToInt32(schedule[0]);
  const auto interval = ToInt32(schedule[1]);
  const auto enabled = ParseDecimal(schedule[2]);
  const auto media_type = ToInt32(schedule[3]);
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

// A seeded generator, so that every run checks the same values.
struct Random {
  uint64_t state;
  uint64_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 11;
  }
  double Unit() { return static_cast<double>(Next()) / static_cast<double>(1ULL << 53); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
};

// Values of every kind the writer meets: the whole range of years, midnight, noon, a zero
// date (the time alone, from either side of zero), half seconds and a hair either side of
// them, values past both ends, and the values that are no number at all.
std::vector<DateTime> GeneratedDates() {
  std::vector<DateTime> values = {0.0,
                                  -0.0,
                                  0.5,
                                  -0.5,
                                  kMinDateTime,
                                  kMaxDateTime,
                                  kMinDateTime - 1.0,
                                  kMinDateTime - 0.999,
                                  kMaxDateTime + 0.4 / 86400.0,
                                  kMaxDateTime + 0.6 / 86400.0,
                                  1e300,
                                  -1e300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
  Random random{20261218};
  const double first_day = kMinDateTime, last_day = std::floor(kMaxDateTime);
  for (int i = 0; i < 40000; ++i) {
    const double day = std::floor(first_day + random.Unit() * (last_day - first_day + 1.0));
    const int second = random.Below(86400);
    const double sign = day < 0 ? -1.0 : 1.0;  // before 1899 the fraction is taken off
    switch (i % 8) {
      case 0: values.push_back(day); break;                          // midnight
      case 1: values.push_back(day + sign * 0.5); break;             // noon
      case 2: values.push_back(random.Unit() * 0.99999); break;      // the time alone
      case 3: values.push_back(-random.Unit() * 0.99999); break;     // the time alone, below 0
      case 4: values.push_back(day + sign * (second + 0.5) / 86400.0); break;  // half a second
      case 5: {
        const double hair = (random.Below(2) == 0 ? -1.0 : 1.0) * 1e-4;  // 0.1 ms
        values.push_back(day + sign * (second + 0.5 + hair) / 86400.0);
        break;
      }
      case 6: values.push_back(day + sign * (86399.5 + random.Unit()) / 86400.0); break;
      default: values.push_back(day + sign * random.Unit()); break;
    }
  }
  // A stretch of years 100 and 9999 day by day, the two ends of the range.
  for (int d = 0; d < 370; ++d) {
    values.push_back(kMinDateTime + d - 0.25);
    values.push_back(std::floor(kMaxDateTime) - d + 0.75);
  }
  return values;
}

TEST(JobTextReference, DateTextIsTheReferenceTextAndReadsBackToItsSecond) {
  for (const DateTime value : GeneratedDates()) {
    int64_t seconds = 0;
    const std::u16string expected = ReferenceDate(value, seconds);
    const std::u16string text = FormatGeneralDate(value);
    ASSERT_EQ(Utf16ToUtf8(text), Utf16ToUtf8(expected)) << value;
    std::u16string appended = u"x";
    AppendGeneralDate(appended, value);
    ASSERT_EQ(appended, u"x" + expected) << value;
    const auto back = ParseGeneralDate(text);
    ASSERT_TRUE(back) << value << " -> " << Utf16ToUtf8(text);
    ASSERT_EQ(*back, FromLinearMs(seconds * 1000)) << value << " -> " << Utf16ToUtf8(text);
  }
}

// The reader takes the written form on a short path of its own. A text with a space in front
// never takes it, and the general reader drops that space, so ParseGeneralDate(" " + text) is
// what the general reader alone makes of text.
TEST(JobTextReference, TextsNearTheWrittenFormReadAsTheGeneralReaderReadsThem) {
  const char16_t alphabet[] = u"0123456789/: 上下午AP-x";
  const std::vector<DateTime> dates = GeneratedDates();
  Random random{4242};
  int accepted = 0;
  for (int i = 0; i < 60000; ++i) {
    int64_t unused = 0;
    const DateTime value = dates[random.Below(static_cast<int>(dates.size()))];
    std::u16string text = ReferenceDate(value, unused);
    // Most texts get one to three edits: a unit replaced, dropped or put in.
    const int edits = i % 5 == 0 ? 0 : 1 + random.Below(3);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = static_cast<size_t>(random.Below(static_cast<int>(text.size())));
      const char16_t unit = alphabet[random.Below(static_cast<int>(std::size(alphabet)) - 1)];
      switch (random.Below(3)) {
        case 0: text[at] = unit; break;
        case 1: text.erase(at, 1); break;
        default: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), unit); break;
      }
    }
    const auto general = ParseGeneralDate(u" " + text);
    const auto read = ParseGeneralDate(text);
    ASSERT_EQ(read.has_value(), general.has_value()) << Utf16ToUtf8(text);
    if (!general) continue;
    ++accepted;
    ASSERT_EQ(*read, *general) << Utf16ToUtf8(text);
  }
  EXPECT_GT(accepted, 12000);  // the unchanged texts, and edits that still read
}

// Lines are cut only at CR LF, whatever other units share a byte with CR or LF: 不 is 4E0D,
// and 0A0D, 0D0A and 0D0D hold both bytes the other way round or twice.
TEST(JobTextReference, LinesAreCutWhereTheReferenceCutsThem) {
  const char16_t alphabet[] = {u'\r', u'\n', u'a', u'不', 0x0A0D, 0x0D0A, 0x0D0D, 0x0D00, u'\t'};
  const std::string path = testing::TempDir() + "tw-line-reference.dbs";
  Random random{31};
  for (int i = 0; i < 400; ++i) {
    std::u16string text;
    const int size = random.Below(40);
    for (int n = 0; n < size; ++n) text += alphabet[random.Below(std::size(alphabet))];
    std::string bytes = "\xFF\xFE";
    AppendUtf16Le(bytes, text);
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);

    std::vector<std::u16string> expected;
    const std::u16string all = text + u"\r\n";
    for (size_t start = 0, at; (at = all.find(u"\r\n", start)) != std::u16string::npos;
         start = at + 2) {
      expected.push_back(all.substr(start, at - start));
    }
    std::vector<std::u16string> lines;
    std::u16string line;
    ASSERT_TRUE(OpenTextForRead(path));
    while (ReadTextLine(line)) lines.push_back(line);
    ASSERT_EQ(lines, expected) << i;
  }
  std::remove(path.c_str());
}

TEST(JobTextReference, JobLinesAreTheReferenceLines) {
  const std::u16string texts[] = {u"",         u"鬧鐘",           u"  前後空白  ",
                                  u"\t開頭的定位", u"中\t間\r\n斷行", u"結尾\r\n",
                                  u" \t \n ",   u"a\\r\\nb",       u"http://127.0.0.1/x.mp3",
                                  u"abcdefg\th", u"abcd\rx",      u"排程\n"};
  const int32_t numbers[] = {0, 1, 9, 10, 59, 90, 1440, -1, -10, 2147483647, -2147483647 - 1};
  const std::vector<DateTime> dates = GeneratedDates();
  Random random{7};
  for (int i = 0; i < 5000; ++i) {
    ScheduleJob job;
    job.TimeType = numbers[random.Below(std::size(numbers))];
    job.Interval = numbers[random.Below(std::size(numbers))];
    job.Enabled = random.Below(2) == 0;
    job.MediaType = numbers[random.Below(std::size(numbers))];
    job.Name = texts[random.Below(std::size(texts))];
    job.Source = texts[random.Below(std::size(texts))];
    job.LastRun = dates[random.Below(static_cast<int>(dates.size()))];
    job.NextRun = dates[random.Below(static_cast<int>(dates.size()))];
    ASSERT_EQ(JobLine(job), ReferenceJobLine(job)) << i;
  }
}

TEST(JobTextReference, LinesAreReadAsTheReferenceReadsThem) {
  // Schedule numbers as a hand-edited file may hold them.
  const std::u16string numbers[] = {u"0",     u"1",    u"30",        u"0123",       u"999999999",
                                    u"1234567890", u"99999999999", u"2147483648", u"-5",
                                    u"+5",    u" 7 ",  u"2.5",       u"3.5",        u"1e2",
                                    u"",      u"abc",  u"1x",        u"-0",         u"٣"};
  const std::u16string dates[] = {u"2026/12/18 下午 03:04:05", u"2026/12/18", u"上午 12:00:00",
                                  u"0",                        u"46000.25",   u"2026-12-18 15:04:05",
                                  u"",                         u"明天",        u"0100/1/1 上午 01:02:03"};
  const std::u16string names[] = {u"", u"鬧鐘", u" 空白 ", u"a|b"};
  Random random{99};
  for (int i = 0; i < 20000; ++i) {
    std::u16string line;
    const int parts = 3 + random.Below(3);  // 3 to 5 parts in the schedule field
    for (int p = 0; p < parts; ++p) {
      if (p > 0) line += u'|';
      line += numbers[random.Below(std::size(numbers))];
    }
    const int fields = 4 + random.Below(3);  // 4 to 6 fields
    for (int f = 1; f < fields; ++f) {
      line += u'\t';
      line += f <= 2 ? names[random.Below(std::size(names))]
                     : dates[random.Below(std::size(dates))];
    }
    ScheduleJob expected, job;
    const bool expected_ok = ReferenceParse(line, expected);
    ASSERT_EQ(ParseJobLine(line, job), expected_ok) << Utf16ToUtf8(line);
    if (!expected_ok) continue;
    EXPECT_EQ(job.TimeType, expected.TimeType) << Utf16ToUtf8(line);
    EXPECT_EQ(job.Interval, expected.Interval) << Utf16ToUtf8(line);
    EXPECT_EQ(job.Enabled, expected.Enabled) << Utf16ToUtf8(line);
    EXPECT_EQ(job.MediaType, expected.MediaType) << Utf16ToUtf8(line);
    EXPECT_EQ(job.Name, expected.Name);
    EXPECT_EQ(job.Source, expected.Source);
    EXPECT_EQ(job.LastRun, expected.LastRun) << Utf16ToUtf8(line);
    EXPECT_EQ(job.NextRun, expected.NextRun) << Utf16ToUtf8(line);
  }
}

}  // namespace
}  // namespace tw
