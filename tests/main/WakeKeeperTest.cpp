#include "main/WakeKeeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/FrmMainRules.h"

namespace tw {
namespace {

// The alarm as the keeper drives it: every call recorded; Arm fails while `works` is false.
class FakeWakeAlarm : public WakeAlarm {
 public:
  bool Arm(std::time_t at) override {
    calls.push_back("arm " + std::to_string(at));
    return works;
  }
  void Disarm() override { calls.push_back("disarm"); }
  std::vector<std::string> calls;
  bool works = true;
};

DateTime At(int day, int h, int mi) { return DateFromFields({2026, 12, day, h, mi, 0, 0}).value(); }

ScheduleJob Job(DateTime next, bool enabled = true) {
  ScheduleJob job;
  job.Name = u"job";
  job.NextRun = next;
  job.Enabled = enabled;
  return job;
}

std::string ArmAt(DateTime wake) { return "arm " + std::to_string(ToEpochSeconds(wake)); }

TEST(WakeKeeperTest, TheAlarmFollowsTheEarliestEnabledJobAndGoesWhenNoneIs) {
  FakeWakeAlarm alarm;
  WakeKeeper keeper(alarm, u"不行");
  std::vector<ScheduleJob> jobs{Job(At(18, 7, 0)), Job(At(18, 6, 0), false)};
  keeper.Follow(jobs);
  EXPECT_EQ(alarm.calls, (std::vector<std::string>{ArmAt(At(18, 6, 59))}));
  EXPECT_EQ(keeper.Armed(), ToEpochSeconds(At(18, 6, 59)));

  // A nearer job is switched on: the alarm follows it.
  jobs[1].Enabled = true;
  keeper.Follow(jobs);
  EXPECT_EQ(alarm.calls.back(), ArmAt(At(18, 5, 59)));

  // Nothing enabled: disarmed, once.
  jobs[0].Enabled = jobs[1].Enabled = false;
  keeper.Follow(jobs);
  keeper.Follow(jobs);
  EXPECT_EQ(alarm.calls.back(), "disarm");
  EXPECT_EQ(std::count(alarm.calls.begin(), alarm.calls.end(), "disarm"), 1);
  EXPECT_FALSE(keeper.Armed());

  // The switch off disarms as well.
  jobs[0].Enabled = true;
  keeper.Follow(jobs);
  OnTimeSettings off;
  off.wake_from_suspend = false;
  keeper.SetSettings(off);
  keeper.Follow(jobs);
  EXPECT_EQ(alarm.calls.back(), "disarm");
  EXPECT_FALSE(keeper.Armed());
}

TEST(WakeKeeperTest, AnAlarmThatCannotBeSetIsToldOnceAndOnlyWhenOneIsWanted) {
  FakeWakeAlarm alarm;
  alarm.works = false;
  WakeKeeper keeper(alarm, u"請執行 setcap");
  std::vector<std::u16string> told;
  keeper.Unavailable = [&](const std::u16string& text) { told.push_back(text); };
  std::vector<ScheduleJob> jobs{Job(At(18, 7, 0), false)};
  keeper.Follow(jobs);
  EXPECT_TRUE(told.empty());  // nothing to wake for yet
  jobs[0].Enabled = true;
  keeper.Follow(jobs);
  keeper.Follow(jobs);
  EXPECT_EQ(told, std::vector<std::u16string>{u"請執行 setcap"});
  EXPECT_FALSE(keeper.Armed());
}

TEST(WakeKeeperTest, TheOptionsMenuEndsWithTheWakeSwitch) {
  EXPECT_EQ(OptionsMenuItems(0, 0, 0, true).back(),
            (MenuItemSpec{u"喚醒電腦執行排程", kMenuChecked, kOptionsWake}));
  const auto off = OptionsMenuItems(1, 1, 1, false);
  EXPECT_EQ(off.back(), (MenuItemSpec{u"喚醒電腦執行排程", 0, kOptionsWake}));
  // The three switches before it are the options menu as it was.
  EXPECT_EQ(std::vector<MenuItemSpec>(off.begin(), off.end() - 1), OptionsMenuItems(1, 1, 1));
}

}  // namespace
}  // namespace tw
