#include "core/RepeatText.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

struct RepeatCase {
  int32_t time_type;
  int32_t interval;
  std::u16string expected;
};

TEST(RepeatTextTest, JoinsThePiecesOfTheRule) {
  const RepeatCase cases[] = {
      {0, 5, u"每 5 分鐘執行一次"},
      {1, 12, u"每 12 小時執行一次"},
      {2, 1, u"每 1 天執行一次"},
      {0, 60, u"每 60 分鐘執行一次"},
      {0, -3, u"每 -3 分鐘執行一次"},  // a value from a damaged file is shown as it stands
      {3, 5, u"每 執行一次"},          // a unit outside 0 to 2 gives no interval and no unit
      {-1, 7, u"每 執行一次"},
  };
  for (const RepeatCase& c : cases) {
    EXPECT_EQ(RepeatText(c.time_type, c.interval), c.expected) << c.time_type << " / " << c.interval;
  }
}

}  // namespace
}  // namespace tw
