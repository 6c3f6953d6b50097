// What a screen reader finds, read over AT-SPI: the real program under Xvfb with Qt's AT-SPI
// bridge on, the accessibility bus (at-spi2-core) on a private session bus of the test's own,
// and a client (tests/e2e/atspi_client.py, Debian's python3-gi) that walks the program's
// objects or listens to its events. The main window and the editor read with names, roles and
// values; choosing another row, switching a job on and the status line's ticks are told; the
// desktop clock reads as its time and a note pop-up as a notification with its text.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kClient = TW_SOURCE "/tests/e2e/atspi_client.py";
const std::string kPython = "/usr/bin/python3";  // Debian's, which has the AT-SPI bindings
const std::string kEditorTitle = "新增 / 編輯排程專案";

// A session bus of the test's own with the accessibility bus launcher on it.
class AccessibilityBus {
 public:
  AccessibilityBus(XSession& x, const TempDir& dir) : env_(x.Env()) {
    const std::string socket = dir / "bus";
    const std::string address = "unix:path=" + socket;
    daemon_ = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address}, env_,
                    dir / "dbus.log");
    if (!WaitUntil([&] { return fs::exists(socket); }, 10s)) return;
    env_["DBUS_SESSION_BUS_ADDRESS"] = address;
    // The accessibility bus's socket goes into the test's folder.
    fs::create_directories(dir / "a11y-runtime");
    env_["XDG_RUNTIME_DIR"] = dir / "a11y-runtime";
    launcher_ = Spawn({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, env_, dir / "launcher.log");
    ok_ = WaitUntil(
        [&] {
          int status = -1;
          const std::string reply =
              RunCapture({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                          "org.a11y.Bus.GetAddress"},
                         env_, &status);
          return status == 0 && reply.find("unix:") != std::string::npos;
        },
        10s, 100ms);
  }
  ~AccessibilityBus() {
    // The launcher ends its accessibility bus itself; the registry leaves with the session bus.
    launcher_.Signal(SIGTERM);
    launcher_.WaitExit(5s);
    daemon_.Signal(SIGTERM);
    daemon_.WaitExit(5s);
  }
  bool ok() const { return ok_; }
  const std::map<std::string, std::string>& env() const { return env_; }
  std::string SessionAddress() const { return env_.at("DBUS_SESSION_BUS_ADDRESS"); }

 private:
  std::map<std::string, std::string> env_;
  Process daemon_, launcher_;
  bool ok_ = false;
};

// One object of the tree as the client prints it, with the title of the window it is in.
struct Node {
  int depth = 0;
  std::string role, name, description, value, maximum, states, window;
  bool Has(const std::string& state) const { return ("," + states + ",").find("," + state + ",") != std::string::npos; }
};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

class AccessibilityE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server";
    ASSERT_TRUE(bus_.ok()) << "no accessibility bus:\n" << ReadFile(dir_ / "launcher.log") << ReadFile(dir_ / "dbus.log");
    fs::create_directories(home_);
    WriteFile(home_ + "/Setting.ini", "[Setting]\r\nSavedVolume=40\r\n");
    // Two jobs far ahead, the second off.
    WriteFile(home_ + "/JobList.dbs",
              JobFile({"0|10|1|1\tMorning\t/tmp/morning.wav\t上午 12:00:00\t2030/1/1 上午 10:00:00",
                       "1|2|0|1\tEvening\t/tmp/evening.wav\t上午 12:00:00\t2030/1/1 下午 08:00:00"}));
  }

  void Start(const std::string& lang = {}) {
    LaunchOptions options;
    options.fake_time = "2026-12-18 09:50:05";
    if (!lang.empty()) options.extra_env["LANG"] = lang;
    options.extra_env["DBUS_SESSION_BUS_ADDRESS"] = bus_.SessionAddress();
    options.extra_env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    run_ = std::make_unique<ProgramRun>(x_, home_, dir_ / "run", options);
  }

  // The program's objects now; empty while it is not on the accessibility bus.
  std::vector<Node> Tree() {
    int status = -1;
    const std::string out = RunCapture({kPython, kClient, "tree", "Tidewarden"}, bus_.env(), &status);
    std::vector<Node> nodes;
    if (status != 0) return nodes;
    std::istringstream in(out);
    std::string line, window;
    while (std::getline(in, line)) {
      const auto f = SplitTabs(line);
      if (f.size() < 7) continue;
      Node n{std::stoi(f[0]), f[1], f[2], f[3], f[4], f[5], f[6], window};
      if (n.depth == 1) window = n.name;
      n.window = n.depth == 1 ? n.name : window;
      nodes.push_back(n);
    }
    return nodes;
  }
  // The tree once `ready` holds for it.
  std::vector<Node> TreeWhen(const std::function<bool(const std::vector<Node>&)>& ready) {
    std::vector<Node> nodes;
    WaitUntil([&] { nodes = Tree(); return ready(nodes); }, 20s, 200ms);
    return nodes;
  }
  static std::vector<Node> Find(const std::vector<Node>& nodes, const std::string& window, const std::string& role) {
    std::vector<Node> out;
    std::copy_if(nodes.begin(), nodes.end(), std::back_inserter(out),
                 [&](const Node& n) { return n.window == window && n.role == role; });
    return out;
  }
  static const Node* Named(const std::vector<Node>& nodes, const std::string& window, const std::string& role,
                           const std::string& name) {
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) {
      return n.window == window && n.role == role && n.name == name;
    });
    return it == nodes.end() ? nullptr : &*it;
  }
  static std::string Dump(const std::vector<Node>& nodes) {
    std::string out;
    for (const Node& n : nodes) {
      out += std::string(static_cast<size_t>(n.depth), ' ') + n.role + " '" + n.name + "' " + n.value + "/" +
             n.maximum + " [" + n.states + "]\n";
    }
    return out;
  }

  XSession x_;
  TempDir dir_{"a11y"};
  AccessibilityBus bus_{x_, dir_};
  std::string home_ = dir_ / "home";
  std::unique_ptr<ProgramRun> run_;
};

const std::string kMorningRow = "Morning，下次執行 2030/1/1 上午 10:00:00，每 10 分鐘執行一次，已啟動";
const std::string kEveningRow = "Evening，下次執行 2030/1/1 下午 08:00:00，每 2 小時執行一次，已關閉";

TEST_F(AccessibilityE2e, TheMainWindowAndTheEditorReadWithNamesRolesAndValues) {
  Start();
  auto nodes = TreeWhen([](const std::vector<Node>& n) { return Find(n, "Tidewarden", "table cell").size() == 2; });
  ASSERT_EQ(Find(nodes, "Tidewarden", "table cell").size(), 2u) << Dump(nodes) << run_->Report();

  ASSERT_NE(Named(nodes, "Tidewarden", "frame", "Tidewarden"), nullptr) << Dump(nodes);
  // The toolbar's buttons by their captions.
  for (const std::string caption : {"新 增", "播 放", "停 止", "設 定", "離 開"}) {
    EXPECT_NE(Named(nodes, "Tidewarden", "push button", caption), nullptr) << caption << "\n" << Dump(nodes);
  }
  // The rows: name, next run, repeat and on or off, in words and as checked or not.
  ASSERT_NE(Named(nodes, "Tidewarden", "tree", "排程任務"), nullptr) << Dump(nodes);
  const auto rows = Find(nodes, "Tidewarden", "table cell");
  EXPECT_EQ(rows[0].name, kMorningRow);
  EXPECT_EQ(rows[1].name, kEveningRow);
  EXPECT_TRUE(rows[0].Has("checked")) << rows[0].states;
  EXPECT_FALSE(rows[1].Has("checked")) << rows[1].states;
  EXPECT_TRUE(rows[0].Has("selected")) << rows[0].states;
  // The sliders: named, in per cent.
  const Node* volume = Named(nodes, "Tidewarden", "slider", "音量");
  ASSERT_NE(volume, nullptr) << Dump(nodes);
  EXPECT_EQ(volume->value, "40");
  EXPECT_EQ(volume->maximum, "100");
  const Node* position = Named(nodes, "Tidewarden", "slider", "播放進度");
  ASSERT_NE(position, nullptr) << Dump(nodes);
  EXPECT_EQ(position->value, "0");
  // The status line reads as what it shows: idle, the date and the time.
  const auto status = Find(nodes, "Tidewarden", "status bar");
  ASSERT_EQ(status.size(), 1u) << Dump(nodes);
  EXPECT_EQ(status[0].name.rfind("2026 年 12 月 18 日 - 上午 09 時 5", 0), 0u) << status[0].name;
  EXPECT_EQ(status[0].description, "狀態列");

  // The editor from the keyboard: its fields by the labels beside them.
  ASSERT_FALSE(WaitForActiveWindow(x_, "Tidewarden").empty()) << run_->Report();
  x_.Xdotool({"key", "ctrl+n"});
  nodes = TreeWhen([](const std::vector<Node>& n) { return Named(n, kEditorTitle, "push button", "套用") != nullptr; });
  ASSERT_NE(Named(nodes, kEditorTitle, "frame", kEditorTitle), nullptr) << Dump(nodes) << run_->Report();
  const std::pair<std::string, std::string> fields[] = {
      {"text", "專案名稱"},          {"text", "分鐘執行一次"}, {"text", "來源音樂"},
      {"spin button", "執行日期"},   {"spin button", "執行時間"}, {"check box", "儲存後立即啟動音樂排程"},
      {"tree", "排程任務"},          {"push button", "套用"},     {"push button", "取消"},
  };
  for (const auto& [role, name] : fields) {
    EXPECT_NE(Named(nodes, kEditorTitle, role, name), nullptr) << role << " " << name << "\n" << Dump(nodes);
  }
  // The list boxes read as their choice, with their label as the description.
  for (const auto& [choice, label] : {std::pair<std::string, std::string>{"每幾分鐘執行一次", "排程類型"},
                                      std::pair<std::string, std::string>{"本地音樂", "媒體類型"}}) {
    const Node* box = Named(nodes, kEditorTitle, "combo box", choice);
    ASSERT_NE(box, nullptr) << choice << "\n" << Dump(nodes);
    EXPECT_EQ(box->description, label);
  }
  // In add mode the name field has the keys.
  const Node* name_field = Named(nodes, kEditorTitle, "text", "專案名稱");
  ASSERT_NE(name_field, nullptr);
  EXPECT_TRUE(name_field->Has("focused")) << name_field->states;
}

// The same window under each language: the toolbar, the rows, the status line, the row's
// menu and the editor read in the language LANG asks for; C.UTF-8 reads the program's own.
TEST_F(AccessibilityE2e, TheMainWindowReadsInTheLanguageTheEnvironmentAsksFor) {
  const struct {
    const char* lang;
    std::vector<std::string> toolbar;
    std::string list, row, status_start, status_name, run_item, edit_item, off_item, editor, apply, name_field;
  } cases[] = {
      {"C.UTF-8", {"新 增", "播 放", "停 止", "設 定", "離 開"}, "排程任務", kMorningRow,
       "2026 年 12 月 18 日 - 上午 09 時 5", "狀態列", "執行「Morning」排程任務", "編輯「Morning」排程設定",
       "關閉「Morning」排程任務", kEditorTitle, "套用", "專案名稱"},
      {"en_US.UTF-8", {"New", "Play", "Stop", "Settings", "Exit"}, "Scheduled jobs",
       "Morning, next run 2030-01-01 10:00:00, Every 10 minutes, on", "2026-12-18 09:5", "Status bar",
       "Run the job \"Morning\"", "Edit the job \"Morning\"", "Turn off the job \"Morning\"",
       "New / Edit Scheduled Job", "Apply", "Job name"},
      {"zh_CN.UTF-8", {"新 增", "播 放", "停 止", "设 置", "退 出"}, "计划任务",
       "Morning，下次执行 2030/1/1 上午 10:00:00，每 10 分钟执行一次，已启动", "2026 年 12 月 18 日 - 上午 09 时 5",
       "状态栏", "执行“Morning”计划任务", "编辑“Morning”计划设置", "关闭“Morning”计划任务", "新建 / 编辑计划任务",
       "应用", "任务名称"},
  };
  const std::string jobs_before = ReadFile(home_ + "/JobList.dbs");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    Start(c.lang);
    auto nodes = TreeWhen([](const std::vector<Node>& n) { return Find(n, "Tidewarden", "table cell").size() == 2; });
    ASSERT_EQ(Find(nodes, "Tidewarden", "table cell").size(), 2u) << Dump(nodes) << run_->Report();
    for (const std::string& caption : c.toolbar) {
      EXPECT_NE(Named(nodes, "Tidewarden", "push button", caption), nullptr) << caption << "\n" << Dump(nodes);
    }
    EXPECT_NE(Named(nodes, "Tidewarden", "tree", c.list), nullptr) << Dump(nodes);
    EXPECT_EQ(Find(nodes, "Tidewarden", "table cell")[0].name, c.row);
    const auto status = Find(nodes, "Tidewarden", "status bar");
    ASSERT_EQ(status.size(), 1u) << Dump(nodes);
    EXPECT_EQ(status[0].name.rfind(c.status_start, 0), 0u) << status[0].name;
    EXPECT_EQ(status[0].description, c.status_name);

    // The first row's menu, from a right click on it: each item is told as the keys reach it.
    const std::string main_window = WaitForActiveWindow(x_, "Tidewarden");
    ASSERT_FALSE(main_window.empty()) << run_->Report();
    const std::string events = dir_ / (std::string("menu-events-") + c.lang);
    Process watcher = Spawn({kPython, kClient, "watch", "object:state-changed:focused", "object:state-changed:selected",
                             "object:state-changed:showing"},
                            bus_.env(), events);
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(events).rfind("ready\n", 0) == 0; }, 10s)) << ReadFile(events);
    const auto told = [&](const std::string& name) {
      return ReadFile(events).find("\tmenu item\t" + name + "\t1\n") != std::string::npos;
    };
    x_.Xdotool({"mousemove", "--window", main_window, "150", "40", "click", "3"});
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(events).find("showing\tpopup menu\t\t1") != std::string::npos; }, 10s))
        << ReadFile(events);
    x_.Xdotool({"key", "Down"});
    EXPECT_TRUE(WaitUntil([&] { return told(c.run_item); }, 10s)) << ReadFile(events);
    x_.Xdotool({"key", "Down"});
    EXPECT_TRUE(WaitUntil([&] { return told(c.edit_item); }, 10s)) << ReadFile(events);
    x_.Xdotool({"key", "Down"});
    EXPECT_TRUE(WaitUntil([&] { return told(c.off_item); }, 10s)) << ReadFile(events);
    x_.Xdotool({"key", "Escape"});
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(events).find("showing\tpopup menu\t\t0") != std::string::npos; }, 10s))
        << ReadFile(events);
    watcher.Signal(SIGTERM);
    watcher.WaitExit(5s);

    // The editor's labels and buttons.
    ASSERT_FALSE(WaitForActiveWindow(x_, "Tidewarden").empty()) << run_->Report();
    x_.Xdotool({"key", "ctrl+n"});
    nodes = TreeWhen([&](const std::vector<Node>& n) { return Named(n, c.editor, "push button", c.apply) != nullptr; });
    EXPECT_NE(Named(nodes, c.editor, "push button", c.apply), nullptr) << Dump(nodes) << run_->Report();
    EXPECT_NE(Named(nodes, c.editor, "text", c.name_field), nullptr) << Dump(nodes);
    x_.Xdotool({"key", "Escape"});
    run_->process().Signal(SIGTERM);
    ASSERT_TRUE(run_->process().WaitExit(10s));
    run_.reset();
  }
  // Only looked at: the job file is as it was.
  EXPECT_EQ(ReadFile(home_ + "/JobList.dbs"), jobs_before);
}

TEST_F(AccessibilityE2e, ChoosingARowSwitchingAJobOnAndTheStatusLineAreTold) {
  Start();
  auto nodes = TreeWhen([](const std::vector<Node>& n) { return Find(n, "Tidewarden", "table cell").size() == 2; });
  ASSERT_EQ(Find(nodes, "Tidewarden", "table cell").size(), 2u) << Dump(nodes) << run_->Report();
  ASSERT_FALSE(WaitForActiveWindow(x_, "Tidewarden").empty()) << run_->Report();

  const std::string events = dir_ / "events.log";
  Process watcher = Spawn({kPython, kClient, "watch", "object:state-changed:selected", "object:state-changed:checked",
                           "object:state-changed:showing", "object:property-change:accessible-name"},
                          bus_.env(), events);
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(events).rfind("ready\n", 0) == 0; }, 10s)) << ReadFile(events);
  auto told = [&](const std::string& line) { return ReadFile(events).find(line + "\n") != std::string::npos; };

  // The status line's text changes each second (the time in it), and a reader hears of it. The
  // program learns of the client's event types in the order they were given, the status line's
  // last: once its first event is here, the program sends every type above.
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(events).find("object:property-change:accessible-name\tstatus bar\t2026 年 12 月 18 日") != std::string::npos; }, 10s))
      << ReadFile(events);

  // Down chooses the second row: it is selected, the first no longer.
  x_.Xdotool({"key", "Down"});
  EXPECT_TRUE(WaitUntil([&] { return told("object:state-changed:selected\ttable cell\t" + kEveningRow + "\t1"); }, 10s))
      << ReadFile(events);
  EXPECT_TRUE(told("object:state-changed:selected\ttable cell\t" + kMorningRow + "\t0")) << ReadFile(events);

  // The menu key opens the row's menu; its third item switches the job on.
  x_.Xdotool({"key", "Menu"});
  ASSERT_TRUE(WaitUntil([&] { return told("object:state-changed:showing\tpopup menu\t\t1"); }, 10s)) << ReadFile(events);
  x_.Xdotool({"key", "--delay", "40", "Down", "Down", "Down", "Return"});
  const std::string switched_on = "Evening，下次執行 2030/1/1 下午 08:00:00，每 2 小時執行一次，已啟動";
  EXPECT_TRUE(WaitUntil([&] { return told("object:state-changed:checked\ttable cell\t" + switched_on + "\t1"); }, 10s))
      << ReadFile(events);
  EXPECT_TRUE(told("object:property-change:accessible-name\ttable cell\t" + switched_on + "\t0")) << ReadFile(events);
  // Once: redraws of the row after that tell nothing new (two more status ticks pass first).
  const std::string checked_line = "object:state-changed:checked\ttable cell\t" + switched_on + "\t1\n";
  auto ticks = [&] {
    const std::string log = ReadFile(events);
    size_t n = 0;
    for (size_t at = log.find("\tstatus bar\t"); at != std::string::npos; at = log.find("\tstatus bar\t", at + 1)) ++n;
    return n;
  };
  const size_t ticks_then = ticks();
  EXPECT_TRUE(WaitUntil([&] { return ticks() >= ticks_then + 2; }, 10s)) << ReadFile(events);
  const std::string log = ReadFile(events);
  size_t checked = 0;
  for (size_t at = log.find(checked_line); at != std::string::npos; at = log.find(checked_line, at + 1)) ++checked;
  EXPECT_EQ(checked, 1u) << log;
  // And the table says so.
  EXPECT_TRUE(WaitUntil(
      [&] {
        const auto lines = JobFileLines(ReadFile(home_ + "/JobList.dbs"));
        return lines.size() == 2 && lines[1].rfind("1|2|1|1\t", 0) == 0;
      },
      5s));
}

TEST_F(AccessibilityE2e, TheDesktopClockAndANoteReadAsTheirText) {
  WriteFile(home_ + "/Setting.ini", "[Setting]\r\nTimeForm=1\r\n");
  WriteFile(home_ + "/JobList.dbs",
            JobFile({"2|1|1|3\t喝水\t記得喝水\\r\\n站起來走走\t上午 12:00:00\t2026/12/18 上午 09:50:08"}));
  Start();
  // The clock: a window named by the date and the time it shows (the faked clock runs on).
  auto nodes = TreeWhen([](const std::vector<Node>& n) {
    return std::any_of(n.begin(), n.end(), [](const Node& o) { return o.depth == 1 && o.role == "notification"; });
  });
  const auto clock = std::find_if(nodes.begin(), nodes.end(), [](const Node& n) {
    return n.depth == 1 && n.name.rfind("2026年12月18日 上午 09時5", 0) == 0;
  });
  ASSERT_NE(clock, nodes.end()) << Dump(nodes) << run_->Report();
  EXPECT_EQ(clock->role, "frame");
  // The note, once due: a notification with its lines, titled by when it came.
  const auto note = std::find_if(nodes.begin(), nodes.end(), [](const Node& n) { return n.depth == 1 && n.role == "notification"; });
  ASSERT_NE(note, nodes.end()) << Dump(nodes) << run_->Report();
  EXPECT_EQ(note->name, "記得喝水\\n站起來走走") << Dump(nodes);
  EXPECT_EQ(note->description.rfind("2026/12/18 上午 09:50:", 0), 0u) << note->description;
}

}  // namespace
}  // namespace tw::e2e
