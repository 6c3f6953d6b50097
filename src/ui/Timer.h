#pragma once
// A timer: interval in milliseconds and enabled; Tick arrives every interval while it is enabled
// and the interval is above 0. Switching it on, or changing the interval, starts a new full
// period. A new timer is enabled with interval 0, so it ticks once it is given an interval.
#include <QObject>
#include <QTimer>

namespace tw {

class Timer : public QObject {
  Q_OBJECT

 public:
  explicit Timer(QObject* parent = nullptr);

  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

 signals:
  void Tick();

 private:
  void Restart();

  QTimer timer_;
  int interval_ = 0;
  bool enabled_ = true;
};

}  // namespace tw
