/*
 * Converts dates between DateTime values, calendar fields and text. A DateTime counts days from
 * 1899-12-30, with the time of day as its fraction; before that day the fraction still runs
 * forward in time, so the raw number is not linear. Arithmetic therefore goes through ToLinearMs
 * and FromLinearMs, and the calendar steps work on whole days since 1970. AppendGeneralDate writes
 * the general text and ParseGeneralDate reads it back, trying ReadWrittenForm first, so a change
 * to the written form must be made in both. Now and AppendGeneralDate keep small per-thread
 * caches.
 */
#include "DateTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "Number.h"
#include "Text.h"
#include "Translate.h"

namespace tw {

namespace {

constexpr int64_t kMsPerDay = 86400000;

// Plain / rounds towards zero, which would put moments before the epoch in the wrong day: -1 /
// 86400000 is 0, while this gives -1 and leaves a remainder from 0 to b - 1.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last. For 1970-01-01 that gives year 1969, era 4, yoe 369, doy 306 and doe 135080, and 4
  // * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year; the two must use the same 719468
// shift.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // The corrections take the leap days out before dividing by 365. On the last day of an era, doe
  // 146096, they leave 146096 - 100 + 4 - 1 = 145999, so yoe is 399 and not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// This is -25569: added to the day of a DateTime it gives days since 1970, and subtracted it leads
// back.
const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A small cursor over the text being parsed.
struct Reader {
  std::u16string_view s;
  // Take, TakeWord and Number move pos only when they succeed, so a caller can try one form after
  // another from the same place.
  size_t pos = 0;

  bool AtEnd() const { return pos >= s.size(); }
  void SkipSpaces() {
    while (pos < s.size() && s[pos] == u' ') ++pos;
  }
  bool Take(char16_t c) {
    if (pos < s.size() && s[pos] == c) return ++pos, true;
    return false;
  }
  bool TakeWord(std::u16string_view w) {
    if (s.substr(pos, w.size()) == w) return pos += w.size(), true;
    return false;
  }
  // Reads between min_digits and max_digits digits.
  bool Number(int min_digits, int max_digits, int& out) {
    size_t start = pos;
    int value = 0;
    while (pos < s.size() && IsDigit(s[pos]) && static_cast<int>(pos - start) < max_digits) {
      value = value * 10 + (s[pos] - u'0');
      ++pos;
    }
    const int count = static_cast<int>(pos - start);
    // A run of digits longer than max_digits fails as a whole instead of being split: with a
    // maximum of 4, "12345" is not read as 1234 with a 5 left over.
    if (count < min_digits || (pos < s.size() && IsDigit(s[pos]))) return pos = start, false;
    out = value;
    return true;
  }
};

// 0 = none, 1 = morning, 2 = afternoon.
int TakeMeridiem(Reader& r) {
  if (r.TakeWord(u"上午") || r.TakeWord(u"AM") || r.TakeWord(u"am")) return 1;
  if (r.TakeWord(u"下午") || r.TakeWord(u"PM") || r.TakeWord(u"pm")) return 2;
  return 0;
}

bool ParseDatePart(Reader& r, int& y, int& m, int& d) {
  const size_t start = r.pos;
  if (!r.Number(3, 4, y)) return false;
  char16_t sep = r.AtEnd() ? 0 : r.s[r.pos];
  // The second separator must equal the first, so "2024/1-5" is refused. On failure pos goes back,
  // but y and m may already be overwritten.
  if ((sep != u'/' && sep != u'-') || !r.Take(sep) || !r.Number(1, 2, m) || !r.Take(sep) ||
      !r.Number(1, 2, d)) {
    r.pos = start;
    return false;
  }
  return true;
}

// The designator may stand before or after the time, and without one the hour is on the 24-hour
// clock. Seconds may be missing, but a colon after the minutes demands them.
bool ParseTimePart(Reader& r, int& h, int& mi, int& sec) {
  const size_t start = r.pos;
  int meridiem = TakeMeridiem(r);
  r.SkipSpaces();
  sec = 0;
  if (!r.Number(1, 2, h) || !r.Take(u':') || !r.Number(2, 2, mi)) return r.pos = start, false;
  if (r.Take(u':') && !r.Number(2, 2, sec)) return r.pos = start, false;
  if (meridiem == 0) {
    const size_t before = r.pos;
    r.SkipSpaces();
    meridiem = TakeMeridiem(r);
    if (meridiem == 0) r.pos = before;
  }
  if (mi > 59 || sec > 59) return r.pos = start, false;
  if (meridiem == 0) {
    if (h > 23) return r.pos = start, false;
  } else {
    if (h > 12) return r.pos = start, false;
    // Twelve becomes 0 before the afternoon adds its 12 hours, so 上午 12:30 is 00:30 and 下午 12:30
    // is 12:30.
    if (h == 12) h = 0;
    if (meridiem == 2) h += 12;
  }
  return true;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
  // The month has to be checked before it is used as an index into kDays.
  if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int max = month == 2 && leap ? 29 : kDays[month - 1];
  return day <= max;
}

// Nothing when a field is out of range; no field is carried over into the next. 1899-12-31 06:00
// is day 1 and 21600000 ms, which gives 1.25.
std::optional<DateTime> DateFromFields(const DateFields& f) {
  if (!IsValidDate(f.year, f.month, f.day) || f.hour < 0 || f.hour > 23 || f.minute < 0 ||
      f.minute > 59 || f.second < 0 || f.second > 59 || f.millisecond < 0 ||
      f.millisecond > 999) {
    return std::nullopt;
  }
  const int64_t day = DaysFromCivil(f.year, f.month, f.day) - kEpochOffset;
  const int64_t ms = ((f.hour * 60LL + f.minute) * 60 + f.second) * 1000 + f.millisecond;
  return FromLinearMs(day * kMsPerDay + ms);
}

DateFields FieldsFromDate(DateTime value) {
  const int64_t ms = ToLinearMs(value);
  // Rounding down keeps in_day from 0 to 86399999 for days before the epoch too, which the
  // divisions below rely on.
  const int64_t day = FloorDiv(ms, kMsPerDay);
  int64_t in_day = ms - day * kMsPerDay;
  DateFields f;
  CivilFromDays(day + kEpochOffset, f.year, f.month, f.day);
  f.millisecond = static_cast<int>(in_day % 1000);
  in_day /= 1000;
  f.second = static_cast<int>(in_day % 60);
  in_day /= 60;
  f.minute = static_cast<int>(in_day % 60);
  f.hour = static_cast<int>(in_day / 60);
  return f;
}

int64_t ToLinearMs(DateTime value) {
  // Converting a NaN or an infinity to an integer is undefined, so both read as the epoch.
  if (!std::isfinite(value)) return 0;
  const double day = std::trunc(value);
  // Rounded half away from zero, as llround does; the product is below 2^27, so its whole
  // part and the rest are exact.
  const double ms = std::fabs(value - day) * kMsPerDay;
  auto time_ms = static_cast<int64_t>(ms);
  if (ms - static_cast<double>(time_ms) >= 0.5) ++time_ms;
  // The time is added even when the day is negative: -1.25 is 6 hours into 1899-12-29, so
  // -86400000 + 21600000 = -64800000. A time that rounds up to a full day simply carries into the
  // next one.
  return static_cast<int64_t>(day) * kMsPerDay + time_ms;
}

DateTime FromLinearMs(int64_t ms) {
  const int64_t day = FloorDiv(ms, kMsPerDay);
  const double fraction = static_cast<double>(ms - day * kMsPerDay) / kMsPerDay;
  // Undoes ToLinearMs: -64800000 is day -1 with 0.25 of a day left, and subtracting the fraction
  // gives -1.25 again.
  return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

DateTime AddMinutes(DateTime value, int64_t minutes) {
  return FromLinearMs(ToLinearMs(value) + minutes * 60000);
}

DateTime AddHours(DateTime value, int64_t hours) {
  // Adding 1/24 to the DateTime itself would go backwards before the epoch: from -1.25, 06:00, it
  // would give 05:00 and not 07:00.
  return FromLinearMs(ToLinearMs(value) + hours * 3600000);
}

DateTime AddDays(DateTime value, int64_t days) {
  return FromLinearMs(ToLinearMs(value) + days * kMsPerDay);
}

DateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // The local time of a second is worked out once: a loop that reads the clock for every job
  // does not pay for the time-zone conversion each time.
  thread_local time_t cached_second = 0;
  // Needed beside cached_second, whose starting 0 is itself a possible second. All three are per
  // thread, so no lock is needed.
  thread_local bool cached = false;
  thread_local DateFields f;
  if (!cached || ts.tv_sec != cached_second) {
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    f.year = local.tm_year + 1900;
    f.month = local.tm_mon + 1;
    f.day = local.tm_mday;
    f.hour = local.tm_hour;
    f.minute = local.tm_min;
    f.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as :59
    cached_second = ts.tv_sec;
    cached = true;
  }
  // Outside the cached part, because the milliseconds change between calls within the same second.
  f.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return DateFromFields(f).value_or(0.0);
}

int64_t MinuteBoundariesBetween(DateTime a, DateTime b) {
  // Counts the minute marks passed, not full minutes: 10:00:59 to 10:01:00 is 1, 10:00:00 to
  // 10:00:59 is 0, and the result is negative when b is in an earlier minute.
  return FloorDiv(ToLinearMs(b), 60000) - FloorDiv(ToLinearMs(a), 60000);
}

// Adds to what out already holds. Midnight is written as the date alone, day 0 as the time alone,
// and anything else as both; a value outside the range is written as the nearest end of it.
void AppendGeneralDate(std::u16string& out, DateTime value) {
  static const int64_t kFirstSecond = FloorDiv(ToLinearMs(kMinDateTime), 1000);
  static const int64_t kLastSecond = FloorDiv(ToLinearMs(kMaxDateTime) + 500, 1000);
  // Before 1899 the whole part counts days back, so the first day of year 100 runs from
  // -657434 to -657434.99...; everything from -657435 on is year 99 or earlier.
  if (value <= kMinDateTime - 1.0) value = kMinDateTime;
  if (value > kMaxDateTime) value = kMaxDateTime;
  // Rounds to the nearest second before the day is split off, so 23:59:59.500 becomes the next
  // day's midnight and loses its time part.
  int64_t seconds = FloorDiv(ToLinearMs(value) + 500, 1000);
  if (seconds < kFirstSecond) seconds = kFirstSecond;
  if (seconds > kLastSecond) seconds = kLastSecond;
  const int64_t day = FloorDiv(seconds, 86400);
  const int in_day = static_cast<int>(seconds - day * 86400);

  // The longest text is "9999/12/31 下午 11:59:59", 22 code units.
  char16_t buf[24];
  char16_t* p = buf;
  auto two = [&p](int v) {
    *p++ = static_cast<char16_t>(u'0' + v / 10);
    *p++ = static_cast<char16_t>(u'0' + v % 10);
  };
  auto one_or_two = [&p, &two](int v) {
    if (v >= 10) return two(v);
    *p++ = static_cast<char16_t>(u'0' + v);
  };
  if (day != 0) {
    // The dates of a table fall on few days: the texts of the last two days are kept, so
    // that a line's two dates do not push each other out.
    struct DayText {
      int64_t day = 0;  // 0 has no date text
      char16_t text[10];
      size_t size = 0;
    };
    thread_local DayText kept[2];
    thread_local int last_used = 0;
    // On a miss the slot not used last is overwritten. An unused slot has day 0, which cannot
    // match because day is not 0 here.
    const int used = kept[0].day == day ? 0 : kept[1].day == day ? 1 : 1 - last_used;
    last_used = used;
    DayText& slot = kept[used];
    if (slot.day != day) {
      int year = 0, month = 0, date = 0;
      CivilFromDays(day + kEpochOffset, year, month, date);
      two(year / 100);  // years 100 to 9999: always four digits
      two(year % 100);
      *p++ = u'/';
      one_or_two(month);
      *p++ = u'/';
      one_or_two(date);
      slot.size = static_cast<size_t>(p - buf);
      // buf holds only the date at this point, at most the 10 code units of "9999/12/31", which is
      // the size of text.
      std::copy(buf, p, slot.text);
      slot.day = day;
    } else {
      p = std::copy(slot.text, slot.text + slot.size, p);
    }
  }
  // Day 0 has no date text, so its midnight must still write the time, or the result would be
  // empty.
  if (in_day != 0 || day == 0) {
    if (day != 0) *p++ = u' ';
    const int hour = in_day / 3600;
    *p++ = hour < 12 ? u'上' : u'下';
    *p++ = u'午';
    *p++ = u' ';
    two(hour % 12 == 0 ? 12 : hour % 12);
    *p++ = u':';
    two(in_day / 60 % 60);
    *p++ = u':';
    two(in_day % 60);
  }
  out.append(buf, static_cast<size_t>(p - buf));
}

std::u16string FormatGeneralDate(DateTime value) {
  std::u16string out;
  AppendGeneralDate(out, value);
  return out;
}

namespace {
// A run of one letter is a field and its length the least width: for March "M" gives 3 and "MM"
// gives 03, but "yy" still gives the whole year. A run of t gives one designator, and other
// characters are copied.
void PutDateForm(std::u16string& out, std::u16string_view form, const DateFields& f) {
  for (size_t i = 0; i < form.size();) {
    size_t run = 1;
    while (i + run < form.size() && form[i + run] == form[i]) ++run;
    const char16_t c = form[i];
    auto number = [&out](int v, size_t width) {
      std::u16string digits = Utf8ToUtf16(std::to_string(v));
      if (digits.size() < width) digits.insert(0, width - digits.size(), u'0');
      out += digits;
    };
    const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    if (c == u'y') number(f.year, run);
    else if (c == u'M') number(f.month, run);
    else if (c == u'd') number(f.day, run);
    else if (c == u'H') number(f.hour, run);
    else if (c == u'h') number(hour12, run);
    else if (c == u'm') number(f.minute, run);
    else if (c == u's') number(f.second, run);
    else if (c == u't') out += f.hour < 12 ? TW_TR("tw::DateTime", "上午") : TW_TR("tw::DateTime", "下午");
    else out.append(run, c);
    i += run;
  }
}
}  // namespace

std::u16string FormatDateForm(DateTime value, std::u16string_view form) {
  std::u16string out;
  PutDateForm(out, form, FieldsFromDate(value));
  return out;
}

std::u16string FormatShownDate(DateTime value) {
  // The translated forms; in Traditional Chinese they are the general date text's own.
  const std::u16string date_form = TW_TR("tw::DateTime", "yyyy/M/d");
  const std::u16string time_form = TW_TR("tw::DateTime", "tt hh:mm:ss");
  if (date_form == u"yyyy/M/d" && time_form == u"tt hh:mm:ss" && TW_TR("tw::DateTime", "上午") == u"上午" &&
      TW_TR("tw::DateTime", "下午") == u"下午") {
    return FormatGeneralDate(value);
  }
  // The same second, clamped the same way, as the general date text.
  const std::optional<DateTime> parsed = ParseGeneralDate(FormatGeneralDate(value));
  const DateFields f = FieldsFromDate(parsed.value_or(0.0));
  const bool has_date = !(f.year == 1899 && f.month == 12 && f.day == 30);
  const bool has_time = f.hour != 0 || f.minute != 0 || f.second != 0;
  std::u16string out;
  if (has_date) PutDateForm(out, date_form, f);
  if (has_time || !has_date) {
    if (has_date) out += u' ';
    PutDateForm(out, time_form, f);
  }
  return out;
}

namespace {

// The text exactly as AppendGeneralDate writes it, read straight into its fields: true and
// the fields when it is one; false for anything else, which the full reader then takes.
bool ReadWrittenForm(std::u16string_view s, DateFields& f) {
  size_t i = 0;
  auto digit = [&s, &i](int& value) {
    if (i >= s.size() || !IsDigit(s[i])) return false;
    value = value * 10 + (s[i++] - u'0');
    return true;
  };
  // One or two digits, the first not 0 when there are two.
  auto small = [&](int& value) {
    value = 0;
    if (!digit(value) || value == 0) return false;
    // The second digit is optional; when it is missing, digit fails without moving i.
    digit(value);
    return true;
  };
  auto two = [&](int& value) {
    value = 0;
    return digit(value) && digit(value);
  };
  if (!s.empty() && IsDigit(s[0])) {
    f.year = 0;
    for (int n = 0; n < 4; ++n) {
      if (!digit(f.year)) return false;
    }
    if (i >= s.size() || s[i++] != u'/' || !small(f.month)) return false;
    if (i >= s.size() || s[i++] != u'/' || !small(f.day)) return false;
    // A date alone leaves the time fields as the caller passed them.
    if (i == s.size()) return true;
    if (s[i++] != u' ') return false;
  }
  // What is left must be exactly a time such as "上午 12:00:00", 11 code units. This one check keeps
  // the unchecked indexing below inside the text.
  if (s.size() - i != 11 || (s[i] != u'上' && s[i] != u'下') || s[i + 1] != u'午' ||
      s[i + 2] != u' ') {
    return false;
  }
  const bool afternoon = s[i] == u'下';
  i += 3;
  if (!two(f.hour) || s[i++] != u':' || !two(f.minute) || s[i++] != u':' || !two(f.second)) {
    return false;
  }
  if (f.hour > 12 || f.minute > 59 || f.second > 59) return false;
  if (f.hour == 12) f.hour = 0;
  if (afternoon) f.hour += 12;
  return true;
}

}  // namespace

std::optional<DateTime> ParseGeneralDate(std::u16string_view text) {
  // The form the writer writes, read first without the general rules.
  DateFields written;
  if (ReadWrittenForm(text, written)) {
    // Fields in the right form but without a real date, such as 2023/2/30, fall through to the
    // general reader, which refuses them as well.
    if (const auto value = DateFromFields(written)) return value;
  }

  size_t b = 0, e = text.size();
  while (b < e && (text[b] == u' ' || text[b] == u'\t')) ++b;
  while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t')) --e;
  Reader r{text.substr(b, e - b)};
  if (r.AtEnd()) return std::nullopt;

  DateFields f;
  bool has_date = false, has_time = false;
  if (ParseDatePart(r, f.year, f.month, f.day)) {
    has_date = true;
    if (!r.AtEnd()) {
      const size_t before = r.pos;
      r.SkipSpaces();
      if (r.pos == before && !r.Take(u'T')) return std::nullopt;  // time glued to the date
      has_time = ParseTimePart(r, f.hour, f.minute, f.second);
      // Puts back the spaces or the T, so that AtEnd fails below and a date followed by something
      // else is not accepted as a date.
      if (!has_time) r.pos = before;
    }
  } else {
    has_time = ParseTimePart(r, f.hour, f.minute, f.second);
  }
  if ((has_date || has_time) && r.AtEnd()) {
    if (!has_date) {
      // A time alone belongs to day 0, so the value is just its fraction: 18:00 gives 0.75.
      f.year = 1899, f.month = 12, f.day = 30;
    }
    return DateFromFields(f);
  }

  const auto number = ParseDecimal(text);
  // A plain number is taken as the DateTime itself. The bounds are exclusive and let the first and
  // last day in with any time: -657434.99 is still in year 100, and 2958465.99 is in 9999-12-31.
  if (number && *number > -657435.0 && *number < 2958466.0) return *number;
  return std::nullopt;
}

}  // namespace tw
