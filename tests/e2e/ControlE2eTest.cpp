// The program reached from a terminal and from the desktop, end to end: the real program under
// Xvfb on a private session bus. A second start hands its command line over (add, list, remove,
// run, snooze); the same table is reached on io.github.tidewarden; the media controls report a
// due music job playing and stop it; both objects introspect as the XML in the tree says. With no
// program running, a listing reads the file and leaves it byte for byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The environment a start of the program gets in that home and runtime folder (as ProgramRun
// gives it), so that it finds the running program's lock and channel.
std::map<std::string, std::string> StartEnv(XSession& x, const std::string& home, const std::string& runtime,
                                            const std::string& bus) {
  auto env = x.Env();
  env["TIDEWARDEN_HOME"] = home;
  env["XDG_RUNTIME_DIR"] = runtime;
  env["HOME"] = runtime + "/user";
  env["XDG_CONFIG_HOME"] = runtime + "/user/.config";
  env["QT_QPA_PLATFORM"] = "xcb";
  if (!bus.empty()) env["DBUS_SESSION_BUS_ADDRESS"] = bus;
  return env;
}

// What an interface offers, one line per member, in a fixed order: each method with the
// direction and type of its arguments, each signal with its types, each property with its type
// and access. Argument names and annotations are left out: Qt names no output argument.
std::vector<std::string> Shape(std::string xml, const std::string& interface) {
  xml = std::regex_replace(xml, std::regex("<!--[\\s\\S]*?-->"), "");
  const std::string open = "<interface name=\"" + interface + "\">";
  const size_t begin = xml.find(open);
  if (begin == std::string::npos) return {};
  const size_t end = xml.find("</interface>", begin);
  const std::string body = xml.substr(begin + open.size(), end - begin - open.size());
  const auto attribute = [](const std::string& tag, const std::string& name) {
    std::smatch m;
    return std::regex_search(tag, m, std::regex("\\b" + name + "=\"([^\"]*)\"")) ? m[1].str() : std::string();
  };
  std::vector<std::string> members;
  std::string current, kind;
  const std::regex tags("<(/?)(method|signal|property|arg)\\b([^>]*?)(/?)>");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), tags); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const bool closing = !m[1].str().empty(), self_closing = !m[4].str().empty();
    const std::string element = m[2], attrs = m[3];
    if (closing) {
      if (element != "property") members.push_back(current);
      current.clear();
    } else if (element == "property") {
      members.push_back("property " + attribute(attrs, "name") + " " + attribute(attrs, "type") + " " +
                        attribute(attrs, "access"));
    } else if (element == "arg") {
      std::string direction = attribute(attrs, "direction");
      if (direction.empty()) direction = kind == "signal" ? "out" : "in";
      current += " " + direction + ":" + attribute(attrs, "type");
    } else {
      kind = element;
      current = element + " " + attribute(attrs, "name");
      if (self_closing) {
        members.push_back(current);
        current.clear();
      }
    }
  }
  std::sort(members.begin(), members.end());
  return members;
}

class ControlE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server";
    fs::create_directories(home_);
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    song_ = dir_ / "晨曲.wav";
    WriteFile(song_, ToneWav(60.0));
    // No stream watchdog and no fallback: the test stops the sound itself.
    WriteFile(home_ + "/Setting.ini", "[Setting]\r\nSavedVolume=100\r\nSnoozeMinutes=1\r\nFallbackAfter=0\r\n");
  }

  // A second start of the program with these arguments.
  CommandOutput Tidewarden(std::vector<std::string> args, const std::string& bus = {}) {
    args.insert(args.begin(), ProgramPath());
    return RunOutputs(args, StartEnv(x_, home_, runtime_, bus));
  }
  // A method call on the session bus; the reply as dbus-send prints it.
  CommandOutput Call(const std::string& bus, const std::string& dest, const std::string& path,
                     const std::string& method, std::vector<std::string> args = {}) {
    std::vector<std::string> argv = {"dbus-send", "--session", "--print-reply=literal", "--dest=" + dest, path,
                                     method};
    argv.insert(argv.end(), args.begin(), args.end());
    auto env = x_.Env();
    env["DBUS_SESSION_BUS_ADDRESS"] = bus;
    return RunOutputs(argv, env);
  }
  std::string PlayerProperty(const std::string& bus, const std::string& name) {
    return Call(bus, kMpris, kMprisPath, "org.freedesktop.DBus.Properties.Get",
                {"string:org.mpris.MediaPlayer2.Player", "string:" + name})
        .out;
  }
  bool PlaybackIs(const std::string& bus, const std::string& status) {
    return PlayerProperty(bus, "PlaybackStatus").find(status) != std::string::npos;
  }

  // How many of the main window's first three rows show a job (the clock icon of the row).
  int RowsShown() {
    const auto windows = x_.FindWindows("Tidewarden");
    if (windows.size() != 1) return -1;
    const std::string png = dir_ / "rows.png";
    fs::remove(png);
    int status = -1;
    RunCapture({"import", "-display", x_.display(), "-window", windows.front(), png}, x_.Env(), &status);
    if (status != 0) return -1;
    int rows = 0;
    for (int row = 0; row < 3; ++row) {
      const std::string crop = "60x60+8+" + std::to_string(row * 85 + 10);
      const std::string mean = RunCapture(
          {"convert", png, "-crop", crop, "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"}, x_.Env());
      if (!mean.empty() && std::stod(mean) < 0.9) ++rows;
    }
    return rows;
  }
  std::vector<std::string> FileLines() { return JobFileLines(ReadFile(home_ + "/JobList.dbs")); }

  static constexpr const char* kScheduler = "io.github.tidewarden";
  static constexpr const char* kSchedulerPath = "/io/github/tidewarden";
  static constexpr const char* kMpris = "org.mpris.MediaPlayer2.tidewarden";
  static constexpr const char* kMprisPath = "/org/mpris/MediaPlayer2";

  XSession x_;
  TempDir dir_{"control"};
  std::string home_ = dir_ / "home";
  std::string runtime_ = dir_ / "run";
  std::string song_;
};

TEST_F(ControlE2e, CommandLineBusAndMediaControlsReachTheRunningProgram) {
  SessionBus bus(x_.Env(), dir_.path());
  ASSERT_TRUE(bus.ok());
  // The music job comes due ten seconds after the start.
  WriteFile(home_ + "/JobList.dbs",
            JobFile({"2|1|1|1\t晨曲\t" + song_ + "\t2026/12/17 上午 07:00:00\t2026/12/18 上午 07:00:00"}));
  LaunchOptions options;
  options.fake_time = "2026-12-18 06:59:50";
  options.extra_env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
  ProgramRun run(x_, home_, runtime_, options);
  ASSERT_TRUE(WaitUntil([&] { return x_.FindWindows("Tidewarden").size() == 1; }, 20s, 100ms)) << run.Report();
  ASSERT_TRUE(WaitUntil([&] { return Call(bus.address(), kMpris, kMprisPath, "org.freedesktop.DBus.Peer.Ping").status == 0; }, 10s))
      << run.Report();

  // Both objects are as the XML in the tree describes them.
  const std::string scheduler_xml = ReadFile(TW_SOURCE "/src/app/dbus/io.github.tidewarden.Scheduler.xml");
  const std::string mpris_xml = ReadFile(TW_SOURCE "/src/main/dbus/org.mpris.MediaPlayer2.xml");
  const std::string scheduler_seen =
      Call(bus.address(), kScheduler, kSchedulerPath, "org.freedesktop.DBus.Introspectable.Introspect").out;
  const std::string mpris_seen =
      Call(bus.address(), kMpris, kMprisPath, "org.freedesktop.DBus.Introspectable.Introspect").out;
  ASSERT_FALSE(Shape(scheduler_xml, "io.github.tidewarden.Scheduler").empty());
  EXPECT_EQ(Shape(scheduler_seen, "io.github.tidewarden.Scheduler"),
            Shape(scheduler_xml, "io.github.tidewarden.Scheduler"))
      << scheduler_seen;
  for (const std::string interface : {"org.mpris.MediaPlayer2", "org.mpris.MediaPlayer2.Player"}) {
    ASSERT_FALSE(Shape(mpris_xml, interface).empty()) << interface;
    EXPECT_EQ(Shape(mpris_seen, interface), Shape(mpris_xml, interface)) << mpris_seen;
  }
  const auto root = [&](const std::string& name) {
    return Call(bus.address(), kMpris, kMprisPath, "org.freedesktop.DBus.Properties.Get",
                {"string:org.mpris.MediaPlayer2", "string:" + name})
        .out;
  };
  EXPECT_NE(root("Identity").find("Tidewarden"), std::string::npos);
  EXPECT_NE(root("DesktopEntry").find("tidewarden"), std::string::npos);

  // Every change is told on the bus as well.
  auto monitor_env = x_.Env();
  monitor_env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
  const std::string monitor_log = dir_ / "monitor.log";
  Process monitor = Spawn({"dbus-monitor", "--session", "type='signal',interface='io.github.tidewarden.Scheduler'",
                           "type='signal',path='/org/mpris/MediaPlayer2',member='PropertiesChanged'"},
                          monitor_env, monitor_log);
  // The media controls are told each new playback status, in order.
  const auto statuses_told = [&] {
    std::vector<std::string> told;
    const std::string log = ReadFile(monitor_log);
    const std::regex status("string \"PlaybackStatus\"\\s+variant\\s+string \"(\\w+)\"");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), status); it != std::sregex_iterator(); ++it) {
      told.push_back((*it)[1]);
    }
    return told;
  };
  // It has said hello to the bus (the bus's NameAcquired to it) once it listens.
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(monitor_log).find("NameAcquired") != std::string::npos; }, 10s));
  const auto jobs_changed = [&] {
    const std::string log = ReadFile(monitor_log);
    size_t n = 0;
    for (size_t at = log.find("member=JobsChanged"); at != std::string::npos; at = log.find("member=JobsChanged", at + 1)) ++n;
    return n;
  };

  // --add hands the job to the running program: it is in the listing, in the list's rows and
  // in the file.
  EXPECT_EQ(RowsShown(), 1);
  const CommandOutput added = Tidewarden({"--add", "早安電台", "--at", "2026-12-18 07:30", "--every", "weekdays",
                                          "--radio", "http://127.0.0.1:9/radio"});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "已新增排程「早安電台」，下次執行 2026-12-18T07:30:00。\n");
  const std::string radio_line = "早安電台\t網路電台\t2026-12-18T07:30:00\t週一至週五執行\t啟用\n";
  const CommandOutput listed = Tidewarden({"--list"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, "晨曲\t本地音樂\t2026-12-18T07:00:00\t每 1 天執行一次\t啟用\n" + radio_line);
  EXPECT_EQ(Tidewarden({"--next"}).out, "晨曲\t本地音樂\t2026-12-18T07:00:00\t每 1 天執行一次\t啟用\n");
  EXPECT_TRUE(WaitUntil([&] { return RowsShown() == 2; }, 5s)) << "the new job's row is not shown";
  ASSERT_EQ(FileLines().size(), 2u);
  EXPECT_EQ(FileLines()[1], "4|62|1|0\t早安電台\thttp://127.0.0.1:9/radio\t上午 12:00:00\t2026/12/18 上午 07:30:00");
  EXPECT_TRUE(WaitUntil([&] { return jobs_changed() == 1; }, 5s)) << ReadFile(monitor_log);
  // The same table over the bus.
  const CommandOutput bus_list = Call(bus.address(), kScheduler, kSchedulerPath, "io.github.tidewarden.Scheduler.List");
  EXPECT_NE(bus_list.out.find("早安電台"), std::string::npos) << bus_list.out;

  // Refusals: the editor's check with its message, a name not found, bad usage.
  const CommandOutput twice = Tidewarden({"--add", "早安電台", "--at", "2026-12-21 07:30", "--every", "1d",
                                          "--note", "x"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.err, "排程專案名稱重複，請另外指定一個新的排程專案名稱\n");
  const CommandOutput missing = Tidewarden({"--remove", "晚安"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "找不到排程「晚安」。\n");
  EXPECT_EQ(Tidewarden({"--add", "x", "--every", "1d"}).status, 2);
  const CommandOutput refused = Call(bus.address(), kScheduler, kSchedulerPath,
                                     "io.github.tidewarden.Scheduler.Remove", {"string:晚安"});
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("io.github.tidewarden.Error.Refused"), std::string::npos) << refused.err;

  // The bus's own add, switch and remove, with the command line's texts.
  const auto scheduler = [&](const std::string& method, std::vector<std::string> args) {
    return Call(bus.address(), kScheduler, kSchedulerPath, "io.github.tidewarden.Scheduler." + method, args);
  };
  const CommandOutput bus_added = scheduler("Add", {"string:喝水", "string:2026-12-18 08:00", "string:2h", "string:note",
                                                    "string:記得喝水", "boolean:true"});
  EXPECT_EQ(bus_added.status, 0) << bus_added.err;
  EXPECT_NE(bus_added.out.find("已新增排程「喝水」，下次執行 2026-12-18T08:00:00。"), std::string::npos) << bus_added.out;
  EXPECT_EQ(scheduler("SetEnabled", {"string:喝水", "boolean:false"}).status, 0);
  EXPECT_NE(Tidewarden({"--list"}).out.find("喝水\t記事提醒\t2026-12-18T08:00:00\t每 2 小時執行一次\t停用\n"),
            std::string::npos);
  const CommandOutput bad_kind = scheduler("Add", {"string:x", "string:2026-12-18 08:00", "string:2h", "string:video",
                                                   "string:x", "boolean:true"});
  EXPECT_NE(bad_kind.err.find("org.freedesktop.DBus.Error.InvalidArgs"), std::string::npos) << bad_kind.err;
  EXPECT_EQ(scheduler("Remove", {"string:喝水"}).status, 0);
  EXPECT_TRUE(WaitUntil([&] { return jobs_changed() == 4; }, 5s)) << ReadFile(monitor_log);

  // --remove takes it out of all three.
  const CommandOutput removed = Tidewarden({"--remove", "早安電台"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(Tidewarden({"--list"}).out.find("早安電台"), std::string::npos);
  EXPECT_TRUE(WaitUntil([&] { return RowsShown() == 1; }, 5s)) << "the removed job's row is still shown";
  EXPECT_EQ(FileLines().size(), 1u);
  EXPECT_TRUE(WaitUntil([&] { return jobs_changed() == 5; }, 5s)) << ReadFile(monitor_log);

  // The music job comes due and plays; the media controls say so and tell what plays.
  ASSERT_TRUE(WaitUntil([&] { return PlaybackIs(bus.address(), "Playing"); }, 30s)) << run.Report();
  const std::string metadata = PlayerProperty(bus.address(), "Metadata");
  EXPECT_NE(metadata.find("晨曲"), std::string::npos) << metadata;
  EXPECT_NE(metadata.find(song_), std::string::npos) << metadata;
  // The volume set there moves the slider, which keeps it.
  ASSERT_EQ(Call(bus.address(), kMpris, kMprisPath, "org.freedesktop.DBus.Properties.Set",
                 {"string:org.mpris.MediaPlayer2.Player", "string:Volume", "variant:double:0.5"})
                .status,
            0);
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(home_ + "/Setting.ini").find("SavedVolume=50") != std::string::npos; }, 5s))
      << ReadFile(home_ + "/Setting.ini");
  EXPECT_NE(PlayerProperty(bus.address(), "Volume").find("0.5"), std::string::npos);

  // A file can be seeked and paused, and goes on with Play.
  const auto player = [&](const std::string& method) {
    return Call(bus.address(), kMpris, kMprisPath, "org.mpris.MediaPlayer2.Player." + method).status;
  };
  EXPECT_TRUE(WaitUntil([&] { return PlayerProperty(bus.address(), "CanSeek").find("true") != std::string::npos; }, 5s));
  // Its position runs, and SetPosition on its track moves it.
  const auto position = [&] {
    std::smatch m;
    const std::string text = PlayerProperty(bus.address(), "Position");
    return std::regex_search(text, m, std::regex("int64 (\\d+)")) ? std::stoll(m[1]) : -1LL;
  };
  EXPECT_TRUE(WaitUntil([&] { return position() > 0; }, 5s));
  std::smatch track;
  ASSERT_TRUE(std::regex_search(metadata, track, std::regex("(/io/github/tidewarden/track/\\d+)"))) << metadata;
  ASSERT_EQ(Call(bus.address(), kMpris, kMprisPath, "org.mpris.MediaPlayer2.Player.SetPosition",
                 {"objpath:" + track[1].str(), "int64:40000000"})
                .status,
            0);
  EXPECT_TRUE(WaitUntil([&] { return position() >= 40000000; }, 2s)) << position();
  ASSERT_EQ(player("Pause"), 0);
  EXPECT_TRUE(WaitUntil([&] { return PlaybackIs(bus.address(), "Paused"); }, 1s, 20ms));
  ASSERT_EQ(player("Play"), 0);
  EXPECT_TRUE(WaitUntil([&] { return PlaybackIs(bus.address(), "Playing"); }, 1s, 20ms));

  EXPECT_TRUE(WaitUntil([&] {
    const auto told = statuses_told();
    return told.size() >= 3 && std::vector<std::string>(told.end() - 3, told.end()) ==
                                   std::vector<std::string>{"Playing", "Paused", "Playing"};
  }, 2s)) << ReadFile(monitor_log);

  // Stop over the bus ends it within a second; Play plays it again from its start.
  ASSERT_EQ(player("Stop"), 0);
  EXPECT_TRUE(WaitUntil([&] { return PlaybackIs(bus.address(), "Stopped"); }, 1s, 20ms));
  ASSERT_EQ(player("Play"), 0);
  EXPECT_TRUE(WaitUntil([&] { return PlaybackIs(bus.address(), "Playing"); }, 10s));
  ASSERT_EQ(player("Stop"), 0);
  EXPECT_TRUE(WaitUntil([&] { return PlaybackIs(bus.address(), "Stopped"); }, 1s, 20ms));

  // Nothing sounds: there is nothing to snooze. --run sounds the job again, --snooze silences it
  // and keeps the snooze.
  const CommandOutput nothing = Tidewarden({"--snooze"});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(nothing.err, "目前沒有正在響的排程可以貪睡。\n");
  EXPECT_EQ(Tidewarden({"--run", "晨曲"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return PlaybackIs(bus.address(), "Playing"); }, 10s));
  EXPECT_EQ(Tidewarden({"--stop"}).status, 0);
  EXPECT_TRUE(WaitUntil([&] { return PlaybackIs(bus.address(), "Stopped"); }, 1s, 20ms));
  EXPECT_EQ(Tidewarden({"--run", "晨曲"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return PlaybackIs(bus.address(), "Playing"); }, 10s));
  const CommandOutput snoozed = Tidewarden({"--snooze"});
  EXPECT_EQ(snoozed.status, 0) << snoozed.err;
  EXPECT_TRUE(WaitUntil([&] { return PlaybackIs(bus.address(), "Stopped"); }, 1s, 20ms));
  EXPECT_TRUE(fs::exists(home_ + "/Snooze.dat"));

  // While the editor holds the table every change is refused, and the table stays as it is.
  const auto windows = x_.FindWindows("Tidewarden");
  ASSERT_EQ(windows.size(), 1u);
  x_.Xdotool({"mousemove", "--window", windows.front(), "16", "300", "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return x_.FindWindows("新增 / 編輯排程專案").size() == 1; }, 10s)) << run.Report();
  const std::string before = ReadFile(home_ + "/JobList.dbs");
  for (const std::vector<std::string>& change :
       {std::vector<std::string>{"--disable", "晨曲"}, {"--remove", "晨曲"},
        {"--add", "n", "--at", "2026-12-21 07:30", "--every", "1d", "--note", "x"}}) {
    const CommandOutput refusal = Tidewarden(change);
    EXPECT_EQ(refusal.status, 1) << change[0];
    EXPECT_EQ(refusal.err, "排程編輯視窗開啟中\n") << change[0];
  }
  EXPECT_EQ(ReadFile(home_ + "/JobList.dbs"), before);
  EXPECT_EQ(Tidewarden({"--list"}).status, 0);

  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
}

// On a bus that lets every user in, another user's calls are refused by the program itself:
// the table stays, the program goes on.
TEST_F(ControlE2e, AnotherUsersCallsAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to call as another user";
  const std::string address = "unix:abstract=" + dir_.path() + "/open-bus";
  WriteFile(dir_ / "open-bus.conf",
            "<busconfig><type>session</type><listen>" + address +
                "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
                "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                "<allow own=\"*\"/></policy></busconfig>");
  Process daemon = Spawn({"dbus-daemon", "--config-file=" + (dir_ / "open-bus.conf"), "--nofork", "--nopidfile",
                          "--print-address"},
                         x_.Env(), dir_ / "open-bus.log");
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(dir_ / "open-bus.log").find(address) != std::string::npos; }, 10s))
      << ReadFile(dir_ / "open-bus.log");
  WriteFile(home_ + "/JobList.dbs",
            JobFile({"2|1|1|1\t晨曲\t" + song_ + "\t2026/12/17 上午 07:00:00\t2030/12/18 上午 07:00:00"}));
  const std::string before = ReadFile(home_ + "/JobList.dbs");
  LaunchOptions options;
  options.extra_env["DBUS_SESSION_BUS_ADDRESS"] = address;
  ProgramRun run(x_, home_, runtime_, options);
  ASSERT_TRUE(WaitUntil([&] { return Call(address, kMpris, kMprisPath, "org.freedesktop.DBus.Peer.Ping").status == 0; }, 20s))
      << run.Report();

  const auto as_nobody = [&](const std::string& dest, const std::string& path, const std::string& method,
                             std::vector<std::string> args) {
    std::vector<std::string> argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "dbus-send",
                                     "--bus=" + address, "--print-reply", "--dest=" + dest, path, method};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunOutputs(argv, x_.Env());
  };
  for (const auto& [dest, path, method, args] :
       std::vector<std::tuple<std::string, std::string, std::string, std::vector<std::string>>>{
           {kScheduler, kSchedulerPath, "io.github.tidewarden.Scheduler.Remove", {"string:晨曲"}},
           {kScheduler, kSchedulerPath, "io.github.tidewarden.Scheduler.List", {}},
           {kMpris, kMprisPath, "org.mpris.MediaPlayer2.Quit", {}},
           {kMpris, kMprisPath, "org.mpris.MediaPlayer2.Player.Stop", {}}}) {
    const CommandOutput refused = as_nobody(dest, path, method, args);
    EXPECT_NE(refused.status, 0) << method;
    EXPECT_NE(refused.err.find("org.freedesktop.DBus.Error.AccessDenied"), std::string::npos)
        << method << ": " << refused.err << refused.out;
  }
  // This user's own call is served.
  EXPECT_NE(Call(address, kScheduler, kSchedulerPath, "io.github.tidewarden.Scheduler.List").out.find("晨曲"),
            std::string::npos);
  EXPECT_EQ(ReadFile(home_ + "/JobList.dbs"), before);
  EXPECT_TRUE(run.process().Running());
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
}

// With no program running, a listing reads JobList.dbs and writes nothing, even with a job whose
// next run has passed (shown moved on); a change is written and the lock is let go at the end.
TEST_F(ControlE2e, WithoutTheProgramTheCommandsWorkOnTheFile) {
  const std::string file =
      JobFile({"0|30|1|0\t電台\thttp://127.0.0.1:9/radio\t上午 12:00:00\t2020/1/1 上午 07:00:00",
               "5|1|0|3\t一次\t記得\t上午 12:00:00\t2030/1/1 上午 07:00:00"});
  WriteFile(home_ + "/JobList.dbs", file);
  const CommandOutput listed = Tidewarden({"--list"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  const std::vector<std::string> lines = {listed.out.substr(0, listed.out.find('\n')),
                                          listed.out.substr(listed.out.find('\n') + 1)};
  EXPECT_EQ(lines[0].rfind("電台\t網路電台\t20", 0), 0u) << listed.out;
  EXPECT_EQ(lines[0].find("2020-01-01"), std::string::npos) << "the passed run is not moved on";
  EXPECT_EQ(lines[1], "一次\t記事提醒\t2030-01-01T07:00:00\t只執行一次\t停用\n");
  EXPECT_EQ(ReadFile(home_ + "/JobList.dbs"), file);
  EXPECT_EQ(Tidewarden({"--next"}).out, lines[0] + "\n");
  EXPECT_EQ(ReadFile(home_ + "/JobList.dbs"), file);

  // Run, stop and snooze need the running program.
  const CommandOutput run = Tidewarden({"--run", "電台"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Tidewarden 沒有在執行，無法執行排程。\n");

  // A refused change writes nothing either.
  EXPECT_EQ(Tidewarden({"--add", "電台", "--at", "2030-01-01 07:00", "--every", "1d", "--note", "x"}).status, 1);
  EXPECT_EQ(ReadFile(home_ + "/JobList.dbs"), file);

  // A change is written: the job switched on is in the file, and a later listing reads it.
  EXPECT_EQ(Tidewarden({"--enable", "一次"}).status, 0);
  EXPECT_NE(ReadFile(home_ + "/JobList.dbs"), file);
  ASSERT_EQ(FileLines().size(), 2u);
  EXPECT_EQ(FileLines()[1].rfind("5|1|1|3\t一次", 0), 0u) << FileLines()[1];
  EXPECT_NE(Tidewarden({"--list"}).out.find("只執行一次\t啟用"), std::string::npos);

  // A music file named relative to the folder the command is given in.
  fs::create_directories(dir_ / "music");
  WriteFile(dir_ / "music/曲.wav", ToneWav(1.0));
  const CommandOutput added = RunOutputs(
      {"sh", "-c", "cd \"$0\" && exec \"$@\"", dir_ / "music", ProgramPath(), "--add", "曲", "--at",
       "2030-01-01 07:00", "--every", "1d", "--music", "曲.wav"},
      StartEnv(x_, home_, runtime_, ""));
  EXPECT_EQ(added.status, 0) << added.err;
  ASSERT_EQ(FileLines().size(), 3u);
  EXPECT_EQ(FileLines()[2].rfind("2|1|1|1\t曲\t" + (dir_ / "music/曲.wav") + "\t", 0), 0u) << FileLines()[2];

  // A file that cannot be read is not written over.
  const std::string odd = file + "x";
  WriteFile(home_ + "/JobList.dbs", odd);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"--list"}, {"--add", "n", "--at", "2030-01-01 07:00", "--every", "1d", "--note", "x"}}) {
    const CommandOutput refused = Tidewarden(command);
    EXPECT_EQ(refused.status, 1) << command[0];
    EXPECT_EQ(refused.err.rfind("無法讀取排程檔案 ", 0), 0u) << refused.err;
  }
  EXPECT_EQ(ReadFile(home_ + "/JobList.dbs"), odd);
}

// The command line's answers follow the language; the listing's dates stay ISO and a change
// writes the same bytes in every language.
TEST_F(ControlE2e, TheCommandLineAnswersInTheLanguageAskedFor) {
  const std::string file = JobFile({"5|1|0|3\t一次\t記得\t上午 12:00:00\t2030/1/1 上午 07:00:00"});
  const struct {
    const char* lang;
    std::string help_start, listed, usage_error, done;
  } cases[] = {
      {"C.UTF-8", "用法：tidewarden [選項]\n", "一次\t記事提醒\t2030-01-01T07:00:00\t只執行一次\t停用\n",
       "未知的選項：--bogus。\n請執行 tidewarden --help 查看用法。\n", "已啟用排程「一次」。\n"},
      {"en_US.UTF-8", "Usage: tidewarden [options]\n", "一次\tNote reminder\t2030-01-01T07:00:00\tOnce only\tdisabled\n",
       "Unknown option: --bogus.\nRun tidewarden --help to see the usage.\n", "Enabled the job \"一次\".\n"},
      {"zh_CN.UTF-8", "用法：tidewarden [选项]\n", "一次\t记事提醒\t2030-01-01T07:00:00\t只执行一次\t停用\n",
       "未知的选项：--bogus。\n请运行 tidewarden --help 查看用法。\n", "已启用计划“一次”。\n"},
  };
  std::map<std::string, std::string> written;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    WriteFile(home_ + "/JobList.dbs", file);
    auto env = StartEnv(x_, home_, runtime_, "");
    env["LANG"] = c.lang;
    const auto tidewarden = [&](const std::vector<std::string>& args) {
      std::vector<std::string> command = {ProgramPath()};
      command.insert(command.end(), args.begin(), args.end());
      return RunOutputs(command, env);
    };
    const CommandOutput help = tidewarden({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(c.help_start, 0), 0u) << help.out;
    const CommandOutput bogus = tidewarden({"--bogus"});
    EXPECT_EQ(bogus.status, 2);
    EXPECT_EQ(bogus.err, c.usage_error);
    EXPECT_EQ(tidewarden({"--list"}).out, c.listed);
    const CommandOutput enabled = tidewarden({"--enable", "一次"});
    EXPECT_EQ(enabled.status, 0) << enabled.err;
    EXPECT_EQ(enabled.out, c.done);
    written[c.lang] = ReadFile(home_ + "/JobList.dbs");
  }
  EXPECT_NE(written["C.UTF-8"], file);
  EXPECT_EQ(written["en_US.UTF-8"], written["C.UTF-8"]);
  EXPECT_EQ(written["zh_CN.UTF-8"], written["C.UTF-8"]);
}

}  // namespace
}  // namespace tw::e2e
