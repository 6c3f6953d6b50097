// The wake alarm and the late policy end to end. The program's alarm timer is read from its
// /proc fdinfo (clockid 8 is the real-time alarm clock): as root the program holds it itself
// and it follows the table; as an ordinary user without the capability its helper holds it;
// with neither the program runs and tells once. Under a clock the test moves, a job found a
// little late runs and one found hours late is told as missed, and jobs that passed while the
// program was not running are told at start in one notification.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../platform/ProcTimers.h"
#include "Harness.h"
#include "NotificationBus.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::AlarmTimers;
using test::Children;

constexpr uid_t kNobody = 65534;
const std::string kHelperName = "tidewarden-wake";

// The general date text of a moment of the local clock: "2026/12/18 上午 07:00:00".
std::string GeneralDate(std::time_t t) {
  std::tm tm{};
  ::localtime_r(&t, &tm);
  const int h12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d/%d/%d %s %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour < 12 ? "上午" : "下午", h12, tm.tm_min, tm.tm_sec);
  return buf;
}

// A note job every day from `next`.
std::string NoteJob(const std::string& name, bool enabled, const std::string& next) {
  return std::string("2|1|") + (enabled ? "1" : "0") + "|3\t" + name + "\t記得\t上午 12:00:00\t" + next;
}

// The armed alarm timers of the process, as remaining whole seconds.
std::vector<long long> Armed(pid_t pid) {
  std::vector<long long> out;
  for (const auto& t : AlarmTimers(pid)) {
    if (t.armed) out.push_back(t.remaining_s);
  }
  return out;
}
// Exactly one alarm timer, armed for `seconds` from now, give or take 5.
bool ArmedFor(pid_t pid, long long seconds) {
  const auto armed = Armed(pid);
  return AlarmTimers(pid).size() == 1 && armed.size() == 1 && armed[0] >= seconds - 5 &&
         armed[0] <= seconds + 5;
}
bool NoneArmed(pid_t pid) { return !AlarmTimers(pid).empty() && Armed(pid).empty(); }

// The program's helper, once it runs.
pid_t HelperOf(pid_t program) {
  for (const pid_t child : Children(program)) {
    if (test::Slurp("/proc/" + std::to_string(child) + "/comm") == kHelperName + "\n") return child;
  }
  return -1;
}

class WakeE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server";
    fs::create_directories(home_);
  }

  // The main window, once it is drawn.
  bool WaitForWindow() {
    if (!WaitUntil([&] { return x_.FindWindows("Tidewarden").size() == 1; }, 20s, 100ms)) return false;
    window_ = x_.FindWindows("Tidewarden").front();
    return true;
  }
  // The context menu's switch (its last item) of a row of the list.
  void SwitchRow(int row) {
    const std::string before = ReadFile(home_ + "/JobList.dbs");
    const std::string y = std::to_string(1 + row * 85 + 42);
    x_.Xdotool({"mousemove", "--window", window_, "150", y, "click", "1"});
    x_.Xdotool({"mousemove", "--window", window_, "150", y, "click", "3"});
    // The menu is open once a second window of the program shows.
    ASSERT_TRUE(WaitUntil([&] {
      const std::string ids = x_.Xdotool({"search", "--onlyvisible", "--class", "^tidewarden$"});
      return std::count(ids.begin(), ids.end(), '\n') >= 1;
    }, 5s)) << "no menu";
    x_.Xdotool({"key", "Up", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(home_ + "/JobList.dbs") != before; }, 5s))
        << "the switch was not written";
  }

  // The program and its helper copied where an ordinary user can run them, the helper with the
  // capability; the home and the runtime folder made that user's.
  void PrepareOrdinaryUser() {
    ::chmod(dir_.path().c_str(), 0755);
    const std::string bin = dir_ / "bin";
    fs::create_directories(bin);
    std::error_code ec;
    fs::create_hard_link(ProgramPath(), bin + "/tidewarden", ec);
    if (ec) fs::copy_file(ProgramPath(), bin + "/tidewarden");
    fs::copy_file(fs::path(ProgramPath()).parent_path() / kHelperName, bin + "/" + kHelperName);
    int status = -1;
    RunCapture({"setcap", "cap_wake_alarm+ep", bin + "/" + kHelperName}, {}, &status);
    ASSERT_EQ(status, 0) << "setcap failed";
    program_ = bin + "/tidewarden";
    helper_ = bin + "/" + kHelperName;
    fs::create_directories(dir_ / "run/user/.config");
    for (const auto& p : {home_, dir_ / "run", dir_ / "run/user", dir_ / "run/user/.config"}) {
      ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
    }
    for (const auto& entry : fs::directory_iterator(home_)) {
      ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
    }
  }
  LaunchOptions AsOrdinaryUser(std::vector<std::string> extra = {}) {
    LaunchOptions options;
    options.program = program_;
    options.wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                       "--inh-caps=-all"};
    options.wrapper.insert(options.wrapper.end(), extra.begin(), extra.end());
    return options;
  }

  XSession x_;
  TempDir dir_{"wake"};
  std::string home_ = dir_ / "home";
  std::string window_;
  std::string program_, helper_;
};

TEST_F(WakeE2e, AsRootTheProgramsOwnAlarmFollowsTheTable) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs as root, as CI does";
  const std::time_t now = std::time(nullptr);
  WriteFile(home_ + "/JobList.dbs", JobFile({NoteJob("十分鐘後", true, GeneralDate(now + 600)),
                                            NoteJob("五分鐘後", false, GeneralDate(now + 300))}));
  ProgramRun run(x_, home_, dir_ / "run");
  const pid_t pid = run.process().pid();
  // The job in 10 minutes, the alarm a minute before it.
  ASSERT_TRUE(WaitUntil([&] { return ArmedFor(pid, 540 - (std::time(nullptr) - now)); }, 20s))
      << "alarm timers: " << AlarmTimers(pid).size() << "\n" << run.Report();
  EXPECT_EQ(HelperOf(pid), -1) << "root needs no helper";
  ASSERT_TRUE(WaitForWindow()) << run.Report();

  // Switched off: nothing to wake for.
  SwitchRow(0);
  EXPECT_TRUE(WaitUntil([&] { return NoneArmed(pid); }, 5s)) << "still armed";
  // The nearer job switched on: the alarm follows it.
  SwitchRow(1);
  EXPECT_TRUE(WaitUntil([&] { return ArmedFor(pid, 240 - (std::time(nullptr) - now)); }, 5s))
      << "not armed for the nearer job";

  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0);
}

TEST_F(WakeE2e, WithoutTheCapabilityTheHelperHoldsTheAlarm) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the helper its capability";
  const std::time_t now = std::time(nullptr);
  WriteFile(home_ + "/JobList.dbs", JobFile({NoteJob("十分鐘後", true, GeneralDate(now + 600))}));
  PrepareOrdinaryUser();
  ProgramRun run(x_, home_, dir_ / "run", AsOrdinaryUser());
  const pid_t pid = run.process().pid();
  pid_t helper = -1;
  ASSERT_TRUE(WaitUntil([&] {
    helper = HelperOf(pid);
    return helper > 0 && ArmedFor(helper, 540 - (std::time(nullptr) - now));
  }, 20s)) << "the helper's timer\n" << run.Report();
  EXPECT_TRUE(AlarmTimers(pid).empty()) << "the program cannot hold one itself";
  ASSERT_TRUE(WaitForWindow()) << run.Report();

  // The helper ends with the program.
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0);
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists("/proc/" + std::to_string(helper)); }, 5s));
}

// The capability taken from the bounding set: the helper cannot have it either.
TEST_F(WakeE2e, WithNeitherWayTheProgramRunsAndTellsOnce) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs as root, as CI does";
  NotificationBus bus(x_, dir_, true);
  ASSERT_TRUE(bus.ok()) << bus.Log();
  const std::time_t now = std::time(nullptr);
  WriteFile(home_ + "/JobList.dbs", JobFile({NoteJob("十分鐘後", true, GeneralDate(now + 600))}));
  PrepareOrdinaryUser();
  LaunchOptions options = AsOrdinaryUser({"--bounding-set=-wake_alarm"});
  options.extra_env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
  ProgramRun run(x_, home_, dir_ / "run", options);
  ASSERT_TRUE(WaitUntil([&] { return !bus.Lines("Notify").empty(); }, 20s))
      << run.Report() << bus.Log();
  const std::string line = bus.Lines("Notify")[0];
  EXPECT_NE(line.find("summary=無法喚醒電腦"), std::string::npos) << line;
  EXPECT_NE(line.find("setcap cap_wake_alarm+ep " + helper_), std::string::npos) << line;
  ASSERT_TRUE(WaitForWindow()) << run.Report();
  EXPECT_TRUE(AlarmTimers(run.process().pid()).empty());
  EXPECT_EQ(HelperOf(run.process().pid()), -1);

  // Table changes (each sets the alarm again) tell nothing more.
  SwitchRow(0);
  SwitchRow(0);
  const std::string shot = (fs::temp_directory_path() / "tidewarden-wake-unavailable.png").string();
  x_.Screenshot(shot);
  std::printf("screenshot: %s\n", shot.c_str());
  EXPECT_EQ(bus.Lines("Notify").size(), 1u) << bus.Log();
  EXPECT_TRUE(run.process().Running());
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0);
}

// The clock the program reads comes from a file the test rewrites (libfaketime reads it again
// every second), so it jumps as after a suspend the machine was not woken from.
class LateE2e : public WakeE2e {
 protected:
  LaunchOptions MovableClock(const std::string& start) {
    SetClock(start);
    LaunchOptions options;
    options.extra_env["LD_PRELOAD"] = FakeTimeLibrary();
    options.extra_env["FAKETIME_TIMESTAMP_FILE"] = clock_file_;
    options.extra_env["FAKETIME_CACHE_DURATION"] = "1";
    options.extra_env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
    return options;
  }
  // The clock stands at `at` from now on and runs on from there.
  void SetClock(const std::string& at) { WriteFile(clock_file_, "@" + at + "\n"); }

  std::string clock_file_ = dir_ / "clock";
};

TEST_F(LateE2e, AJobALittleLateRunsOneHoursLateIsToldAsMissed) {
  NotificationBus bus(x_, dir_);
  ASSERT_TRUE(bus.ok()) << bus.Log();
  const std::string marker = dir_ / "ran";
  const std::string missed_marker = dir_ / "missed-ran";
  WriteFile(home_ + "/Setting.ini", "[Setting]\r\nLateMinutes=30\r\n");
  WriteFile(home_ + "/JobList.dbs",
            JobFile({"2|1|1|2\t稍晚\ttouch " + marker + "\t上午 12:00:00\t2026/12/18 上午 06:52:00",
                     "2|1|1|2\t晨間提醒\ttouch " + missed_marker +
                         "\t上午 12:00:00\t2026/12/18 上午 07:00:00"}));
  LaunchOptions options = MovableClock("2026-12-18 06:50:00");
  options.extra_env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
  ProgramRun run(x_, home_, dir_ / "run", options);
  ASSERT_TRUE(WaitForWindow()) << run.Report();
  EXPECT_TRUE(bus.Lines("Notify").empty()) << "nothing was missed at start\n" << bus.Log();

  // Two minutes past the first job: it runs (its next run moves to the next day).
  SetClock("2026-12-18 06:54:00");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(marker); }, 60s)) << run.Report();
  ASSERT_TRUE(WaitUntil([&] {
    const auto lines = JobFileLines(ReadFile(home_ + "/JobList.dbs"));
    return !lines.empty() && lines[0].find("\t2026/12/19 上午 06:52:00") != std::string::npos;
  }, 10s)) << ReadFile(home_ + "/JobList.dbs");
  EXPECT_TRUE(bus.Lines("Notify").empty()) << bus.Log();

  // Five hours past the second: it does not run, it is told as missed, and it moves on.
  SetClock("2026-12-18 12:00:00");
  ASSERT_TRUE(WaitUntil([&] { return !bus.Lines("Notify").empty(); }, 60s))
      << run.Report() << bus.Log();
  const std::string line = bus.Lines("Notify")[0];
  EXPECT_NE(line.find("summary=錯過的排程 body=晨間提醒　2026/12/18 上午 07:00:00 "),
            std::string::npos) << line;
  // Moved on to the next day, its last run as it was; never run.
  ASSERT_TRUE(WaitUntil([&] {
    const auto lines = JobFileLines(ReadFile(home_ + "/JobList.dbs"));
    return lines.size() == 2 &&
           lines[1].find("\t上午 12:00:00\t2026/12/19 上午 07:00:00") != std::string::npos;
  }, 10s)) << ReadFile(home_ + "/JobList.dbs");
  EXPECT_FALSE(fs::exists(missed_marker)) << "the job found hours late ran";

  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(bus.Lines("Notify").size(), 1u) << bus.Log();
}

TEST_F(LateE2e, JobsThatPassedWhileTheProgramWasNotRunningAreToldInOneNotification) {
  NotificationBus bus(x_, dir_);
  ASSERT_TRUE(bus.ok()) << bus.Log();
  WriteFile(home_ + "/JobList.dbs",
            JobFile({"2|1|1|3\t晨間廣播\t起床\t上午 12:00:00\t2026/12/18 上午 07:00:00",
                     "2|1|0|3\t關掉的\t不說\t上午 12:00:00\t2026/12/18 上午 07:10:00",
                     "1|1|1|3\t每小時\t喝水\t上午 12:00:00\t2026/12/18 上午 08:30:00",
                     "2|1|1|3\t晚上\t睡覺\t上午 12:00:00\t2026/12/18 下午 10:00:00"}));
  LaunchOptions options = MovableClock("2026-12-18 09:00:00");
  options.extra_env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
  ProgramRun run(x_, home_, dir_ / "run", options);
  ASSERT_TRUE(WaitUntil([&] { return !bus.Lines("Notify").empty(); }, 20s))
      << run.Report() << bus.Log();
  EXPECT_NE(bus.Lines("Notify")[0].find("summary=錯過的排程 body=晨間廣播　2026/12/18 上午 07:00:00"
                                        "\\n每小時　2026/12/18 上午 08:30:00 "),
            std::string::npos)
      << bus.Lines("Notify")[0];
  ASSERT_TRUE(WaitForWindow()) << run.Report();
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(bus.Lines("Notify").size(), 1u) << bus.Log();
}

}  // namespace
}  // namespace tw::e2e
