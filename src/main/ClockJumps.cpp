/*
 * Turns two system events into the same Jumped signal: a D-Bus message on resume, and a timer read
 * that fails because the real-time clock was set. A source that can't subscribe in its constructor
 * returns early and emits nothing. RunPassOnClockJump joins either source to a callback, gated by
 * a condition.
 */
#include "main/ClockJumps.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <utility>

namespace tw {

WakeFromSleepSource::WakeFromSleepSource(QObject* parent) : ClockJumpSource(parent) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return;
  watching_ = bus.connect(QStringLiteral("org.freedesktop.login1"),
                          QStringLiteral("/org/freedesktop/login1"),
                          QStringLiteral("org.freedesktop.login1.Manager"),
                          QStringLiteral("PrepareForSleep"), this,
                          SLOT(OnPrepareForSleep(bool)));
}

void WakeFromSleepSource::OnPrepareForSleep(bool going_to_sleep) {
  // The signal comes twice per suspend, true before it and false after; only the second means time
  // was lost.
  if (!going_to_sleep) emit Jumped();
}

ClockSetSource::ClockSetSource(QObject* parent) : ClockJumpSource(parent) {
  fd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ < 0) return;
  Arm();
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
}

ClockSetSource::~ClockSetSource() {
  // The notifier must go before the descriptor it watches is closed.
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
}

// An absolute expiry far in the future: the timer never runs out, it is only cancelled when
// the real-time clock is set.
void ClockSetSource::Arm() {
  itimerspec spec{};
  spec.it_value.tv_sec = INT32_MAX;
  if (::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) != 0) {
    ::close(fd_);
    // Keeps the destructor from closing the descriptor again, and turns Watching() false.
    fd_ = -1;
  }
}

void ClockSetSource::OnReadable() {
  uint64_t expirations = 0;
  const ssize_t n = ::read(fd_, &expirations, sizeof expirations);
  if (n < 0 && errno == ECANCELED) {
    Arm();  // a cancelled timer must be set again before it reports the next change
    emit Jumped();
  } else if (n < 0 && errno != EAGAIN) {
    // A lasting error could keep the descriptor readable and fire the notifier endlessly.
    notifier_->setEnabled(false);
  }
}

void RunPassOnClockJump(ClockJumpSource& source, QObject* context,
                        std::function<bool()> scheduler_on, std::function<void()> pass) {
  // With context as receiver, the connection ends when context is destroyed, so the callbacks
  // can't outlive it.
  QObject::connect(&source, &ClockJumpSource::Jumped, context,
                   [on = std::move(scheduler_on), run = std::move(pass)] {
                     // Asked at each jump, not once when connecting.
                     if (on()) run();
                   });
}

}  // namespace tw
