#include "RepeatText.h"

#include "core/Jobs.h"

namespace tw {

std::u16string RepeatText(int32_t time_type, int32_t interval) {
  const char16_t* unit = nullptr;
  switch (time_type) {
    case kTimeMinutes: unit = u" 分鐘"; break;
    case kTimeHours: unit = u" 小時"; break;
    case kTimeDays: unit = u" 天"; break;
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

}  // namespace tw
