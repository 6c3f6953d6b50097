/*
 * Wraps a QTimer whose timeout is passed on as Tick. Both setters ignore an unchanged value and
 * otherwise go through Restart, so setting the same interval again does not delay the next tick.
 */
#include "Timer.h"

#include <algorithm>

namespace tw {

Timer::Timer(QObject* parent) : QObject(parent) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &Timer::Tick);
}

void Timer::SetInterval(int milliseconds) {
  milliseconds = std::max(0, milliseconds);
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Restart();
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void Timer::Restart() {
  if (enabled_ && interval_ > 0) {
    timer_.start(interval_);
  } else {
    timer_.stop();
  }
}

}  // namespace tw
