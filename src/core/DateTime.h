#pragma once
// The program's date-time: local wall-clock time as days since 30 December 1899 in a double,
// the fraction being the time of day. Before that day the whole part counts days back and the
// fraction still counts forward into the day (-1.25 is 29 December 1899, 06:00). There is no
// time-zone or daylight-saving handling anywhere.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

using DateTime = double;

struct DateFields {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  int millisecond = 0;
  bool operator==(const DateFields&) const = default;
};

inline constexpr int kMinYear = 100;
inline constexpr int kMaxYear = 9999;

// The first and the last second that the date text can hold: 100/1/1 00:00:00 and
// 9999/12/31 23:59:59.
inline constexpr DateTime kMinDateTime = -657434.0;
inline constexpr DateTime kMaxDateTime = 2958465.0 + 86399.0 / 86400.0;

bool IsValidDate(int year, int month, int day);
// Empty when a field is out of range (years 100 to 9999).
std::optional<DateTime> DateFromFields(const DateFields& fields);
DateFields FieldsFromDate(DateTime value);  // time rounded to the millisecond

// Milliseconds on a straight time line (0 = 1899-12-30 00:00), and back. All calendar
// arithmetic goes through this line, so adding n steps one by one and n times a step at once
// give the same value.
int64_t ToLinearMs(DateTime value);
DateTime FromLinearMs(int64_t ms);

DateTime AddMinutes(DateTime value, int64_t minutes);
DateTime AddHours(DateTime value, int64_t hours);
DateTime AddDays(DateTime value, int64_t days);  // calendar days, time of day kept

// The local wall clock. Reads the system clock each call.
DateTime Now();

// Whole minutes between the two times after cutting both down to the minute (b - a).
int64_t MinuteBoundariesBetween(DateTime a, DateTime b);

// The general date text: "2026/12/18 下午 03:04:05"; midnight gives the date alone, a zero
// date part the time alone. Seconds are rounded to the nearest; a value outside the years 100
// to 9999 gives the first or last second of that range, so every text written reads back.
std::u16string FormatGeneralDate(DateTime value);
// The same text appended to out, with no other string made on the way.
void AppendGeneralDate(std::u16string& out, DateTime value);
// The date text shown to the user: the general date text in Traditional Chinese, otherwise
// the same parts in the forms the language's translation gives ("2026-12-18 15:04:05").
// Files never hold it; they keep the general date text in every language.
std::u16string FormatShownDate(DateTime value);
// The value's parts put into a form as the translations give them: y M d H h m s (repeated
// for the width), tt for 上午/下午 or AM/PM; every other character as it is.
std::u16string FormatDateForm(DateTime value, std::u16string_view form);
// Reads the general date text back exactly (to the second), and also ISO
// "yyyy-MM-dd HH:mm:ss", a date alone, a time alone (24-hour or with 上午/下午, AM/PM) and
// a plain decimal day number. Empty when the text is none of these.
std::optional<DateTime> ParseGeneralDate(std::u16string_view text);

}  // namespace tw
