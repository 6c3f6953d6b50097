// The tray icon on a real X server (Xvfb) with a private session bus: an XEmbed tray (trayer)
// or a StatusNotifier watcher that appears after the icon was added gets the icon, and presses
// on the icon raise the events. ctest runs every test in its own process, so each starts with a
// program that has never seen a tray.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeStatusNotifierWatcher.h"
#include "ui/clsNotifyIcon.h"

extern char** environ;

namespace tw {
namespace {

// A child process, ended with SIGTERM when the object goes.
class Child {
 public:
  Child() = default;
  // Starts argv with stdout and stderr on /dev/null and, when given, fd 3 on out_fd.
  explicit Child(const std::vector<std::string>& argv, int out_fd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, 3);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() { Stop(); }
  Child(Child&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  Child& operator=(Child&& other) noexcept {
    Stop();
    std::swap(pid_, other.pid_);
    return *this;
  }
  bool Started() const { return pid_ > 0; }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Starts a program that writes one line on fd 3 when it is ready, and returns that line.
std::string StartAndReadLine(Child& child, const std::vector<std::string>& argv) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  child = Child(argv, fds[1]);
  ::close(fds[1]);
  std::string line;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  ::close(fds[0]);
  return line;
}

// The X server and the session bus of the whole test program, and its QApplication.
class Session : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string display = StartAndReadLine(xvfb_, {"Xvfb", "-displayfd", "3", "-screen", "0",
                                                         "800x600x24", "-nolisten", "tcp"});
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    bus_address_ = StartAndReadLine(bus_, {"dbus-daemon", "--session", "--nofork", "--print-address=3"});
    ASSERT_FALSE(bus_address_.empty()) << "dbus-daemon did not start";
    ::setenv("DISPLAY", (":" + display).c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_address_.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("QT_QPA_PLATFORMTHEME");
    ::unsetenv("XDG_CURRENT_DESKTOP");
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override {
    app_.reset();
    bus_.Stop();
    xvfb_.Stop();
  }
  static const std::string& BusAddress() { return bus_address_; }

 private:
  Child xvfb_, bus_;
  static inline std::string bus_address_;
  int argc_ = 1;
  char name_[11] = "tray_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kSession = ::testing::AddGlobalTestEnvironment(new Session);

Child StartTrayer() {
  return Child({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "120",
                "--height", "24", "--SetDockType", "true"});
}

// The window Qt shows in an XEmbed tray, once it is there.
QWidget* XEmbedIconWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QStringLiteral("QSystemTrayIconSys") && w->isVisible()) return w;
  }
  return nullptr;
}

// True when the window has been taken into a tray (its parent is no longer the root).
bool Embedded(QWidget* w) {
  if (w == nullptr) return false;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  bool inside = false;
  if (xcb_connection_has_error(c) == 0) {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(w->winId())), nullptr);
    inside = tree != nullptr && tree->parent != tree->root;
    std::free(tree);
  }
  xcb_disconnect(c);
  return inside;
}

// Runs the event loop until the check holds; false when it still fails after the time.
bool WaitFor(const std::function<bool()>& check, int ms = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!check()) {
    if (clock.elapsed() > ms) return false;
    QTest::qWait(20);
  }
  return true;
}

// Presses a mouse button in the middle of the window, as a user would.
void ClickOn(QWidget* w, int button) {
  const std::string cmd = "xdotool mousemove --window " + std::to_string(w->winId()) + " 8 8 click " +
                          std::to_string(button) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

TEST(NotifyIconTray, XEmbedTrayStartedLaterGetsTheIconAndItsPresses) {
  QWidget owner;
  clsNotifyIcon icon;
  icon.IconInit(&owner);
  icon.IconTip(QStringLiteral("Tidewarden"));
  QMenu menu;  // for StatusNotifier hosts only: the XEmbed icon's right button stays the owner's
  icon.SetContextMenu(&menu);
  QSignalSpy available(&icon, &clsNotifyIcon::TrayAvailableChanged);
  QSignalSpy left(&icon, &clsNotifyIcon::LButtonDown);
  QSignalSpy right(&icon, &clsNotifyIcon::RButtonDown);
  ASSERT_FALSE(icon.TrayAvailable());
  icon.IconAdd();
  EXPECT_FALSE(icon.InTray());

  Child tray = StartTrayer();
  ASSERT_TRUE(tray.Started());
  ASSERT_TRUE(WaitFor([&] { return icon.TrayAvailable(); }, 10000));
  ASSERT_EQ(available.count(), 1);
  EXPECT_TRUE(available.takeFirst().at(0).toBool());
  ASSERT_TRUE(WaitFor([&] { return Embedded(XEmbedIconWindow()); }, 10000));
  EXPECT_TRUE(icon.InTray());
  ASSERT_NE(icon.SystemTrayIcon(), nullptr);
  EXPECT_EQ(icon.SystemTrayIcon()->toolTip(), QStringLiteral("Tidewarden"));
  EXPECT_FALSE(icon.OverStatusNotifier());
  EXPECT_EQ(icon.SystemTrayIcon()->contextMenu(), nullptr);

  // Presses on the icon in the tray.
  ClickOn(XEmbedIconWindow(), 1);
  ASSERT_TRUE(WaitFor([&] { return left.count() == 1; }, 5000));
  EXPECT_EQ(right.count(), 0);
  ClickOn(XEmbedIconWindow(), 3);
  ASSERT_TRUE(WaitFor([&] { return right.count() == 1; }, 5000));
  EXPECT_EQ(left.count(), 1);

  // The tray goes away and comes back: the icon follows.
  tray.Stop();
  ASSERT_TRUE(WaitFor([&] { return !icon.TrayAvailable(); }, 10000));
  ASSERT_EQ(available.count(), 1);
  EXPECT_FALSE(available.takeFirst().at(0).toBool());
  tray = StartTrayer();
  ASSERT_TRUE(WaitFor([&] { return icon.TrayAvailable(); }, 10000));
  ASSERT_TRUE(WaitFor([&] { return Embedded(XEmbedIconWindow()); }, 10000));

  // Deleted: out of the tray, though the tray is still there.
  icon.IconDelete();
  ASSERT_TRUE(WaitFor([&] { return XEmbedIconWindow() == nullptr; }, 5000));
  EXPECT_TRUE(icon.TrayAvailable());
}

class WatcherThread : public QThread {
 public:
  ~WatcherThread() override {
    quit();
    wait();
  }
  test::FakeWatcher* watcher = nullptr;

 protected:
  void run() override {
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(Session::BusAddress()),
                                                        QStringLiteral("fake-watcher"));
    test::FakeWatcher w;
    bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &w,
                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                           QDBusConnection::ExportAllProperties);
    watcher = &w;
    bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    exec();
    bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    watcher = nullptr;
  }
};

TEST(NotifyIconTray, StatusNotifierHostRegisteringLaterGetsTheIconAndItsPresses) {
  QWidget owner;
  clsNotifyIcon icon;
  icon.IconInit(&owner);
  QSignalSpy left(&icon, &clsNotifyIcon::LButtonDown);
  QSignalSpy right(&icon, &clsNotifyIcon::RButtonDown);
  QMenu menu;
  icon.SetContextMenu(&menu);
  icon.IconAdd();
  ASSERT_FALSE(icon.TrayAvailable());

  WatcherThread panel;
  panel.start();
  ASSERT_TRUE(WaitFor([&] { return icon.TrayAvailable(); }, 10000));
  // The icon registers itself as an item with the watcher.
  ASSERT_TRUE(WaitFor(
      [&] { return panel.watcher != nullptr && !panel.watcher->RegisteredStatusNotifierItems().isEmpty(); }));
  const QString item = panel.watcher->RegisteredStatusNotifierItems().constFirst();
  EXPECT_EQ(XEmbedIconWindow(), nullptr);  // no XEmbed window: the StatusNotifier icon is the one
  // The host gets the menu, and the theme icon's name.
  EXPECT_TRUE(icon.OverStatusNotifier());
  EXPECT_EQ(icon.SystemTrayIcon()->contextMenu(), &menu);
  EXPECT_EQ(icon.SystemTrayIcon()->icon().name(), QStringLiteral("tidewarden"));
  EXPECT_FALSE(icon.SystemTrayIcon()->icon().pixmap(16, 16).isNull());

  // The host's left and right clicks.
  QDBusConnection bus = QDBusConnection::sessionBus();
  const auto call = [&](const char* method) {
    QDBusMessage m = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                    QStringLiteral("org.kde.StatusNotifierItem"),
                                                    QString::fromLatin1(method));
    m << 10 << 10;
    bus.asyncCall(m);
  };
  call("Activate");
  ASSERT_TRUE(WaitFor([&] { return left.count() == 1; }, 5000));
  EXPECT_EQ(right.count(), 0);
  call("ContextMenu");
  ASSERT_TRUE(WaitFor([&] { return right.count() == 1; }, 5000));
  EXPECT_EQ(left.count(), 1);

  // The panel ends: no tray any more. It starts again: the icon registers again.
  panel.quit();
  panel.wait();
  ASSERT_TRUE(WaitFor([&] { return !icon.TrayAvailable(); }, 10000));
  WatcherThread again;
  again.start();
  ASSERT_TRUE(WaitFor([&] { return icon.TrayAvailable(); }, 10000));
  ASSERT_TRUE(WaitFor(
      [&] { return again.watcher != nullptr && !again.watcher->RegisteredStatusNotifierItems().isEmpty(); }));
}

}  // namespace
}  // namespace tw

