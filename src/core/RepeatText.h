#pragma once
// The repeat rule of a job as its row in the job lists shows it.
#include <cstdint>
#include <string>

namespace tw {

// "每 ", the interval in decimal and the unit (" 分鐘", " 小時" or " 天" for TimeType 0, 1, 2),
// then "執行一次": "每 5 分鐘執行一次". Any other TimeType gives "每 執行一次".
std::u16string RepeatText(int32_t time_type, int32_t interval);

}  // namespace tw
