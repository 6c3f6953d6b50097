#include "core/RepeatText.h"

#include <gtest/gtest.h>

#include "core/DateTime.h"

namespace tw {
namespace {

struct RepeatCase {
  int32_t time_type;
  int32_t interval;
  std::u16string expected;
};

template <size_t N>
void ExpectTexts(const RepeatCase (&cases)[N]) {
  for (const RepeatCase& c : cases) {
    EXPECT_EQ(RepeatText(c.time_type, c.interval), c.expected) << c.time_type << " / " << c.interval;
  }
}

TEST(RepeatTextTest, JoinsThePiecesOfTheRule) {
  const RepeatCase cases[] = {
      {0, 5, u"每 5 分鐘執行一次"},
      {1, 12, u"每 12 小時執行一次"},
      {2, 1, u"每 1 天執行一次"},
      {0, 60, u"每 60 分鐘執行一次"},
      {0, -3, u"每 -3 分鐘執行一次"},  // a value from a damaged file is shown as it stands
      {6, 5, u"每 執行一次"},          // an unknown unit gives no interval and no unit
      {-1, 7, u"每 執行一次"},
  };
  ExpectTexts(cases);
}

TEST(RepeatTextTest, WeeksDaysOfTheWeekAndOnce) {
  const RepeatCase cases[] = {
      {3, 1, u"每 1 週執行一次"},
      {3, 2, u"每 2 週執行一次"},
      {3, 52, u"每 52 週執行一次"},
      {4, 62, u"週一至週五執行"},
      {4, 65, u"週末執行"},
      {4, 127, u"每天執行"},
      {4, 2 | 8 | 32, u"每週一、三、五執行"},  // Monday, Wednesday, Friday
      {4, 8, u"每週三執行"},
      {4, 1, u"每週日執行"},
      {4, 64, u"每週六執行"},
      {4, 1 | 2, u"每週一、日執行"},  // Sunday comes last
      {4, 1 | 64, u"週末執行"},
      {4, 126, u"每週一、二、三、四、五、六執行"},
      {4, 63, u"每週一、二、三、四、五、日執行"},
      {4, 0, u"每 執行一次"},  // no day chosen, or bits beyond Saturday: not a mask
      {4, 128, u"每 執行一次"},
      {4, 200, u"每 執行一次"},
      {4, -1, u"每 執行一次"},
      {5, 1, u"只執行一次"},
      {5, 0, u"只執行一次"},
  };
  ExpectTexts(cases);
}

// The next-run value reads "已執行" only for a switched-off once job that has run at or after
// its time; every other job shows its date.
TEST(RepeatTextTest, NextRunTextOfAOnceJobThatRan) {
  const DateTime at = DateFromFields({2026, 12, 18, 7, 0, 0, 0}).value();
  const std::u16string date = u"2026/12/18 上午 07:00:00";
  struct Case {
    const char* what;
    int32_t time_type;
    bool enabled;
    DateTime last_run;
    std::u16string expected;
  };
  const Case cases[] = {
      {"ran at its time, switched off", kTimeOnce, false, at + 2.0 / 86400, u"已執行"},
      {"ran exactly on its second", kTimeOnce, false, at, u"已執行"},
      {"switched on again", kTimeOnce, true, at + 2.0 / 86400, date},
      {"never ran", kTimeOnce, false, 0, date},
      {"switched off before it ran", kTimeOnce, false, at - 1, date},
      {"a daily job that ran", kTimeDays, false, at + 1, date},
  };
  for (const Case& c : cases) {
    ScheduleJob job;
    job.TimeType = c.time_type;
    job.Interval = 1;
    job.Enabled = c.enabled;
    job.NextRun = at;
    job.LastRun = c.last_run;
    EXPECT_EQ(NextRunText(job), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

TEST(RepeatTextTest, LastRunTextOfAJobThatNeverRan) {
  ScheduleJob job;
  EXPECT_EQ(LastRunText(job), u"尚未執行");
  job.LastRun = DateFromFields({2026, 12, 18, 15, 4, 5, 0}).value();
  EXPECT_EQ(LastRunText(job), u"2026/12/18 下午 03:04:05");
}

}  // namespace
}  // namespace tw
