#include "RepeatText.h"

#include <algorithm>
#include <cstdio>

#include "core/DateTime.h"

namespace tw {

namespace {

std::u16string DaysOfTheWeekText(int32_t mask) {
  switch (mask) {
    case kWeekdaysMonToFri: return u"週一至週五執行";
    case kWeekdaysWeekend: return u"週末執行";
    case kWeekdaysAll: return u"每天執行";
    default: break;
  }
  // Monday first, Sunday last: bits 1 to 6, then bit 0.
  static constexpr char16_t kNames[] = u"日一二三四五六";
  std::u16string text = u"每週";
  bool first = true;
  for (int i = 1; i <= 7; ++i) {
    const int bit = i % 7;
    if ((mask >> bit & 1) == 0) continue;
    if (!first) text += u'、';
    text += kNames[bit];
    first = false;
  }
  text += u"執行";
  return text;
}

}  // namespace

std::u16string RepeatText(int32_t time_type, int32_t interval) {
  if (time_type == kTimeWeekdays && interval >= 1 && interval <= kWeekdaysAll) {
    return DaysOfTheWeekText(interval);
  }
  if (time_type == kTimeOnce) return u"只執行一次";
  const char16_t* unit = nullptr;
  switch (time_type) {
    case kTimeMinutes: unit = u" 分鐘"; break;
    case kTimeHours: unit = u" 小時"; break;
    case kTimeDays: unit = u" 天"; break;
    case kTimeWeeks: unit = u" 週"; break;
    default: break;
  }
  std::u16string text = u"每 ";
  if (unit != nullptr) {
    for (char c : std::to_string(interval)) text.push_back(static_cast<char16_t>(c));
    text += unit;
  }
  text += u"執行一次";
  return text;
}

std::u16string NextRunText(const ScheduleJob& job) {
  if (job.TimeType == kTimeOnce && !job.Enabled && job.LastRun != 0 && job.LastRun >= job.NextRun) {
    return u"已執行";
  }
  return FormatGeneralDate(job.NextRun);
}

std::u16string LastRunText(const ScheduleJob& job) {
  return job.LastRun == 0 ? u"尚未執行" : FormatGeneralDate(job.LastRun);
}

std::u16string MediaKindText(int32_t media_type) {
  switch (media_type) {
    case kMediaRadio:
      return u"網路電台";
    case kMediaMusic:
      return u"本地音樂";
    case kMediaApplication:
      return u"應用程式";
    case kMediaNote:
      return u"記事提醒";
    default:
      return {};
  }
}

std::string IsoDateTimeText(DateTime value) {
  const DateFields f = FieldsFromDate(std::clamp(value, kMinDateTime, kMaxDateTime));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", f.year, f.month, f.day, f.hour,
                f.minute, f.second);
  return text;
}

}  // namespace tw
