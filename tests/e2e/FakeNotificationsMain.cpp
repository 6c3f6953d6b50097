// The test's notification service as a program of its own, for the end-to-end tests: it owns
// org.freedesktop.Notifications on the session bus ($DBUS_SESSION_BUS_ADDRESS), writes one line
// on its standard output for each call ("ready" once it owns the name, "Notify id=..." and
// "Close id=..."), and takes the test's orders on the object /Control (interface
// io.github.tidewarden.test.Control): Invoke(id, action) sends ActionInvoked and Dismiss(id)
// sends NotificationClosed as a user's click would, from the service's own bus name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>
#include <cstdlib>

#include "FakeNotificationServer.h"

namespace {

class Control : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.tidewarden.test.Control")

 public:
  explicit Control(tw::test::FakeNotificationServer& server) : server_(server) {}

 public slots:
  bool Invoke(uint id, const QString& action) { return server_.InvokeAction(id, action); }
  bool Dismiss(uint id) { return server_.SendClosed(id, 2); }

 private:
  tw::test::FakeNotificationServer& server_;
};

void Say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr) return 2;
  tw::test::FakeNotificationServer server;
  size_t calls = 0;
  size_t closes = 0;
  server.on_call = [&] {
    for (; calls < server.notified.size(); ++calls) Say(tw::test::Describe(server.notified[calls]));
    for (; closes < server.closed.size(); ++closes) {
      Say(QStringLiteral("Close id=%1").arg(server.closed[closes]));
    }
  };
  if (!server.Start(QString::fromUtf8(address), QStringLiteral("fake-notifications"))) return 1;
  Control control(server);
  server.Bus().registerObject(QStringLiteral("/Control"), &control,
                              QDBusConnection::ExportAllSlots);
  Say(QStringLiteral("ready"));
  return QCoreApplication::exec();
}

#include "FakeNotificationsMain.moc"
