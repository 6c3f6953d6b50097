// The main window's decisions without a window: status line, layout, menus.
#include "main/FrmMainRules.h"

#include <gtest/gtest.h>

#include "core/Text.h"
#include "main/MediaPlayer.h"

namespace tw {
namespace {

DateTime At(int y, int mo, int d, int h, int mi, int s) {
  return *DateFromFields({y, mo, d, h, mi, s, 0});
}

TEST(FrmMainRulesTest, StatusLineByPlayerState) {
  const DateTime now = At(2011, 2, 21, 15, 4, 5);
  const std::u16string clock = u"2011 年 02 月 21 日 - 下午 03 時 04 分 05 秒";
  struct Case {
    int state;
    bool stream;
    std::u16string snooze;
    std::u16string want;
  };
  const std::u16string snooze = u"貪睡至 上午 07:10";
  const Case cases[] = {
      {kStatePlaying, false, u"", u"01:05 / 03:20 * 播放中"},
      {kStatePlaying, true, u"", u"01:05 * 播放中"},
      {kStateStopped, false, u"", u"播放中"},
      {kStateBuffering, true, u"", u"播放中"},
      {kStateTransitioning, false, u"", u"播放中"},
      {kStateUndefined, false, u"", clock},
      {2, false, u"", clock},  // paused and every other state show the clock
      // A pending snooze takes the place of the clock and of the stopped player's status;
      // whatever plays meanwhile is shown as always.
      {kStateUndefined, false, snooze, snooze},
      {kStateStopped, false, snooze, snooze},
      {2, false, snooze, snooze},
      {kStatePlaying, true, snooze, u"01:05 * 播放中"},
      {kStateTransitioning, true, snooze, u"播放中"},
  };
  for (const Case& c : cases) {
    StatusInputs in{c.state, c.stream, u"01:05", u"03:20", u"播放中", now, u"", c.snooze};
    EXPECT_EQ(StatusLineText(in), c.want) << "state " << c.state << " stream " << c.stream;
    // A notice of the last run stands in for everything but what plays.
    in.notice = u"無法執行應用程式：找不到程式「x」";
    EXPECT_EQ(StatusLineText(in), c.state == kStatePlaying ? c.want : in.notice) << "state " << c.state;
  }
}

TEST(FrmMainRulesTest, ShortTimeAndSnoozeTexts) {
  EXPECT_EQ(ShortTimeText(At(2026, 12, 18, 7, 10, 59)), u"上午 07:10");
  EXPECT_EQ(ShortTimeText(At(2026, 12, 18, 0, 5, 0)), u"上午 12:05");
  EXPECT_EQ(ShortTimeText(At(2026, 12, 18, 12, 0, 0)), u"下午 12:00");
  EXPECT_EQ(ShortTimeText(At(2026, 12, 18, 23, 59, 0)), u"下午 11:59");
  EXPECT_EQ(SnoozeUntilText(At(2026, 12, 18, 7, 10, 0)), u"貪睡至 上午 07:10");
}

TEST(FrmMainRulesTest, ClockTextUsesTheTwelveHourClockWithItsDesignator) {
  EXPECT_EQ(StatusClockText(At(2026, 12, 18, 0, 0, 7)), u"2026 年 12 月 18 日 - 上午 12 時 00 分 07 秒");
  EXPECT_EQ(StatusClockText(At(2026, 1, 2, 12, 30, 0)), u"2026 年 01 月 02 日 - 下午 12 時 30 分 00 秒");
  EXPECT_EQ(StatusClockText(At(2026, 1, 2, 9, 5, 59)), u"2026 年 01 月 02 日 - 上午 09 時 05 分 59 秒");
}

TEST(FrmMainRulesTest, LayoutOfTheBoxesBelowTheList) {
  const MainLayoutResult r = MainLayout(323, 326, 70, 15);
  EXPECT_EQ(r.list, (BoxRect{0, 0, 323, 277}));
  EXPECT_EQ(r.toolbar, (BoxRect{5, 281, 92, 25}));
  EXPECT_EQ(r.slider_vol, (BoxRect{253, 278, 70, 28}));
  // The position slider ends where the volume slider begins.
  EXPECT_EQ(r.slider_h, (BoxRect{100, 278, 153, 28}));
  EXPECT_EQ(r.slider_h.left + r.slider_h.width, r.slider_vol.left);
  EXPECT_EQ(r.column0_width, 323 - 21);
  // At 120 dpi the column is 4 pixels narrower for the same list width.
  EXPECT_EQ(MainLayout(323, 326, 70, 12).column0_width, r.column0_width - 4);
  // The volume box's left edge comes from its width before the layout sets it.
  EXPECT_EQ(MainLayout(323, 326, 100, 15).slider_vol.left, 223);
}

TEST(FrmMainRulesTest, ContextMenuForNoRowAndForAJob) {
  EXPECT_EQ(ContextMenuItems(false, u"A", true),
            (std::vector<MenuItemSpec>{{u"建立新的排程任務", 0, 1}}));
  EXPECT_EQ(ContextMenuItems(true, u"A", true),
            (std::vector<MenuItemSpec>{{u"執行「A」排程任務", 0, 1},
                                       {u"編輯「A」排程設定", 0, 2},
                                       {u"", kMenuSeparator, 0},
                                       {u"關閉「A」排程任務", 0, 3}}));
  EXPECT_EQ(ContextMenuItems(true, u"晨間", false).back(),
            (MenuItemSpec{u"啟動「晨間」排程任務", 0, 3}));
}

TEST(FrmMainRulesTest, SwitchMenusTickOnlyWhatIsOne) {
  const auto off = OptionsMenuItems(0, 0, 0);
  EXPECT_EQ(off, (std::vector<MenuItemSpec>{{u"開啟連續播放音樂", 0, 1},
                                            {u"開啟登入後自動執行", 0, 2},
                                            {u"顯示小時鐘", 0, 3}}));
  EXPECT_EQ(OptionsMenuItems(5, -1, 2), off);  // hand-edited values other than 1 are off
  EXPECT_EQ(OptionsMenuItems(1, 1, 1),
            (std::vector<MenuItemSpec>{{u"關閉連續播放音樂", kMenuChecked, 1},
                                       {u"關閉登入後自動執行", kMenuChecked, 2},
                                       {u"隱藏小時鐘", kMenuChecked, 3}}));
  EXPECT_EQ(TrayMenuItems(1), (std::vector<MenuItemSpec>{{u"顯示主畫面", 0, 1},
                                                         {u"隱藏小時鐘", kMenuChecked, 2},
                                                         {u"離開本軟體", 0, 3}}));
  EXPECT_EQ(TrayMenuItems(0)[1], (MenuItemSpec{u"顯示小時鐘", 0, 2}));
}

// While a job sounds and while a snooze is pending the tray menu has the alarm's items above
// its own three, and the tip names the job.
TEST(FrmMainRulesTest, TrayMenuAndTipOfTheAlarm) {
  const DateTime due = At(2026, 12, 18, 7, 10, 0);
  const std::vector<MenuItemSpec> own{
      {u"顯示主畫面", 0, 1}, {u"顯示小時鐘", 0, 2}, {u"離開本軟體", 0, 3}};
  const MenuItemSpec separator{u"", kMenuSeparator, 0};
  const MenuItemSpec stop{u"停止鬧鐘", 0, kTrayStopAlarm};
  const MenuItemSpec cancel{u"取消貪睡（上午 07:10）", 0, kTrayCancelSnooze};
  const auto with = [&](std::vector<MenuItemSpec> top) {
    top.insert(top.end(), own.begin(), own.end());
    return top;
  };
  struct Case {
    TrayAlarm alarm;
    std::vector<MenuItemSpec> items;
    std::u16string tip;
  };
  const Case cases[] = {
      {{}, own, u"Tidewarden"},
      {{u"早安電台", 10, u"", 0},
       with({stop, {u"貪睡 10 分鐘", 0, kTraySnooze}, separator}),
       u"Tidewarden\n鬧鐘響起：早安電台"},
      {{u"", 5, u"早安電台", due}, with({cancel, separator}),
       u"Tidewarden\n貪睡至 上午 07:10：早安電台"},
      {{u"午休", 1, u"早安電台", due},
       with({stop, {u"貪睡 1 分鐘", 0, kTraySnooze}, cancel, separator}),
       u"Tidewarden\n鬧鐘響起：午休\n貪睡至 上午 07:10：早安電台"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrayMenuItems(0, c.alarm), c.items) << Utf16ToUtf8(c.tip);
    EXPECT_EQ(TrayTipText(c.alarm), c.tip);
  }
}

// Which jobs get their due time back when the editor closes: opened at 10:00, closed at 10:07,
// a job of every 5 minutes due at 10:05. The editor's loads move a passed job to 10:10.
TEST(FrmMainRulesTest, JobsDueWhileEditingAreThoseTheEditorLeftAsTheyWere) {
  const auto job = [](DateTime next, bool enabled = true, int32_t interval = 5) {
    ScheduleJob j;
    j.Name = u"j";
    j.Source = u"s";
    j.Enabled = enabled;
    j.NextRun = next;
    j.Interval = interval;
    return j;
  };
  const DateTime due = At(2026, 12, 18, 10, 5, 0), moved = At(2026, 12, 18, 10, 10, 0);
  const DateTime now = At(2026, 12, 18, 10, 7, 0);
  struct Case {
    const char* what;
    ScheduleJob opened, closed;
    bool runs;
  };
  const Case cases[] = {
      {"untouched, the editor saved it as it was", job(due), job(due), true},
      {"moved on by a load or an apply", job(due), job(moved), true},
      {"renamed only", job(due), [&] { auto j = job(moved); j.Name = u"k"; return j; }(), true},
      {"not due yet", job(At(2026, 12, 18, 10, 8, 0)), job(At(2026, 12, 18, 10, 8, 0)), false},
      {"was off when the editor opened", job(due, false), job(moved), false},
      {"switched off in the editor", job(due), job(moved, false), false},
      {"another interval", job(due), job(moved, true, 10), false},
      {"another repeat unit", job(due), [&] { auto j = job(moved); j.TimeType = kTimeHours; return j; }(), false},
      {"another time, off the series", job(due), job(At(2026, 12, 18, 10, 12, 0)), false},
      {"another day, on the series", job(due), job(At(2026, 12, 19, 10, 10, 0)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = JobsDueWhileEditing({c.opened}, {c.closed}, now);
    EXPECT_EQ(found.size(), c.runs ? 1u : 0u);
    if (!found.empty()) {
      EXPECT_EQ(found[0].index, 0u);
      EXPECT_EQ(found[0].due, due);
      EXPECT_EQ(found[0].name, c.closed.Name);
    }
  }

  // Places count as the file will hold them: removed jobs leave, new ones come after.
  ScheduleJob removed = job(due);
  removed.Deleted = true;
  const auto found =
      JobsDueWhileEditing({job(due), job(due), job(due)}, {removed, job(moved), job(moved), job(due)}, now);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].index, 0u);
  EXPECT_EQ(found[1].index, 1u);
}

}  // namespace
}  // namespace tw
