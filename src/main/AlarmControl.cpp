/*
 * Ties the scheduler's sound starts, the playback's sound end and the desktop notification service
 * to one sounding job and the notification shown for it. A start passes through two scheduler
 * hooks. The first raises starting_, so that the end of the previous sound is ignored, and the
 * second records the job and sends its notification. Answers come back later by request number,
 * and clicks by notification id, so request_, requests_ and shown_id_ decide which of them still
 * concern the present alarm. Stop and snooze act on the playback, and its end signal then clears
 * the alarm.
 */
#include "main/AlarmControl.h"

#include <QCoreApplication>
#include <cstdio>

#include "core/Settings.h"
#include "core/Text.h"
#include "core/Translate.h"
#include "ui/QtText.h"

namespace tw {

QString EscapeMarkup(const QString& text) { return text.toHtmlEscaped(); }

NotificationRequest AlarmNotification(const SoundingJob& job, int snooze_minutes,
                                      uint replaces_id) {
  NotificationRequest r;
  r.replaces_id = replaces_id;
  r.summary = Q(job.name);
  r.body = EscapeMarkup(Q(ShortTimeText(job.since) + u" · " + MediaKindText(job.media_type)));
  // Keys and labels alternate in this list. OnAction compares the keys, so they stay untranslated
  // while the labels follow the language.
  r.actions = {QStringLiteral("stop"), QCoreApplication::translate("tw::AlarmControl", "停止"), QStringLiteral("snooze"),
               QCoreApplication::translate("tw::AlarmControl", "貪睡 %n 分鐘", nullptr, snooze_minutes)};
  r.urgency = 2;
  r.resident = true;
  r.expire_timeout = 0;
  return r;
}

AlarmControl::AlarmControl(Scheduler& scheduler, Playback& playback, NotificationService& service,
                           Snooze& snooze, JobClock& clock, QObject* parent)
    : QObject(parent),
      scheduler_(scheduler),
      playback_(playback),
      service_(service),
      snooze_(snooze),
      clock_(clock) {
  // Evaluated on each call instead of once here, so IniPath is looked at when the minutes are
  // needed.
  SnoozeMinutes = [] { return ReadSnoozeMinutes(IniPath); };
  // Stopping what played for the next job is no end: its notification is replaced instead.
  scheduler_.SoundStarting = [this](const ScheduleJob&) { starting_ = true; };
  scheduler_.SoundStarted = [this](const ScheduleJob& job, bool snoozed, bool started) {
    SoundStarted(job, snoozed, started);
  };
  connect(&playback_, &Playback::SoundEnded, this, [this] {
    if (!starting_) EndAlarm();
  });
  connect(&service_, &NotificationService::Shown, this, &AlarmControl::OnShown);
  connect(&service_, &NotificationService::Failed, this, &AlarmControl::OnFailed);
  connect(&service_, &NotificationService::ActionInvoked, this, &AlarmControl::OnAction);
  connect(&service_, &NotificationService::Closed, this, &AlarmControl::OnClosed);
}

void AlarmControl::SoundStarted(const ScheduleJob& job, bool snoozed, bool started) {
  starting_ = false;
  // A SoundEnded that came while starting_ was set has been ignored, so a start that brought no
  // sound must clear the previous alarm here.
  if (!started || !playback_.Sounding()) {
    EndAlarm();
    return;
  }
  sounding_ = SoundingJob{job.Name, job.Source, job.MediaType, clock_.Now(), snoozed};
  // shown_id_ is still the previous job's notification, which this one replaces; 0 asks for a new
  // one.
  request_ = service_.Notify(AlarmNotification(*sounding_, SnoozeMinutes(), shown_id_));
  requests_.insert(request_);
  emit Changed();
}

void AlarmControl::EndAlarm() {
  // Changed goes out only if a job was sounding, and after the fields are cleared, so a listener
  // that asks Sounding() gets the new state.
  const bool was = sounding_.has_value();
  sounding_.reset();
  request_ = 0;  // an answer still to come is closed when it comes
  if (shown_id_ != 0) service_.Close(shown_id_);
  shown_id_ = 0;
  if (was) emit Changed();
}

void AlarmControl::StopAlarm() { playback_.StopPlayback(); }

void AlarmControl::SnoozeAlarm() {
  if (!sounding_) return;
  // The lookup and the snooze come before StopPlayback, because a SoundEnded it causes runs
  // EndAlarm, which empties sounding_. A job no longer in the list gets no snooze, but its sound
  // still stops.
  const int index = FindJobByNameAndSource(Jobs, sounding_->name, sounding_->source);
  if (index >= 0) {
    snooze_.Set(Jobs[static_cast<size_t>(index)], AddMinutes(clock_.Now(), SnoozeMinutes()));
  }
  playback_.StopPlayback();
  scheduler_.ArmDueTimer();
  emit Changed();
}

void AlarmControl::CancelSnooze() {
  snooze_.Clear();
  // Armed again after the snooze is gone, so the timer is set from what is still due.
  scheduler_.ArmDueTimer();
  emit Changed();
}

TrayAlarm AlarmControl::TrayState() const {
  TrayAlarm t;
  if (sounding_) {
    t.sounding = sounding_->name;
    t.snooze_minutes = SnoozeMinutes();  // read only while it can be offered
  }
  if (snooze_.Pending()) {
    t.snoozed = snooze_.Pending()->job.Name;
    t.snooze_due = snooze_.Pending()->due;
  }
  return t;
}

std::u16string AlarmControl::StatusSnoozeText() const {
  return snooze_.Pending() ? SnoozeUntilText(snooze_.Pending()->due) : std::u16string();
}

std::u16string AlarmControl::ProblemNotice() {
  if (problem_.empty()) return {};
  // The text expires only when asked for: a failure at 5000 ms is returned up to 14999 ms and
  // cleared by the first call from 15000 ms on.
  if (clock_.ElapsedMs() - problem_since_ms_ >= kProblemShownMs) problem_.clear();
  return problem_;
}

// Example: jobs A and B start before either is answered. A's answer, id 5, is not for request_, so
// 5 is closed; B's answer, id 6, becomes shown_id_. An old answer carrying the id now shown is
// left alone, since closing it would remove the present alarm's notification.
void AlarmControl::OnShown(quint64 request, uint id) {
  if (requests_.erase(request) == 0) return;  // a note's
  if (request == request_ && sounding_) {
    shown_id_ = id;
    return;
  }
  // Answered after its sound had ended, or after a later job's notification took its place.
  if (id != shown_id_) service_.Close(id);
}

void AlarmControl::OnFailed(quint64 request, const QString& reason) {
  requests_.erase(request);
  if (request == request_) request_ = 0;
  // told_ is not reset, so later failures only leave the pending set.
  if (told_) return;
  told_ = true;
  problem_ = TW_TR("tw::AlarmControl", "無法顯示桌面通知：") + reason.toStdU16String();
  problem_since_ms_ = clock_.ElapsedMs();
  std::fprintf(stderr, "Tidewarden: %s\n", Utf16ToUtf8(problem_).c_str());
  emit ProblemTold(reason);
}

void AlarmControl::OnAction(uint id, const QString& action) {
  if (id == 0 || id != shown_id_) return;
  if (action == QLatin1String("stop")) {
    StopAlarm();
  } else if (action == QLatin1String("snooze")) {
    SnoozeAlarm();
  } else if (action == QLatin1String("default")) {
    emit ShowMainWindow();
  }
}

// Once shown_id_ is 0 the next job's Notify replaces nothing and opens a new notification. A late
// report for another id changes nothing.
void AlarmControl::OnClosed(uint id, uint /*reason*/) {
  // Dismissed by the user: the alarm sounds on, reachable from the tray.
  if (id != 0 && id == shown_id_) shown_id_ = 0;
}

}  // namespace tw
