// Passes on clock jumps: waking from suspend over a private system bus, and the wiring that
// runs a pass only while the scheduler is on.
#include "main/ClockJumps.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "PlayerTestMedia.h"
#include "PrivateBus.h"

namespace tw {
namespace {

// Plays logind on the private bus: owns its name and sends PrepareForSleep.
class FakeLogind {
 public:
  explicit FakeLogind(const std::string& address)
      : bus_(QDBusConnection::connectToBus(QString::fromStdString(address),
                                           QStringLiteral("fake-logind"))) {}
  ~FakeLogind() { QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind")); }
  bool Own() { return bus_.registerService(QStringLiteral("org.freedesktop.login1")); }
  bool PrepareForSleep(bool start) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"));
    signal << start;
    return bus_.send(signal);
  }

 private:
  QDBusConnection bus_;
};

// The bus of this test process: the system bus connection is made once per process.
test::PrivateBus& Bus() {
  static test::PrivateBus bus("DBUS_SYSTEM_BUS_ADDRESS");
  return bus;
}

// Counts a source's jumps.
class JumpCounter {
 public:
  explicit JumpCounter(ClockJumpSource& source) {
    QObject::connect(&source, &ClockJumpSource::Jumped, &source, [this] { ++seen_; });
  }
  // Runs the event loop until `more` further jumps were seen or the time is up; returns how
  // many came.
  int WaitFor(int more, int timeout_ms) {
    const int start = seen_;
    QElapsedTimer clock;
    clock.start();
    while (seen_ - start < more && clock.elapsed() < timeout_ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return seen_ - start;
  }

 private:
  int seen_ = 0;
};

TEST(ClockJumpsTest, WakingFromSuspendRaisesAJumpAndGoingToSleepDoesNot) {
  test::EnsureQtApp();
  FakeLogind logind(Bus().address());
  ASSERT_TRUE(logind.Own());

  WakeFromSleepSource source;
  ASSERT_TRUE(source.Watching());
  JumpCounter jumps(source);
  int passes = 0;
  bool scheduler_on = true;
  RunPassOnClockJump(source, &source, [&] { return scheduler_on; }, [&] { ++passes; });

  ASSERT_TRUE(logind.PrepareForSleep(true));
  EXPECT_EQ(jumps.WaitFor(1, 500), 0);
  EXPECT_EQ(passes, 0);

  QElapsedTimer latency;
  latency.start();
  ASSERT_TRUE(logind.PrepareForSleep(false));
  ASSERT_EQ(jumps.WaitFor(1, 5000), 1);
  std::printf("wake signal to pass: %lld ms\n", static_cast<long long>(latency.elapsed()));
  EXPECT_EQ(passes, 1);

  // With the editor open the scheduler is off: a wake runs no pass.
  scheduler_on = false;
  ASSERT_TRUE(logind.PrepareForSleep(false));
  ASSERT_EQ(jumps.WaitFor(1, 5000), 1);
  EXPECT_EQ(passes, 1);
}

TEST(ClockJumpsTest, ASignalFromAnotherSenderIsIgnored) {
  test::EnsureQtApp();
  FakeLogind logind(Bus().address());
  ASSERT_TRUE(logind.Own());
  WakeFromSleepSource source;
  ASSERT_TRUE(source.Watching());
  JumpCounter jumps(source);

  // Someone else on the bus sends the same signal: it is not logind's, so no jump.
  QDBusConnection other = QDBusConnection::connectToBus(QString::fromStdString(Bus().address()),
                                                        QStringLiteral("impostor"));
  QDBusMessage signal = QDBusMessage::createSignal(
      QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
      QStringLiteral("PrepareForSleep"));
  signal << false;
  ASSERT_TRUE(other.send(signal));
  EXPECT_EQ(jumps.WaitFor(1, 700), 0);
  QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

TEST(ClockJumpsTest, SettingTheClockRaisesAJump) {
  test::EnsureQtApp();
  ClockSetSource source;
  ASSERT_TRUE(source.Watching());
  JumpCounter jumps(source);
  EXPECT_EQ(jumps.WaitFor(1, 300), 0);  // nothing while the clock only runs

  // Set the clock to what it reads: a step of a few microseconds, a clock change all the same.
  // Needs the right to set the clock, which the test run as root has.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (::clock_settime(CLOCK_REALTIME, &now) != 0) GTEST_SKIP() << "may not set the clock";
  EXPECT_EQ(jumps.WaitFor(1, 5000), 1);
  // Armed again: the next change is reported too.
  ::clock_gettime(CLOCK_REALTIME, &now);
  ASSERT_EQ(::clock_settime(CLOCK_REALTIME, &now), 0);
  EXPECT_EQ(jumps.WaitFor(1, 5000), 1);
}

}  // namespace
}  // namespace tw
