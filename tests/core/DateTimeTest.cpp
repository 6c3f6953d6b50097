/*
 * Checks the conversions between calendar fields, serial day numbers and the general date text. A
 * serial number counts days from 30 December 1899 in its whole part and holds the time of day in
 * its fraction, which runs forward even when the number is negative. Most tests build a moment
 * from fields with At, pass it through addition, writing or reading, and compare it with another
 * moment built the same way. The text tests go both ways, so that what the writer produces is
 * accepted by the reader.
 */
#include "core/DateTime.h"

#include <gtest/gtest.h>

#include "core/Text.h"

namespace tw {
namespace {

// A date that does not exist makes value() throw, which fails the test at once instead of
// comparing rubbish.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateFromFields({y, mo, d, h, mi, s, 0}).value();
}

TEST(DateTime, SerialNumbersMatchTheEpoch) {
  EXPECT_DOUBLE_EQ(At(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(At(1899, 12, 31), 1.0);
  EXPECT_DOUBLE_EQ(At(1900, 1, 1), 2.0);
  EXPECT_DOUBLE_EQ(At(2011, 2, 21), 40595.0);
  EXPECT_DOUBLE_EQ(At(2011, 2, 21, 12), 40595.5);
  // Before the epoch the whole part counts back and the fraction still runs forward.
  EXPECT_DOUBLE_EQ(At(1899, 12, 29, 6), -1.25);
  // The day is -2 and 18:00 is 0.75 of a day, put on away from zero: -2.75, not -1.25.
  EXPECT_DOUBLE_EQ(At(1899, 12, 28, 18), -2.75);
  // Read as plain arithmetic, -1.25 would be 18:00 on 28 December. The whole part picks the 29th
  // and the 0.25 means 06:00.
  EXPECT_EQ(FieldsFromDate(-1.25), (DateFields{1899, 12, 29, 6, 0, 0, 0}));
}

// Covers both ends of the accepted years, leap days and the last second before the epoch. Every
// field must come back exactly, so an error of one second in the fraction would show.
TEST(DateTime, FieldsRoundTripAcrossTheCalendar) {
  const DateFields cases[] = {
      {100, 1, 1, 0, 0, 0, 0},      {1600, 2, 29, 23, 59, 59, 0}, {1899, 12, 29, 23, 59, 59, 0},
      {1900, 2, 28, 12, 0, 0, 0},   {2000, 2, 29, 0, 0, 1, 0},    {2024, 12, 31, 13, 14, 15, 0},
      {9999, 12, 31, 23, 59, 59, 0}};
  for (const auto& f : cases) {
    const auto value = DateFromFields(f);
    ASSERT_TRUE(value) << f.year;
    EXPECT_EQ(FieldsFromDate(*value), f) << f.year << "-" << f.month << "-" << f.day;
  }
  // 1900 is divisible by 100 but not by 400, so it has no 29 February. The next three are refused
  // for month 13, hour 24 and a year below 100.
  EXPECT_FALSE(DateFromFields({1900, 2, 29, 0, 0, 0, 0}));
  EXPECT_FALSE(DateFromFields({2023, 13, 1, 0, 0, 0, 0}));
  EXPECT_FALSE(DateFromFields({2023, 1, 1, 24, 0, 0, 0}));
  EXPECT_FALSE(DateFromFields({99, 1, 1, 0, 0, 0, 0}));
}

// Compares doubles with exact equality: the result of an addition must be the very number that
// DateFromFields gives for that moment, without leftover rounding.
TEST(DateTime, CalendarAdditionKeepsTheTimeOfDay) {
  EXPECT_EQ(AddMinutes(At(2011, 2, 21, 23, 30), 45), At(2011, 2, 22, 0, 15));
  EXPECT_EQ(AddHours(At(2011, 2, 28, 23, 30), 2), At(2011, 3, 1, 1, 30));
  EXPECT_EQ(AddDays(At(2012, 2, 28, 8, 0), 1), At(2012, 2, 29, 8, 0));
  EXPECT_EQ(AddDays(At(2011, 2, 21, 8), 1), AddHours(At(2011, 2, 21, 8), 24));
  // Crossing the epoch backwards and forwards.
  EXPECT_EQ(AddHours(At(1899, 12, 30, 3), -6), At(1899, 12, 29, 21));
  EXPECT_EQ(AddMinutes(At(1899, 12, 29, 23, 50), 20), At(1899, 12, 30, 0, 10));
  // Many single steps equal one big step.
  DateTime stepped = At(2020, 1, 1, 0, 0, 7);
  // 100000 steps of 7 minutes are 700000 minutes, a little over 486 days. Rounding errors that
  // built up from step to step would break the equality, and the 7 seconds at the start must
  // survive.
  for (int i = 0; i < 100000; ++i) stepped = AddMinutes(stepped, 7);
  EXPECT_EQ(stepped, AddMinutes(At(2020, 1, 1, 0, 0, 7), 700000));
}

TEST(DateTime, MinuteBoundaries) {
  // Counts the full minutes passed, not the time elapsed: 10:00 and 10:01 lie between, so 91
  // seconds give 2. Within one minute the count is 0 in either direction, and going back from
  // 10:00:00 to 9:58:59 gives -2 after just 61 seconds.
  EXPECT_EQ(MinuteBoundariesBetween(At(2011, 2, 21, 9, 59, 59), At(2011, 2, 21, 10, 1, 30)), 2);
  EXPECT_EQ(MinuteBoundariesBetween(At(2011, 2, 21, 10, 0, 59), At(2011, 2, 21, 10, 0, 1)), 0);
  EXPECT_EQ(MinuteBoundariesBetween(At(2011, 2, 21, 10, 0, 0), At(2011, 2, 21, 9, 58, 59)), -2);
}

struct TextCase {
  DateTime value;
  const char* text;
};

// Midnight drops the time and day zero drops the date; when both apply, the time is written. The
// text must then read back to exactly the same number.
TEST(DateTime, GeneralDateTextRoundTrips) {
  const TextCase cases[] = {
      {At(2026, 12, 18, 15, 4, 5), "2026/12/18 下午 03:04:05"},
      {At(2026, 12, 18), "2026/12/18"},                       // midnight: date alone
      {At(1899, 12, 30, 15, 4, 5), "下午 03:04:05"},           // zero date: time alone
      {0.0, "上午 12:00:00"},
      {At(2011, 2, 21, 12), "2011/2/21 下午 12:00:00"},        // noon
      {At(2011, 2, 21, 0, 0, 1), "2011/2/21 上午 12:00:01"},
      {At(2011, 2, 21, 23, 59, 59), "2011/2/21 下午 11:59:59"},
      {At(2024, 2, 29, 8, 30), "2024/2/29 上午 08:30:00"},     // leap day
      {At(1899, 12, 31, 0, 0, 0), "1899/12/31"},
      {At(1899, 12, 29, 6, 0, 0), "1899/12/29 上午 06:00:00"},  // before the epoch
      {At(1800, 7, 4, 18, 1, 2), "1800/7/4 下午 06:01:02"},
      {At(100, 1, 1, 1, 2, 3), "0100/1/1 上午 01:02:03"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(FormatGeneralDate(c.value)), c.text);
    const auto back = ParseGeneralDate(ToU16(c.text));
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, c.value) << c.text;
  }
}

TEST(DateTime, WriterRoundsToTheSecondAndReaderGivesItBack) {
  const DateTime almost = At(2011, 2, 21, 10, 0, 0) + 0.6 / 86400.0;  // 10:00:00.6
  EXPECT_EQ(Utf16ToUtf8(FormatGeneralDate(almost)), "2011/2/21 上午 10:00:01");
  // 23:59:59.7 rounds up to midnight, so the date moves to the next day and the time disappears
  // from the text.
  const DateTime end_of_day = At(2011, 2, 21, 23, 59, 59) + 0.7 / 86400.0;
  EXPECT_EQ(Utf16ToUtf8(FormatGeneralDate(end_of_day)), "2011/2/22");
  // Random moments: the text read back is the moment to the second.
  uint64_t seed = 12345;
  // The seed is fixed, so each run tests the same moments. The top 53 bits become a fraction from
  // 0 up to 1, spread over -5000 to 75000 days, which covers both sides of the epoch.
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const double value = static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53) * 80000.0 - 5000.0;
    const auto back = ParseGeneralDate(FormatGeneralDate(value));
    ASSERT_TRUE(back);
    // Before the epoch, differences of serial numbers are not differences of time, so both are put
    // on a linear scale first. Rounding to the second moves a moment by at most 500 ms.
    EXPECT_NEAR(ToLinearMs(*back), ToLinearMs(value), 500) << value;
    EXPECT_EQ(FormatGeneralDate(*back), FormatGeneralDate(value));
  }
}

TEST(DateTime, EveryTextTheWriterWritesReadsBack) {
  // Rounding to the second, and values past either end of the years the text can hold, give
  // the last or first second of that range.
  const DateTime last = At(9999, 12, 31, 23, 59, 59);
  const DateTime first = At(100, 1, 1);
  EXPECT_DOUBLE_EQ(kMaxDateTime, last);
  EXPECT_DOUBLE_EQ(kMinDateTime, first);
  const struct {
    DateTime value;
    DateTime reads_as;
  } cases[] = {
      {2958465.999995, last}, {2958465.9999999, last}, {2958466.0, last},
      {1e7, last},            {1e300, last},           {-657434.0, first},
      {-657434.999, At(100, 1, 1, 23, 58, 34)},         {-657435.0, first},
      {-1e300, first},        {2958465.5, At(9999, 12, 31, 12)},
  };
  // The row -657434.999 is day -657434, 1 January 100, with 0.999 of a day: 86313.6 seconds,
  // rounded to 23:58:34.
  for (const auto& c : cases) {
    const std::u16string text = FormatGeneralDate(c.value);
    const auto back = ParseGeneralDate(text);
    ASSERT_TRUE(back) << c.value << " -> " << Utf16ToUtf8(text);
    EXPECT_NEAR(*back, c.reads_as, 1e-9) << c.value << " -> " << Utf16ToUtf8(text);
  }
  // This fraction is 86399.568 seconds, which would round to midnight in the year 10000. The
  // writer stays at the last second instead.
  EXPECT_EQ(Utf16ToUtf8(FormatGeneralDate(2958465.999995)), "9999/12/31 下午 11:59:59");
}

// The reader accepts more than the writer produces: dashes, a "T", 24-hour times, missing seconds,
// AM at the end, extra spaces and bare serial numbers. 12 AM is hour 0.
TEST(DateTime, ReaderTakesForeignForms) {
  const TextCase cases[] = {
      {At(2011, 2, 21, 15, 4, 5), "2011/2/21 下午 03:04:05"},
      {At(2011, 2, 21), "2011/2/21"},
      {At(1899, 12, 30, 15, 4, 5), "下午 03:04:05"},
      {At(2011, 2, 21, 15, 4, 5), "2011-02-21 15:04:05"},
      {At(2011, 2, 21, 15, 4, 5), "2011-02-21T15:04:05"},
      {At(2011, 2, 21), "2011-02-21"},
      {At(2011, 2, 21, 15, 4, 0), "2011/2/21 15:04"},
      {At(2011, 2, 21, 3, 4, 5), "2011/2/21 3:04:05 AM"},
      {At(2011, 2, 21, 0, 4, 5), "2011/2/21 12:04:05 AM"},
      {At(2011, 2, 21, 15, 4, 5), "  2011/2/21  下午 03:04:05  "},
      {40595.627835, "40595.627835"},
      {-1.5, "-1.5"},
      {3.0, "3"},
  };
  for (const auto& c : cases) {
    const auto value = ParseGeneralDate(ToU16(c.text));
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
}

TEST(DateTime, ReaderRefusesWhatIsNoDate) {
  // Among these are an hour of 13 beside an afternoon mark, mixed separators, trailing characters,
  // a number too large for a double and a serial number past the last date.
  for (const char* text : {"", "   ", "abc", "2011/2/30", "2011/13/1", "2011/2/21 25:00:00",
                           "下午 13:00:00", "2011/2/21 10:61", "10:00:60", "2011/2", "40595,5",
                           "2011/2/21 下午", "2011/2/21x", "2011-2/21", "1e400", "9999999"}) {
    EXPECT_FALSE(ParseGeneralDate(ToU16(text))) << text;
  }
}

}  // namespace
}  // namespace tw
