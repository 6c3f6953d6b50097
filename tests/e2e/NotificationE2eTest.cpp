// The alarm's desktop notification end to end: the real program under Xvfb with its audio
// written to a file (pcm output), on a private session bus where the test's notification
// service runs. Due jobs notify; the service's "snooze" silences the sound and a minute later it
// sounds and notifies again; "stop" silences it within a second; an ActionInvoked from anyone
// else is not obeyed.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"
#include "NotificationBus.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The size of the audio dump, which grows while the program sounds.
uintmax_t DumpSize(const std::string& dump) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(dump, ec);
  return ec ? 0 : size;
}
// True when the dump changes (grows, or starts anew for a new sound) within the time.
bool Sounds(const std::string& dump, std::chrono::milliseconds within) {
  const uintmax_t before = DumpSize(dump);
  return WaitUntil([&] { return DumpSize(dump) != before; }, within, 20ms);
}
// True when the dump stays as it is for the whole time.
bool Silent(const std::string& dump, std::chrono::milliseconds during) {
  const uintmax_t before = DumpSize(dump);
  std::this_thread::sleep_for(during);
  return DumpSize(dump) == before;
}

// The pcm output writes a file as fast as it is decoded (a two-minute file lands in the dump
// at once), so the sound that is stopped comes from a station that sends it at the pace it is
// heard; the music job before it plays its short file to its end, which closes its
// notification.
TEST(NotificationE2e, AJobsSoundIsSnoozedAndStoppedFromItsNotification) {
  XSession x;
  ASSERT_TRUE(x.ok());
  TempDir dir("notify");
  NotificationBus bus(x, dir);
  ASSERT_TRUE(bus.ok()) << bus.Log();
  LiveStation station;
  const std::string home = dir / "home";
  fs::create_directories(home);
  const std::string song = home + "/song.wav";
  WriteFile(song, ToneWav(1.0));
  // No stream watchdog: the pcm output plays the short file in an instant, and the watchdog
  // could take that for a file that did not sound and play its fallback instead.
  WriteFile(home + "/Setting.ini",
            "[Setting]\r\nSavedVolume=100\r\nSnoozeMinutes=1\r\nFallbackAfter=0\r\n");
  WriteFile(home + "/JobList.dbs",
            JobFile({"2|1|1|1\t晨曲\t" + song + "\t2026/12/17 上午 07:00:00\t2026/12/18 上午 07:00:00",
                     "2|1|1|0\t早安電台\t" + station.Url() +
                         "\t2026/12/17 上午 07:00:05\t2026/12/18 上午 07:00:05"}));
  LaunchOptions options;
  // Time to start before the first job comes due: a job that is past at start is moved on.
  options.fake_time = "2026-12-18 06:59:50";
  options.extra_env["TW_MPV_AO"] = "pcm";
  options.extra_env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
  ProgramRun run(x, home, dir / "run", options);
  const std::string dump = home + "/audiodump.wav";
  const auto notified = [&](size_t n) {
    return WaitUntil([&] { return bus.Lines("Notify").size() >= n; }, 30s);
  };

  // Both jobs notify, with what the user needs. The music job's short file ends, or the station's
  // job starts before the music job's notification was shown (when both come due in one pass):
  // either way the music job's notification goes.
  ASSERT_TRUE(notified(2)) << run.Report() << bus.Log();
  ASSERT_TRUE(WaitUntil([&] { return bus.Lines("Close").size() >= 1; }, 10s)) << bus.Log();
  EXPECT_NE(bus.Lines("Notify")[0].find(
                "id=1 replaces=0 app=Tidewarden icon=tidewarden summary=晨曲 "
                "body=上午 07:00 · 本地音樂 actions=stop,停止,snooze,貪睡 1 分鐘 "
                "hints=desktop-entry=tidewarden,resident=true,urgency=2 timeout=0"),
            std::string::npos)
      << bus.Lines("Notify")[0];
  EXPECT_NE(bus.Lines("Notify")[1].find("id=2 replaces=0 app=Tidewarden icon=tidewarden "
                                        "summary=早安電台 body=上午 07:00 · 網路電台"),
            std::string::npos)
      << bus.Lines("Notify")[1];
  EXPECT_EQ(bus.Lines("Close"), std::vector<std::string>{"Close id=1"});

  // The station's sound flows.
  ASSERT_TRUE(Sounds(dump, 10s)) << run.Report();
  ASSERT_TRUE(Sounds(dump, 2s)) << "the station does not sound";

  // "貪睡": silent within a second and the notification closed; a minute later the job sounds
  // and notifies again, not before.
  ASSERT_TRUE(bus.Invoke(2, "snooze"));
  const auto snoozed_at = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(Silent(dump, 1500ms)) << "still sounding a second after the snooze";
  EXPECT_TRUE(WaitUntil([&] { return bus.Lines("Close").size() == 2; }, 2s)) << bus.Log();
  EXPECT_EQ(bus.Lines("Close").back(), "Close id=2");
  EXPECT_TRUE(fs::exists(home + "/Snooze.dat"));
  ASSERT_TRUE(WaitUntil([&] { return bus.Lines("Notify").size() >= 3; }, 80s))
      << run.Report() << bus.Log();
  const auto after = std::chrono::steady_clock::now() - snoozed_at;
  EXPECT_GE(after, 58s) << "the snoozed job came back early";
  EXPECT_LE(after, 65s) << "the snoozed job came back late";
  EXPECT_NE(bus.Lines("Notify")[2].find("id=3 replaces=0 app=Tidewarden icon=tidewarden "
                                        "summary=早安電台 body=上午 07:01 · 網路電台"),
            std::string::npos)
      << bus.Lines("Notify")[2];
  ASSERT_TRUE(Sounds(dump, 10s)) << "the snoozed job does not sound";
  EXPECT_FALSE(fs::exists(home + "/Snooze.dat"));
  EXPECT_EQ(station.Listeners(), 2);

  // Someone else's "stop" is not obeyed; the service's is, within a second.
  ASSERT_TRUE(bus.InvokeAsSomeoneElse(3, "stop"));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(Sounds(dump, 2s)) << "silenced by another program's signal";
  ASSERT_TRUE(bus.Invoke(3, "stop"));
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(Silent(dump, 1500ms)) << "still sounding a second after stop";
  EXPECT_TRUE(WaitUntil([&] { return bus.Lines("Close").size() == 3; }, 2s)) << bus.Log();

  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
  // The job's own run moved it to the next day; the snoozed run changed neither of its times.
  const auto lines = JobFileLines(ReadFile(home + "/JobList.dbs"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("\t2026/12/18 上午 07:00:0"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("\t2026/12/19 上午 07:00:05"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace tw::e2e

namespace tw::e2e {
namespace {

// An application job whose program cannot start says so in a notification as well.
TEST(NotificationE2e, AProgramThatCannotStartIsToldInANotification) {
  XSession x;
  ASSERT_TRUE(x.ok());
  TempDir dir("notify-app");
  NotificationBus bus(x, dir);
  ASSERT_TRUE(bus.ok()) << bus.Log();
  const std::string home = dir / "home";
  fs::create_directories(home);
  // Every minute from 5 s after the start, so that a slow start only moves it on a minute.
  WriteFile(home + "/JobList.dbs",
            JobFile({"0|1|1|2\t開燈\t/nonexistent/tw-lamp on\t上午 12:00:00\t2026/12/18 上午 07:00:05"}));
  LaunchOptions options;
  options.fake_time = "2026-12-18 07:00:00";
  options.extra_env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
  ProgramRun run(x, home, dir / "run", options);
  ASSERT_TRUE(WaitUntil([&] { return !bus.Lines("Notify").empty(); }, 90s)) << run.Report() << bus.Log();
  const std::string line = bus.Lines("Notify")[0];
  EXPECT_NE(line.find("summary=開燈 body=無法執行應用程式：找不到程式「/nonexistent/tw-lamp」"), std::string::npos)
      << line;
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
}

}  // namespace
}  // namespace tw::e2e
