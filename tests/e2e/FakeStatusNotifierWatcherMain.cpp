// A StatusNotifier panel as a program of its own, for the end-to-end tests: it owns
// org.kde.StatusNotifierWatcher on the session bus ($DBUS_SESSION_BUS_ADDRESS) with one host,
// writes "ready" on its standard output once it owns the name and "item <service>" for each item
// that registers, and answers the test on the object /Control (interface
// io.github.tidewarden.test.Panel) the way a panel reads an item: the item's Menu and IconName
// properties, its menu's layout through com.canonical.dbusmenu.GetLayout, and a click on a menu
// item through com.canonical.dbusmenu.Event.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDateTime>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "FakeStatusNotifierWatcher.h"

namespace {

const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

void Say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// One menu item as GetLayout gives it.
struct MenuEntry {
  int id = 0;
  QVariantMap properties;
};

// Reads one (ia{sv}av) node and its children, depth first, into `out` (the root left out).
void ReadNode(const QDBusArgument& arg, QList<MenuEntry>& out, bool root) {
  MenuEntry entry;
  arg.beginStructure();
  arg >> entry.id;
  arg >> entry.properties;
  if (!root) out << entry;
  arg.beginArray();
  while (!arg.atEnd()) {
    QDBusVariant child;
    arg >> child;
    ReadNode(child.variant().value<QDBusArgument>(), out, false);
  }
  arg.endArray();
  arg.endStructure();
}

class Panel : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.tidewarden.test.Panel")

 public:
  explicit Panel(tw::test::FakeWatcher& watcher) : watcher_(watcher) {}

 public slots:
  // The last item's Menu property (an object path), or "error: ...".
  QString Menu() {
    const QVariant v = Property(QStringLiteral("Menu"));
    if (!v.isValid()) return error_;
    return v.value<QDBusObjectPath>().path();
  }
  QString IconName() {
    const QVariant v = Property(QStringLiteral("IconName"));
    return v.isValid() ? v.toString() : error_;
  }
  // The menu's items, one line each: id, label, toggle-type, toggle-state, enabled, type (tabs
  // between them); or "error: ...".
  QString Layout() {
    QList<MenuEntry> entries;
    if (!ReadLayout(entries)) return error_;
    QStringList lines;
    for (const MenuEntry& e : entries) {
      const QVariantMap& p = e.properties;
      lines << QStringList{QString::number(e.id), p.value(QStringLiteral("label")).toString(),
                           p.value(QStringLiteral("toggle-type")).toString(),
                           p.value(QStringLiteral("toggle-state"), -1).toString(),
                           p.value(QStringLiteral("enabled"), true).toBool() ? QStringLiteral("enabled")
                                                                               : QStringLiteral("disabled"),
                           p.value(QStringLiteral("type"), QStringLiteral("standard")).toString()}
                   .join(u'\t');
    }
    return lines.join(u'\n');
  }
  // Clicks the item with that label, as a panel does when the user picks it; false when the menu
  // has no such item.
  bool Click(const QString& label) {
    QList<MenuEntry> entries;
    if (!ReadLayout(entries)) return false;
    for (const MenuEntry& e : entries) {
      if (e.properties.value(QStringLiteral("label")).toString() != label) continue;
      QDBusMessage event = QDBusMessage::createMethodCall(Item(), Menu(), kMenuInterface, QStringLiteral("Event"));
      event << e.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QVariant(0)))
            << static_cast<uint>(QDateTime::currentSecsSinceEpoch());
      QDBusConnection::sessionBus().asyncCall(event);
      return true;
    }
    return false;
  }

 private:
  QString Item() const { return watcher_.RegisteredStatusNotifierItems().isEmpty() ? QString() : watcher_.RegisteredStatusNotifierItems().constLast(); }

  QVariant Property(const QString& name) {
    if (Item().isEmpty()) {
      error_ = QStringLiteral("error: no item");
      return {};
    }
    QDBusMessage get = QDBusMessage::createMethodCall(Item(), kItemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kItemInterface << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      error_ = QStringLiteral("error: ") + reply.errorMessage();
      return {};
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
  }

  bool ReadLayout(QList<MenuEntry>& entries) {
    const QString path = Menu();
    if (!path.startsWith(u'/')) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(Item(), path, kMenuInterface, QStringLiteral("GetLayout"));
    get << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
      error_ = QStringLiteral("error: GetLayout on ") + path + QStringLiteral(": ") + reply.errorMessage();
      return false;
    }
    ReadNode(reply.arguments().at(1).value<QDBusArgument>(), entries, true);
    return true;
  }

  tw::test::FakeWatcher& watcher_;
  QString error_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return 2;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return 1;
  tw::test::FakeWatcher watcher;
  QObject::connect(&watcher, &tw::test::FakeWatcher::StatusNotifierItemRegistered,
                   [](const QString& item) { Say(QStringLiteral("item ") + item); });
  Panel panel(watcher);
  bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                         QDBusConnection::ExportAllProperties);
  bus.registerObject(QStringLiteral("/Control"), &panel, QDBusConnection::ExportAllSlots);
  if (!bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) return 1;
  Say(QStringLiteral("ready"));
  return QCoreApplication::exec();
}

#include "FakeStatusNotifierWatcherMain.moc"
