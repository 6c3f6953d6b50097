#pragma once
// Notices that the wall clock may have jumped under the scheduler's timer, which counts only
// time the machine is awake: the machine woke from suspend (logind's PrepareForSleep(false) on
// the system bus), or the clock was set (a real-time timerfd cancelled on a clock change).
// Each source raises Jumped; the main window then runs a scheduler pass at once.
#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tw {

class ClockJumpSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void Jumped();
};

// Waking from suspend. Without a system bus or logind it stays silent; Watching() says whether
// it could subscribe.
class WakeFromSleepSource : public ClockJumpSource {
  Q_OBJECT

 public:
  explicit WakeFromSleepSource(QObject* parent = nullptr);
  bool Watching() const { return watching_; }

 private slots:
  void OnPrepareForSleep(bool going_to_sleep);

 private:
  bool watching_ = false;
};

// The wall clock set by anyone (the user, NTP stepping it). Silent where timerfd is missing.
class ClockSetSource : public ClockJumpSource {
  Q_OBJECT

 public:
  explicit ClockSetSource(QObject* parent = nullptr);
  ~ClockSetSource() override;
  bool Watching() const { return fd_ >= 0; }

 private:
  void Arm();
  void OnReadable();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

// Runs `pass` whenever the source raises Jumped while `scheduler_on` says the scheduler is on
// (it stays off while the editor holds the table).
void RunPassOnClockJump(ClockJumpSource& source, QObject* context,
                        std::function<bool()> scheduler_on, std::function<void()> pass);

}  // namespace tw
