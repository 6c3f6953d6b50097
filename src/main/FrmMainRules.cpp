/*
 * Turns plain values into what the main window shows: status text, box rectangles, menu item lists
 * and the tray tip. The functions keep no state and read time only from their arguments, so the
 * same input gives the same result apart from the translation in use. The menu builders attach a
 * command number to each item, and the clock item and short time text are shared so that menus,
 * tip and status agree. The last function compares two snapshots of the job table to find jobs
 * whose moment passed in between.
 */
#include "main/FrmMainRules.h"

#include <cmath>
#include <cstdio>

#include "core/NextRun.h"
#include "core/Text.h"
#include "core/Translate.h"
#include "main/MediaPlayer.h"

namespace tw {

// A notice outranks every state but playing, so even buffering text gives way to it. A pending
// snooze replaces only the stopped text and the clock, which is the fallback for any state without
// a case of its own.
std::u16string StatusLineText(const StatusInputs& in) {
  if (!in.notice.empty() && in.play_state != kStatePlaying) return in.notice;
  switch (in.play_state) {
    case kStatePlaying:
      if (in.playing_stream) return in.position + u" * " + in.status;
      return in.position + u" / " + in.duration + u" * " + in.status;
    case kStateBuffering:
    case kStateTransitioning:
      return in.status;
    case kStateStopped:
      return in.snooze.empty() ? in.status : in.snooze;
    default:
      return in.snooze.empty() ? StatusClockText(in.now) : in.snooze;
  }
}

std::u16string ShortTimeText(DateTime value) {
  return FormatDateForm(value, TW_TR("tw::FrmMainRules", "tt hh:mm"));
}

std::u16string SnoozeUntilText(DateTime due) { return Arg(TW_TR("tw::FrmMainRules", "貪睡至 %1"), {ShortTimeText(due)}); }

std::u16string StatusClockText(DateTime now) {
  return FormatDateForm(now, TW_TR("tw::FrmMainRules", "yyyy 年 MM 月 dd 日 - tt hh 時 mm 分 ss 秒"));
}

MainLayoutResult MainLayout(int client_width, int client_height, int vol_width,
                            int twips_per_pixel_y) {
  MainLayoutResult r;
  r.list = {0, 0, client_width, client_height - 49};
  // With a client of 300 by 300 and 15 twips per pixel, the list is 300 by 251 and the column 300
  // - 3 - 18 = 279.
  r.column0_width = r.list.width - 3 - (twips_per_pixel_y == 12 ? 22 : 18);
  r.toolbar = {5, r.list.height + 4, 92, 25};
  r.slider_vol = {client_width - vol_width, r.list.height + 1, 70, 28};
  // The position slider ends where the volume slider begins: with its left at 230, this one starts
  // at 100 and is 230 - 70 - 30 = 130 wide. Changing the toolbar's width or either margin alone
  // breaks that join.
  r.slider_h = {r.toolbar.width + 8, r.list.height + 1,
                r.slider_vol.left - r.slider_vol.width - 30, 28};
  return r;
}

std::vector<MenuItemSpec> ContextMenuItems(bool row_selected, const std::u16string& name,
                                           bool enabled) {
  // Command 1 means a new job here but running the job in the list below, so the caller must know
  // which list it showed.
  if (!row_selected) return {{TW_TR("tw::FrmMainRules", "建立新的排程任務"), 0, 1}};
  return {{Arg(TW_TR("tw::FrmMainRules", "執行「%1」排程任務"), {name}), 0, 1},
          {Arg(TW_TR("tw::FrmMainRules", "編輯「%1」排程設定"), {name}), 0, 2},
          {u"", kMenuSeparator, 0},
          {Arg(enabled ? TW_TR("tw::FrmMainRules", "關閉「%1」排程任務") : TW_TR("tw::FrmMainRules", "啟動「%1」排程任務"), {name}), 0, 3}};
}

namespace {
// The text names what a click will do, while the tick shows the present state. The command is a
// parameter because the clock is 3 in the options menu and 2 in the tray menu.
MenuItemSpec ClockItem(int time_form, int command) {
  if (SwitchOn(time_form)) return {TW_TR("tw::FrmMainRules", "隱藏小時鐘"), kMenuChecked, command};
  return {TW_TR("tw::FrmMainRules", "顯示小時鐘"), 0, command};
}
}  // namespace

std::vector<MenuItemSpec> OptionsMenuItems(int song_loop, int start_play, int time_form) {
  return {SwitchOn(song_loop) ? MenuItemSpec{TW_TR("tw::FrmMainRules", "關閉連續播放音樂"), kMenuChecked, 1}
                              : MenuItemSpec{TW_TR("tw::FrmMainRules", "開啟連續播放音樂"), 0, 1},
          SwitchOn(start_play) ? MenuItemSpec{TW_TR("tw::FrmMainRules", "關閉登入後自動執行"), kMenuChecked, 2}
                               : MenuItemSpec{TW_TR("tw::FrmMainRules", "開啟登入後自動執行"), 0, 2},
          ClockItem(time_form, 3)};
}

std::vector<MenuItemSpec> OptionsMenuItems(int song_loop, int start_play, int time_form,
                                           bool wake_from_suspend) {
  std::vector<MenuItemSpec> items = OptionsMenuItems(song_loop, start_play, time_form);
  items.push_back({TW_TR("tw::FrmMainRules", "喚醒電腦執行排程"), wake_from_suspend ? kMenuChecked : 0, kOptionsWake});
  return items;
}

std::vector<MenuItemSpec> TrayMenuItems(int time_form, const TrayAlarm& alarm) {
  std::vector<MenuItemSpec> items;
  if (!alarm.sounding.empty()) {
    items.push_back({TW_TR("tw::FrmMainRules", "停止鬧鐘"), 0, kTrayStopAlarm});
    items.push_back({TW_TR_N("tw::AlarmControl", "貪睡 %n 分鐘", nullptr, alarm.snooze_minutes), 0, kTraySnooze});
  }
  if (!alarm.snoozed.empty()) {
    const std::u16string due = ShortTimeText(alarm.snooze_due);
    items.push_back({Arg(TW_TR("tw::FrmMainRules", "取消貪睡（%1）"), {due}), 0, kTrayCancelSnooze});
  }
  // Separates the alarm items from the fixed ones, and is left out when there are none, so the
  // menu never starts with a separator.
  if (!items.empty()) items.push_back({u"", kMenuSeparator, 0});
  items.push_back({TW_TR("tw::FrmMainRules", "顯示主畫面"), 0, 1});
  items.push_back(ClockItem(time_form, 2));
  items.push_back({TW_TR("tw::FrmMainRules", "離開本軟體"), 0, 3});
  return items;
}

std::u16string TrayTipText(const TrayAlarm& alarm) {
  std::u16string tip = u"Tidewarden";
  if (!alarm.sounding.empty()) tip += u"\n" + Arg(TW_TR("tw::FrmMainRules", "鬧鐘響起：%1"), {alarm.sounding});
  if (!alarm.snoozed.empty()) {
    tip += u"\n" + Arg(TW_TR("tw::FrmMainRules", "%1：%2"), {SnoozeUntilText(alarm.snooze_due), alarm.snoozed});
  }
  return tip;
}

std::vector<DueWhileEditing> JobsDueWhileEditing(const std::vector<ScheduleJob>& opened,
                                                 const std::vector<ScheduleJob>& closed,
                                                 DateTime now) {
  std::vector<DueWhileEditing> due;
  size_t written = 0;  // where closed[i] stands in the file
  for (size_t i = 0; i < closed.size(); ++i) {
    const ScheduleJob& c = closed[i];
    if (c.Deleted) continue;
    // Counted before the checks below, because a job that is not reported still takes a place in
    // the file. If the first of three jobs is removed, the third gets index 1.
    const size_t index = written++;
    if (i >= opened.size()) continue;  // new in the editor
    const ScheduleJob& o = opened[i];
    if (!o.Enabled || !(o.NextRun <= now)) continue;
    if (!c.Enabled || c.TimeType != o.TimeType || c.Interval != o.Interval) continue;
    // On the same series, no later than a load now would put it: a slot of the old series
    // falls on c's next run (to the second, as the file keeps it).
    constexpr double kSecond = 1.0 / 86400;
    // For a daily 07:00 job with now at 07:05, tomorrow 07:00 passes all three tests. Tomorrow
    // 08:00 fails the second, and today 07:03 the third, since the next slot from there is almost
    // a day away. That search starts a second early so that it finds a slot equal to the new next
    // run.
    if (!(c.NextRun > o.NextRun - kSecond) ||
        !(c.NextRun < NextRunNotBeforeNow(o, now) + kSecond) ||
        !(std::fabs(NextRunNotBeforeNow(o, c.NextRun - kSecond) - c.NextRun) < kSecond)) {
      continue;
    }
    // The due time comes from the opened table, as the closed one may already hold a later run;
    // name and source come from the closed table, to match what was written.
    due.push_back({index, o.NextRun, c.Name, c.Source});
  }
  return due;
}

}  // namespace tw
