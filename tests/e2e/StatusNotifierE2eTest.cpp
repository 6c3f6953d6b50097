// The tray over D-Bus: the real program under Xvfb with no XEmbed tray, on a private session bus
// where the test's StatusNotifier panel comes up 3 s after the start, as at login. Started with
// --hidden, the program never shows its main window; its icon registers with the panel once it
// is there, names the theme icon "tidewarden", and hands the panel the tray menu, whose items do
// what the program's own tray menu does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A dbus-daemon of the test's own; the panel starts on it when asked.
class PanelBus {
 public:
  PanelBus(XSession& x, const TempDir& dir) : env_(x.Env()), log_(dir / "panel.log"), daemon_log_(dir / "dbus.log") {
    const std::string socket = dir / "bus";
    env_["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket;
    daemon_ = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + env_["DBUS_SESSION_BUS_ADDRESS"]},
                    env_, daemon_log_);
    ok_ = WaitUntil([&] { return fs::exists(socket); }, 10s);
  }
  bool ok() const { return ok_; }
  const std::string& address() const { return env_.at("DBUS_SESSION_BUS_ADDRESS"); }

  bool StartPanel() {
    panel_ = Spawn({TW_FAKE_SNI_WATCHER}, env_, log_);
    return WaitUntil([&] { return Log().find("ready\n") != std::string::npos; }, 10s);
  }
  std::string Log() const { return ReadFile(log_); }

  // A call on the panel's /Control object; what it returned (dbus-send's reply, one value).
  std::string Ask(const std::string& method, const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv{"dbus-send", "--session", "--print-reply=literal", "--dest=org.kde.StatusNotifierWatcher",
                                  "/Control", "io.github.tidewarden.test.Panel." + method};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string reply = RunCapture(argv, env_);
    const size_t start = reply.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : reply.substr(start);
  }
  std::string Layout() { return Ask("Layout"); }
  bool Click(const std::string& label) { return Ask("Click", {"string:" + label}).find("true") != std::string::npos; }

 private:
  std::map<std::string, std::string> env_;
  std::string log_, daemon_log_;
  Process daemon_, panel_;
  bool ok_ = false;
};

// The layout line of the item with that label: "label<TAB>toggle-type<TAB>toggle-state...", empty
// when the menu has no such item.
std::string Entry(const std::string& layout, const std::string& label) {
  const size_t at = layout.find("\t" + label + "\t");
  if (at == std::string::npos) return {};
  const size_t end = layout.find('\n', at);
  return layout.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

TEST(StatusNotifierE2e, HiddenStartWaitsForALatePanelThatShowsTheTrayMenuAndItsExitEndsTheProgram) {
  XSession x(false);  // no XEmbed tray
  ASSERT_TRUE(x.ok());
  TempDir dir("sni");
  PanelBus bus(x, dir);
  ASSERT_TRUE(bus.ok());
  const std::string home = dir / "home";
  fs::create_directories(home);
  WriteFile(home + "/Setting.ini", "[Setting]\r\nTimeForm=0\r\n");
  LaunchOptions options;
  options.args = {"--hidden"};
  options.extra_env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
  ProgramRun run(x, home, dir / "run", options);
  // Every look at the screen also asks whether the main window is there.
  bool main_window_seen = false;
  const auto look = [&](const std::function<bool()>& check) {
    return [&, check] {
      if (!x.FindWindows("Tidewarden").empty()) main_window_seen = true;
      return check();
    };
  };
  ASSERT_TRUE(WaitUntil(look([&] { return fs::exists(dir / "run/Tidewarden.socket"); }), 15s, 100ms)) << run.Report();

  // The panel comes 3 s after the start.
  const auto panel_at = std::chrono::steady_clock::now() + 3s;
  ASSERT_TRUE(WaitUntil(look([&] { return std::chrono::steady_clock::now() >= panel_at; }), 10s, 100ms));
  ASSERT_TRUE(bus.StartPanel()) << bus.Log();
  ASSERT_TRUE(WaitUntil(look([&] { return bus.Log().find("item ") != std::string::npos; }), 15s, 100ms))
      << bus.Log() << run.Report();

  // What a panel reads of the item: a menu at a real object path, the theme icon's name.
  const std::string menu = bus.Ask("Menu");
  EXPECT_EQ(menu.rfind('/', 0), 0u) << menu;
  EXPECT_EQ(menu.find("NO_DBUSMENU"), std::string::npos) << menu;
  EXPECT_NE(bus.Ask("IconName").find("tidewarden"), std::string::npos) << bus.Ask("IconName");
  std::string layout = bus.Layout();
  EXPECT_NE(Entry(layout, "顯示主畫面"), "") << layout;
  EXPECT_NE(Entry(layout, "離開本軟體"), "") << layout;
  // The clock switch, off: no tick.
  EXPECT_EQ(Entry(layout, "顯示小時鐘").find("checkmark\t1"), std::string::npos) << layout;
  ASSERT_NE(Entry(layout, "顯示小時鐘"), "") << layout;

  // The clock switched on from the panel: the clock comes, and the menu now has it ticked.
  ASSERT_TRUE(bus.Click("顯示小時鐘"));
  ASSERT_TRUE(WaitUntil(look([&] { return !x.FindWindows("小時鐘").empty(); }), 10s, 100ms)) << run.Report();
  ASSERT_TRUE(WaitUntil(look([&] { return !Entry(bus.Layout(), "隱藏小時鐘").empty(); }), 5s, 100ms)) << bus.Layout();
  EXPECT_NE(Entry(bus.Layout(), "隱藏小時鐘").find("checkmark\t1"), std::string::npos) << bus.Layout();
  EXPECT_NE(ReadFile(home + "/Setting.ini").find("TimeForm=1"), std::string::npos);
  EXPECT_FALSE(main_window_seen) << "--hidden showed the main window while the tray came late";

  // "顯示主畫面" shows the window; "離開本軟體" ends the program.
  ASSERT_TRUE(bus.Click("顯示主畫面"));
  EXPECT_TRUE(WaitUntil([&] { return !x.FindWindows("Tidewarden").empty(); }, 10s)) << run.Report();
  ASSERT_TRUE(bus.Click("離開本軟體"));
  ASSERT_TRUE(run.process().WaitExit(10s)) << run.Report();
  EXPECT_EQ(run.process().ExitCode(), 0);
}

}  // namespace
}  // namespace tw::e2e
