/*
 * Turns a job's stored codes and dates into the texts shown for it, and a date into ISO form. A
 * repeat rule is a type with an interval, but for days of the week the interval is a bit mask,
 * which a helper turns into day names. The shown texts are translated at each call, so they follow
 * the language in use then; the ISO text is not translated.
 */
#include "RepeatText.h"

#include <algorithm>
#include <cstdio>

#include "core/DateTime.h"
#include "core/Translate.h"

namespace tw {

namespace {

// Expects a mask of 1 to 127, which RepeatText checks first; 0 would leave the list of days empty.
// Mask 42 (2 + 8 + 32) has bits 1, 3 and 5 and gives "每週一、三、五執行".
std::u16string DaysOfTheWeekText(int32_t mask) {
  switch (mask) {
    case kWeekdaysMonToFri: return TW_TR("tw::RepeatText", "週一至週五執行");
    case kWeekdaysWeekend: return TW_TR("tw::RepeatText", "週末執行");
    case kWeekdaysAll: return TW_TR("tw::RepeatText", "每天執行");
    default: break;
  }
  // Sunday to Saturday by bit; listed Monday first, Sunday last: bits 1 to 6, then bit 0.
  const std::u16string names[7] = {
      TW_TR("tw::RepeatText", "日"), TW_TR("tw::RepeatText", "一"), TW_TR("tw::RepeatText", "二"),
      TW_TR("tw::RepeatText", "三"), TW_TR("tw::RepeatText", "四"), TW_TR("tw::RepeatText", "五"),
      TW_TR("tw::RepeatText", "六")};
  const std::u16string separator = TW_TR("tw::RepeatText", "、");
  std::u16string days;
  for (int i = 1; i <= 7; ++i) {
    // 1 to 6 stay as they are and 7 becomes 0, which puts Sunday last.
    const int bit = i % 7;
    if ((mask >> bit & 1) == 0) continue;
    if (!days.empty()) days += separator;
    days += names[bit];
  }
  return Arg(TW_TR("tw::RepeatText", "每週%1執行"), {days});
}

}  // namespace

std::u16string RepeatText(int32_t time_type, int32_t interval) {
  // A mask out of range goes on to the switch below, which has no case for weekdays, and so ends
  // at the fallback text.
  if (time_type == kTimeWeekdays && interval >= 1 && interval <= kWeekdaysAll) {
    return DaysOfTheWeekText(interval);
  }
  switch (time_type) {
    case kTimeOnce: return TW_TR("tw::RepeatText", "只執行一次");
    // The interval is not checked for the counted units: 0 or a negative number is shown as it
    // stands.
    case kTimeMinutes: return TW_TR_N("tw::RepeatText", "每 %n 分鐘執行一次", nullptr, interval);
    case kTimeHours: return TW_TR_N("tw::RepeatText", "每 %n 小時執行一次", nullptr, interval);
    case kTimeDays: return TW_TR_N("tw::RepeatText", "每 %n 天執行一次", nullptr, interval);
    case kTimeWeeks: return TW_TR_N("tw::RepeatText", "每 %n 週執行一次", nullptr, interval);
    default: break;
  }
  return TW_TR("tw::RepeatText", "每 執行一次");
}

std::u16string NextRunText(const ScheduleJob& job) {
  // LastRun 0 means never run, so it is ruled out before the comparison. A once job switched off
  // before its run, or switched on again after it, still shows its date.
  if (job.TimeType == kTimeOnce && !job.Enabled && job.LastRun != 0 && job.LastRun >= job.NextRun) {
    return TW_TR("tw::RepeatText", "已執行");
  }
  return FormatShownDate(job.NextRun);
}

std::u16string LastRunText(const ScheduleJob& job) {
  return job.LastRun == 0 ? TW_TR("tw::RepeatText", "尚未執行") : FormatShownDate(job.LastRun);
}

std::u16string MediaKindText(int32_t media_type) {
  switch (media_type) {
    case kMediaRadio:
      return TW_TR("tw::RepeatText", "網路電台");
    case kMediaMusic:
      return TW_TR("tw::RepeatText", "本地音樂");
    case kMediaApplication:
      return TW_TR("tw::RepeatText", "應用程式");
    case kMediaNote:
      return TW_TR("tw::RepeatText", "記事提醒");
    default:
      return {};
  }
}

std::string IsoDateTimeText(DateTime value) {
  // Clamped before the split into fields, so a moment beyond the limits gives the text of the
  // nearest limit.
  const DateFields f = FieldsFromDate(std::clamp(value, kMinDateTime, kMaxDateTime));
  char text[32];
  // A four-digit year makes 19 characters and the closing NUL, well within the buffer.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", f.year, f.month, f.day, f.hour,
                f.minute, f.second);
  return text;
}

}  // namespace tw
