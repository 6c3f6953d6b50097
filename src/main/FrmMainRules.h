#pragma once
// What the main window decides without drawing anything: the status line's text, the layout of
// its boxes for a client size, and the items of its context, options and tray menus. The
// window (FrmMain) only applies these.
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Jobs.h"
#include "ui/clsPopupMenu.h"  // the item flags

namespace tw {

// What the status line reads of the player each second.
struct StatusInputs {
  int play_state = 0;
  bool playing_stream = false;
  std::u16string position;  // "mm:ss"
  std::u16string duration;  // "mm:ss"
  std::u16string status;    // the player's own status text
  DateTime now = 0;
  std::u16string notice;    // what the last job run had to tell (an application that did not start)
  std::u16string snooze;    // "貪睡至 上午 07:10" while a snooze is pending, else empty
};

// The status line: position and status while playing (with the length for a file); else the
// notice when there is one; else the status alone while stopped, buffering or opening, else
// the clock. A pending snooze is shown instead of the stopped status and the clock.
std::u16string StatusLineText(const StatusInputs& in);
// "上午 07:10": the time of day on the 12-hour clock with its designator, to the minute.
std::u16string ShortTimeText(DateTime value);
// "2011 年 02 月 21 日 - 下午 03 時 04 分 05 秒".
std::u16string StatusClockText(DateTime now);

// A box's place in pixels of the window's client area.
struct BoxRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const BoxRect&) const = default;
};

struct MainLayoutResult {
  BoxRect list;        // PicListView (the list control fills it)
  BoxRect toolbar;     // picToolbar
  BoxRect slider_vol;  // picSliderVolH
  BoxRect slider_h;    // picSliderH
  int column0_width = 0;
};

// The resize handler's layout for a client size. vol_width is the current width of
// picSliderVolH (its left edge is taken from it before it is set to 70); twips_per_pixel_y
// is the screen's (12 at 120 dpi, where the list column leaves room for a wider scroll bar).
MainLayoutResult MainLayout(int client_width, int client_height, int vol_width,
                            int twips_per_pixel_y);

// One item of a popup menu as the menu class takes it.
struct MenuItemSpec {
  std::u16string text;
  int flags = 0;  // 8 ticked, 0x800 separator
  int command = 0;
  bool operator==(const MenuItemSpec&) const = default;
};

// The list's context menu: the new-job item alone when no row is selected, else run, edit, a
// separator and the switch, built from the job's name. The first item is the default.
std::vector<MenuItemSpec> ContextMenuItems(bool row_selected, const std::u16string& name,
                                           bool enabled);

// A switch setting counts as on only when it is 1.
inline bool SwitchOn(int value) { return value == 1; }

// The options menu of the toolbar's fourth button: continuous play, autostart, the clock.
std::vector<MenuItemSpec> OptionsMenuItems(int song_loop, int start_play, int time_form);
// The same with the wake switch after them: "喚醒電腦執行排程", ticked while on.
inline constexpr int kOptionsWake = 4;
std::vector<MenuItemSpec> OptionsMenuItems(int song_loop, int start_play, int time_form,
                                           bool wake_from_suspend);
// What the tray menu and its tip say of the alarm.
struct TrayAlarm {
  std::u16string sounding;       // the name of the job that sounds now; empty when none
  int snooze_minutes = 10;
  std::u16string snoozed;        // the name of the job of the pending snooze; empty when none
  DateTime snooze_due = 0;
};
// Tray menu commands of the alarm.
inline constexpr int kTrayStopAlarm = 4;
inline constexpr int kTraySnooze = 5;
inline constexpr int kTrayCancelSnooze = 6;

// The tray menu: show the main window (the default item), the clock switch, exit; while a job
// sounds "停止鬧鐘" and "貪睡 N 分鐘" above them, while a snooze is pending
// "取消貪睡（上午 07:10）", then a separator.
std::vector<MenuItemSpec> TrayMenuItems(int time_form, const TrayAlarm& alarm = {});
// The tray icon's tip: "Tidewarden", and a line for the sounding job and the pending snooze.
std::u16string TrayTipText(const TrayAlarm& alarm);
// "貪睡至 上午 07:10".
std::u16string SnoozeUntilText(DateTime due);

// A job that came due while the editor held the table and that the editor left as it was:
// still on, the same repeat, its next run still on the series it had (the editor and the
// loads move a passed next run on, the user's change puts it elsewhere).
struct DueWhileEditing {
  size_t index = 0;  // its place in the table as the editor wrote it (removed jobs left out)
  DateTime due = 0;  // the next run it had when the editor opened
  std::u16string name, source;  // to know it again in the table read back
  bool operator==(const DueWhileEditing&) const = default;
};
// `opened` is the table when the editor opened, `closed` the editor's table when it closed
// (element i of both is the same job; removed ones flagged, new ones after the rest).
std::vector<DueWhileEditing> JobsDueWhileEditing(const std::vector<ScheduleJob>& opened,
                                                 const std::vector<ScheduleJob>& closed,
                                                 DateTime now);

}  // namespace tw
