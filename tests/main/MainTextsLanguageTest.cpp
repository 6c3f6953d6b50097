// The main window's own texts in each language: the status line's clock, the snooze times,
// the menus and the missed-jobs line. The clock and times are built from a translated form, so
// a form that puts the parts in the wrong place shows here.
#include <gtest/gtest.h>

#include "PlayerTestMedia.h"
#include "core/DateTime.h"
#include "core/OnTime.h"
#include "core/Text.h"
#include "main/FrmMainRules.h"
#include "ui/Language.h"

namespace tw {
namespace {

// Checks the strings the main window shows, by building them in each of three languages and
// comparing them with a table of expected texts. A round installs its language first, then asks
// the text functions for the clock, snooze, tray, options, row-menu and missed-jobs strings and
// compares them as UTF-8. The installed language is shared by the whole process, so the order
// matters: install, build, compare, and the source language goes back in at the end.
std::string U8(const std::u16string& text) { return Utf16ToUtf8(text); }

// An item without text stays in the result as "", so the comparison checks positions as well as
// words: the third tray entry must be the empty one.
std::vector<std::string> Texts(const std::vector<MenuItemSpec>& items) {
  std::vector<std::string> out;
  for (const MenuItemSpec& item : items) out.push_back(U8(item.text));
  return out;
}

TEST(MainTextsLanguageTest, ClockMenusAndNoticesFollowTheLanguage) {
  test::EnsureQtApp();
  // 15:04:05 tells the two clock forms apart: the Chinese texts expect 下午 03 and the English one
  // 15. The one-digit hour, minute and second also show whether zeros are filled in.
  const DateTime afternoon = *DateFromFields({2026, 12, 19, 15, 4, 5});
  const DateTime morning = *DateFromFields({2026, 12, 19, 7, 10, 0});
  const struct {
    Language language;
    const char* clock;
    const char* snooze_until;
    std::vector<std::string> tray;
    std::vector<std::string> options;
    std::vector<std::string> row_menu;
    const char* missed;
  } cases[] = {
      {Language::Source, "2026 年 12 月 19 日 - 下午 03 時 04 分 05 秒", "貪睡至 上午 07:10",
       {"停止鬧鐘", "貪睡 5 分鐘", "", "顯示主畫面", "顯示小時鐘", "離開本軟體"},
       {"開啟連續播放音樂", "開啟登入後自動執行", "顯示小時鐘", "喚醒電腦執行排程"},
       {"執行「晨曲」排程任務", "編輯「晨曲」排程設定", "", "關閉「晨曲」排程任務"},
       "錯過的排程：晨曲（2026/12/19 上午 07:10:00）等 2 項"},
      {Language::English, "2026-12-19 15:04:05", "Snoozed until 07:10",
       {"Stop the alarm", "Snooze 5 minutes", "", "Show the main window", "Show the small clock", "Exit Tidewarden"},
       {"Turn on continuous music", "Turn on starting at login", "Show the small clock", "Wake the computer for jobs"},
       {"Run the job \"晨曲\"", "Edit the job \"晨曲\"", "", "Turn off the job \"晨曲\""},
       "Missed jobs: 晨曲 (2026-12-19 07:10:00) and others, 2 in all"},
      {Language::SimplifiedChinese, "2026 年 12 月 19 日 - 下午 03 时 04 分 05 秒", "贪睡至 上午 07:10",
       {"停止闹钟", "贪睡 5 分钟", "", "显示主界面", "显示小时钟", "退出本软件"},
       {"开启连续播放音乐", "开启登录后自动执行", "显示小时钟", "唤醒电脑执行计划"},
       {"执行“晨曲”计划任务", "编辑“晨曲”计划设置", "", "关闭“晨曲”计划任务"},
       "错过的计划：晨曲（2026/12/19 上午 07:10:00）等 2 项"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(LanguageCode(c.language).toStdString());
    // Without the language every comparison below would fail for the same reason, so the test ends
    // here instead.
    ASSERT_TRUE(InstallLanguage(c.language));
    EXPECT_EQ(U8(StatusClockText(afternoon)), c.clock);
    EXPECT_EQ(U8(SnoozeUntilText(morning)), c.snooze_until);
    TrayAlarm alarm;
    alarm.sounding = u"晨曲";
    alarm.snooze_minutes = 5;
    EXPECT_EQ(Texts(TrayMenuItems(0, alarm)), c.tray);
    EXPECT_EQ(Texts(OptionsMenuItems(0, 0, 0, true)), c.options);
    EXPECT_EQ(Texts(ContextMenuItems(true, u"晨曲", true)), c.row_menu);
    // Two jobs go in, the text names the first one with its time and counts both, hence the 2.
    EXPECT_EQ(U8(MissedJobsStatus({{u"晨曲", morning}, {u"倒垃圾", afternoon}})), c.missed);
  }
  InstallLanguage(Language::Source);
}

}  // namespace
}  // namespace tw
