#pragma once
// The alarm as the user reaches it from anywhere, not only from the main window: a desktop
// notification for each radio or music job that begins to sound (its fallback included), with
// "停止" and "貪睡 N 分鐘"; the snooze, which stops the sound and sounds the same job again after
// "SnoozeMinutes" without moving its times; and what the tray menu, its tip and the status line
// say of both. The main window only wires it to its menu, its tip and its status line.
//
// The notification is sent when the sound starts, replaced by the next job's (replaces_id),
// and closed when the sound ends by any means. A service that is missing or refuses changes
// nothing else; its failure is told once.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "core/RepeatText.h"
#include "main/FrmMainRules.h"
#include "main/JobServices.h"
#include "main/Notifications.h"
#include "main/Playback.h"
#include "main/Scheduler.h"
#include "main/Snooze.h"

namespace tw {

// The job whose sound is on.
struct SoundingJob {
  std::u16string name, source;
  int32_t media_type = 0;
  DateTime since = 0;  // when it began to sound
  bool snoozed = false;
};

// The alarm's notification: summary the job's name, body "上午 07:00 · 網路電台", the actions
// stop and snooze, critical, resident, never expiring.
NotificationRequest AlarmNotification(const SoundingJob& job, int snooze_minutes, uint replaces_id);
// Text made safe for a body that the service may read as markup: &, < and > escaped.
QString EscapeMarkup(const QString& text);

class AlarmControl : public QObject {
  Q_OBJECT

 public:
  // How long the service's failure stays on the status line.
  static constexpr int kProblemShownMs = 10000;

  // Hooks itself into the scheduler's sound starts and the playback's sound end; the snooze is
  // the one the scheduler keeps.
  AlarmControl(Scheduler& scheduler, Playback& playback, NotificationService& service,
               Snooze& snooze, JobClock& clock, QObject* parent = nullptr);

  // "SnoozeMinutes"; Setting.ini unless a test puts in another.
  std::function<int()> SnoozeMinutes;

  // The job that sounds now, if any.
  const std::optional<SoundingJob>& Sounding() const { return sounding_; }
  // The id the service gave the alarm's notification shown now; 0 when none.
  uint NotificationId() const { return shown_id_; }

  // What "停止" and the tray's "停止鬧鐘" do: the same as the stop button, the fallback too.
  void StopAlarm();
  // "貪睡": stops the sound; the same job sounds again after SnoozeMinutes.
  void SnoozeAlarm();
  // "取消貪睡": the pending snooze is dropped.
  void CancelSnooze();

  // For the tray menu and its tip.
  TrayAlarm TrayState() const;
  // "貪睡至 上午 07:10" while a snooze is pending, else empty.
  std::u16string StatusSnoozeText() const;
  // The service's failure, told once: shown for kProblemShownMs after it came, then empty.
  std::u16string ProblemNotice();

 signals:
  // A click on the notification.
  void ShowMainWindow();
  // The sounding job or the pending snooze changed.
  void Changed();
  // The notification service failed for the first time (told once per run).
  void ProblemTold(const QString& reason);

 private:
  void SoundStarted(const ScheduleJob& job, bool snoozed, bool started);
  // Nothing sounds any more: the notification goes.
  void EndAlarm();
  void OnShown(quint64 request, uint id);
  void OnFailed(quint64 request, const QString& reason);
  void OnAction(uint id, const QString& action);
  void OnClosed(uint id, uint reason);

  Scheduler& scheduler_;
  Playback& playback_;
  NotificationService& service_;
  Snooze& snooze_;
  JobClock& clock_;

  std::optional<SoundingJob> sounding_;
  bool starting_ = false;       // between the scheduler's two hooks of one start
  quint64 request_ = 0;         // the Notify of the sounding job, until answered
  std::set<quint64> requests_;  // every Notify of ours not answered yet
  uint shown_id_ = 0;
  bool told_ = false;
  std::u16string problem_;
  int64_t problem_since_ms_ = 0;
};

}  // namespace tw
