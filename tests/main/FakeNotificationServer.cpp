/*
 * Puts a notification service on a bus and lets a test steer it. Start connects and claims the
 * service's name, after which method calls from the bus arrive in the slots; Stop takes this back.
 * Notify and CloseNotification record the call first and then run on_call, so the callback finds
 * the record in place. InvokeAction and SendClosed work in the other direction and send signals
 * over the connection that Start made.
 */
#include "FakeNotificationServer.h"

namespace tw::test {

namespace {
// Used both as the bus name and as the interface of the signals, so it has to match the class's
// D-Bus interface name.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

// The object is exported before the name is taken, so a client that sees the name already finds
// the object behind it. The connection name is stored first, so Stop can clean up after a Start
// that failed partway.
bool FakeNotificationServer::Start(const QString& address, const QString& connection_name) {
  connection_name_ = connection_name;
  bus_ = QDBusConnection::connectToBus(address, connection_name);
  return bus_.isConnected() && bus_.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
         bus_.registerService(kService);
}

void FakeNotificationServer::Stop() {
  // An empty name means not started or already stopped, so a second Stop does nothing.
  if (connection_name_.isEmpty()) return;
  bus_.unregisterService(kService);
  bus_.unregisterObject(kPath);
  QDBusConnection::disconnectFromBus(connection_name_);
  connection_name_.clear();
}

// Qt fills in the trailing message itself; it is no argument of the D-Bus method and is needed
// here to control the reply.
uint FakeNotificationServer::Notify(const QString& app_name, uint replaces_id,
                                    const QString& app_icon, const QString& summary,
                                    const QString& body, const QStringList& actions,
                                    const QVariantMap& hints, int expire_timeout,
                                    const QDBusMessage& message) {
  Call call{app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout, 0};
  if (answer == Answer::Refuse) {
    // Marking the reply as delayed keeps Qt from sending the return value; without it the caller
    // would also get a normal answer with id 0.
    message.setDelayedReply(true);
    bus_.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                       QStringLiteral("refused by the test")));
  } else if (answer == Answer::Never) {
    message.setDelayedReply(true);  // and no reply ever comes
  } else {
    // A replacement keeps its id and does not advance the counter: after ids 1 and 2, replacing 1
    // gives 1 again and the next new one gets 3.
    call.id = replaces_id != 0 ? replaces_id : ++last_id_;
  }
  notified.push_back(call);
  if (on_call) on_call();
  return call.id;
}

void FakeNotificationServer::CloseNotification(uint id) {
  closed.push_back(id);
  // The closed signal goes out for whatever id was asked, even one that was never given.
  SendClosed(id, 3);
  if (on_call) on_call();
}

QStringList FakeNotificationServer::GetCapabilities() {
  return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("persistence")};
}

// Qt sends the return value as the first output and the reference parameters after it, in their
// order.
QString FakeNotificationServer::GetServerInformation(QString& vendor, QString& version,
                                                     QString& spec_version) {
  vendor = QStringLiteral("Tidewarden tests");
  version = QStringLiteral("1");
  spec_version = QStringLiteral("1.2");
  return QStringLiteral("fake-notifications");
}

// The id is not checked against the recorded calls. True means only that the signal was queued,
// not that a client received it.
bool FakeNotificationServer::InvokeAction(uint id, const QString& action) {
  QDBusMessage signal =
      QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
  signal << id << action;
  return bus_.send(signal);
}

bool FakeNotificationServer::SendClosed(uint id, uint reason) {
  QDBusMessage signal =
      QDBusMessage::createSignal(kPath, kService, QStringLiteral("NotificationClosed"));
  signal << id << reason;
  return bus_.send(signal);
}

// Line breaks in the body are written as \n to keep the account on one line, and the hints come
// out sorted by key because the map is ordered.
QString Describe(const FakeNotificationServer::Call& call) {
  QStringList hints;
  for (auto it = call.hints.begin(); it != call.hints.end(); ++it) {
    // A byte (the urgency) as its number.
    const QString value = it.value().typeId() == QMetaType::UChar
                              ? QString::number(it.value().toInt())
                              : it.value().toString();
    hints << it.key() + QLatin1Char('=') + value;
  }
  return QStringLiteral(
             "Notify id=%1 replaces=%2 app=%3 icon=%4 summary=%5 body=%6 actions=%7 hints=%8 "
             "timeout=%9")
      .arg(call.id)
      .arg(call.replaces_id)
      .arg(call.app_name, call.app_icon, call.summary,
           QString(call.body).replace(QLatin1Char('\n'), QStringLiteral("\\n")),
           call.actions.join(QLatin1Char(',')), hints.join(QLatin1Char(',')))
      .arg(call.expire_timeout);
}

}  // namespace tw::test
