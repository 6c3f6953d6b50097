#pragma once
// The repeat rule and the next run of a job as its row in the job lists shows them.
#include <cstdint>
#include <string>

#include "core/Jobs.h"

namespace tw {

// By TimeType:
// - 0 to 3: "每 ", the interval in decimal and the unit (" 分鐘", " 小時", " 天", " 週"), then
//   "執行一次": "每 5 分鐘執行一次".
// - 4, days of the week: the chosen days from Monday to Sunday, "每週一、三、五執行"; Monday to
//   Friday "週一至週五執行", Saturday and Sunday "週末執行", every day "每天執行".
// - 5: "只執行一次".
// Any other TimeType, or a mask of days outside 1 ... 127, gives "每 執行一次".
std::u16string RepeatText(int32_t time_type, int32_t interval);

// The next-run value of the row: the general date text of NextRun, or "已執行" for a once job
// that has run and is switched off (LastRun set and not earlier than NextRun).
std::u16string NextRunText(const ScheduleJob& job);

// The last-run value of the row: the general date text of LastRun, or "尚未執行" for a job that
// never ran (LastRun 0).
std::u16string LastRunText(const ScheduleJob& job);

// The kind of a job as the editor names it: "網路電台", "本地音樂", "應用程式", "記事提醒"; empty
// for a kind this program does not know.
std::u16string MediaKindText(int32_t media_type);

// NextRun as ISO 8601 local time without a zone: "2026-12-21T07:00:00".
std::string IsoDateTimeText(DateTime value);

}  // namespace tw
