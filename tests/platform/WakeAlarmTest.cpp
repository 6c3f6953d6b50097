// The wake alarm with the real alarm clock: the program's own timer, the helper's timer seen
// from outside (its /proc fdinfo), the way chosen when neither works, the helper program's own
// rules for its input, and no descriptor or process left over by many re-arms.
#include "platform/WakeAlarm.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <linux/sockios.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProcTimers.h"
#include "core/Text.h"

extern char** environ;

namespace tw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::AlarmTimers;
using test::Children;
using test::OpenDescriptors;
using test::Slurp;
using test::TimerInfo;

const std::string kHelper = TW_WAKE_HELPER;

bool WaitFor(const std::function<bool()>& check, std::chrono::milliseconds timeout = 10s) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!check()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// The one alarm timer of the process is armed about `seconds` from now (the test's own steps
// take a second or two at most on a busy machine).
bool ArmedFor(pid_t pid, long long seconds) {
  const auto timers = AlarmTimers(pid);
  return timers.size() == 1 && timers[0].armed && timers[0].remaining_s <= seconds &&
         timers[0].remaining_s >= seconds - 5;
}
bool Disarmed(pid_t pid) {
  const auto timers = AlarmTimers(pid);
  return timers.size() == 1 && !timers[0].armed;
}

bool ThisProcessMayUseTheAlarmClock() {
  const int fd = ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

TEST(WakeAlarmTest, TheProgramsOwnTimerFollowsEveryArmWithoutLeaking) {
  if (!ThisProcessMayUseTheAlarmClock()) GTEST_SKIP() << "needs CAP_WAKE_ALARM (run as root)";
  const size_t before = OpenDescriptors();
  {
    SystemWakeAlarm alarm({}, true);
    ASSERT_EQ(alarm.Way(), WakeWay::Own);
    EXPECT_EQ(alarm.HelperPid(), -1);
    const std::time_t now = std::time(nullptr);
    ASSERT_TRUE(alarm.Arm(now + 600));
    EXPECT_TRUE(ArmedFor(::getpid(), 600));
    alarm.Disarm();
    EXPECT_TRUE(Disarmed(::getpid()));
    for (int i = 0; i < 1000; ++i) {
      if (i % 3 == 2) {
        alarm.Disarm();
      } else {
        ASSERT_TRUE(alarm.Arm(now + 60 + i));
      }
    }
    ASSERT_TRUE(alarm.Arm(now + 1200));
    EXPECT_TRUE(ArmedFor(::getpid(), 1200));
    EXPECT_EQ(OpenDescriptors(), before + 1);
    EXPECT_TRUE(Children().empty());
  }
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_TRUE(AlarmTimers(::getpid()).empty());
}

// Root's helper always has the capability, so this runs the helper as it runs with its file
// capability for an ordinary user (the end-to-end tests do that one).
TEST(WakeAlarmTest, TheHelperHoldsTheTimerAndEndsWithItsInput) {
  if (!ThisProcessMayUseTheAlarmClock()) GTEST_SKIP() << "needs CAP_WAKE_ALARM (run as root)";
  const size_t before = OpenDescriptors();
  pid_t helper = -1;
  {
    SystemWakeAlarm alarm({"/nonexistent/tidewarden-wake", kHelper}, false);
    ASSERT_EQ(alarm.Way(), WakeWay::Helper);
    EXPECT_EQ(alarm.HelperPath(), kHelper);
    helper = alarm.HelperPid();
    ASSERT_GT(helper, 0);
    EXPECT_EQ(Children(), std::set<pid_t>{helper});
    // Nothing of ours but its input and output: 0, 1, 2 and its timer.
    EXPECT_EQ(OpenDescriptors(helper), 4u);
    EXPECT_TRUE(Disarmed(helper));
    EXPECT_TRUE(AlarmTimers(::getpid()).empty());  // the program holds none itself

    const std::time_t now = std::time(nullptr);
    ASSERT_TRUE(alarm.Arm(now + 600));
    EXPECT_TRUE(WaitFor([&] { return ArmedFor(helper, 600); })) << "the helper's timer";
    alarm.Disarm();
    EXPECT_TRUE(WaitFor([&] { return Disarmed(helper); }));

    for (int i = 0; i < 1000; ++i) {
      if (i % 3 == 2) {
        alarm.Disarm();
      } else {
        ASSERT_TRUE(alarm.Arm(now + 60 + i)) << i;
      }
    }
    ASSERT_TRUE(alarm.Arm(now + 1200));
    EXPECT_TRUE(WaitFor([&] { return ArmedFor(helper, 1200); }));
    EXPECT_EQ(OpenDescriptors(), before + 1);  // our end of its input
    EXPECT_EQ(OpenDescriptors(helper), 4u);
    EXPECT_EQ(Children(), std::set<pid_t>{helper});
  }
  // Its input closed, it ended and was reaped: no zombie, nothing left open.
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_TRUE(Children().empty());
  EXPECT_FALSE(fs::exists("/proc/" + std::to_string(helper)));
}

TEST(WakeAlarmTest, WithNeitherWayThereIsNoAlarmAndTheUserIsToldWhatWouldHelp) {
  struct Case {
    std::string helper;
    bool found;
  };
  const Case cases[] = {{"/nonexistent/tidewarden-wake", false},  // not installed
                        {"/bin/false", true}};                    // there, but it does not start
  for (const Case& c : cases) {
    const size_t before = OpenDescriptors();
    SystemWakeAlarm alarm({c.helper}, false);
    EXPECT_EQ(alarm.Way(), WakeWay::None) << c.helper;
    EXPECT_FALSE(alarm.Arm(std::time(nullptr) + 600)) << c.helper;
    EXPECT_EQ(alarm.HelperFound(), c.found) << c.helper;
    EXPECT_EQ(alarm.HelperPath(), c.helper);
    EXPECT_TRUE(Children().empty()) << c.helper;
    EXPECT_EQ(OpenDescriptors(), before) << c.helper;
    const std::string text = Utf16ToUtf8(WakeUnavailableText(alarm.HelperPath(), alarm.HelperFound()));
    EXPECT_NE(text.find("setcap cap_wake_alarm+ep " + c.helper), std::string::npos) << text;
    EXPECT_NE(text.find("CAP_WAKE_ALARM"), std::string::npos) << text;
  }
}

// The helper started by hand: malformed lines change nothing, "0" and an empty line switch the
// timer off, and it ends with status 0 when its input closes.
TEST(WakeAlarmTest, TheHelperIgnoresMalformedLines) {
  if (!ThisProcessMayUseTheAlarmClock()) GTEST_SKIP() << "needs CAP_WAKE_ALARM (run as root)";
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  pid_t pid = -1;
  char* argv[] = {const_cast<char*>(kHelper.c_str()), nullptr};
  ASSERT_EQ(::posix_spawn(&pid, kHelper.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  const int fd = ends[0];
  char ready[16] = {};
  ASSERT_EQ(::read(fd, ready, 6), 6);
  EXPECT_EQ(std::string(ready), "ready\n");

  const auto send = [&](const std::string& text) {
    ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
  };
  // Everything sent has been taken and the helper waits in read again: all of it is handled.
  const auto handled = [&] {
    int queued = -1;
    if (::ioctl(fd, SIOCOUTQ, &queued) != 0 || queued != 0) return false;
    const std::string call = Slurp("/proc/" + std::to_string(pid) + "/syscall");
    return call.rfind(std::to_string(SYS_read) + " 0x0 ", 0) == 0;  // read(0, ...)
  };
  const std::time_t now = std::time(nullptr);
  // A good time, then in the same write lines a lax reader would take for times (several of
  // them in the past, which would set the timer off at once).
  send(std::to_string(now + 600) + "\nabc\n12x\n-5\n 7\n+9\n" + std::string(70, '9') + "\n3.5\n");
  ASSERT_TRUE(WaitFor(handled));
  EXPECT_TRUE(ArmedFor(pid, 600));
  send("0\n");
  ASSERT_TRUE(WaitFor(handled));
  EXPECT_TRUE(Disarmed(pid));
  send(std::to_string(now + 900) + "\r\n");
  ASSERT_TRUE(WaitFor(handled));
  EXPECT_TRUE(ArmedFor(pid, 900));
  send("\n");
  ASSERT_TRUE(WaitFor(handled));
  EXPECT_TRUE(Disarmed(pid));

  ::close(fd);
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tw
