/*
 * Sends notifications over D-Bus without blocking and turns the service's answers and signals into
 * Qt signals. Notify returns its own request number at once; the reply later brings Shown with the
 * service's id, or Failed. The name that sent the reply is kept in owners_ under that id, and
 * action and closing signals are passed on only if they come from that name.
 */
#include "main/Notifications.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QVariantMap>

namespace tw {

namespace {
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Why a call failed, in the program's words.
QString FailureText(const QDBusError& error) {
  switch (error.type()) {
    case QDBusError::ServiceUnknown:
      return QCoreApplication::translate("tw::Notifications", "桌面沒有通知服務");
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
      return QCoreApplication::translate("tw::Notifications", "通知服務沒有回應");
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
      return QCoreApplication::translate("tw::Notifications", "無法連上工作階段匯流排");
    // Other errors keep the service's own message, since it is the only hint of the cause.
    default:
      return QCoreApplication::translate("tw::Notifications", "通知服務拒絕了通知：") + error.message();
  }
}
}  // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent)
    : NotificationService(parent), bus_(std::move(bus)) {
  if (!bus_.isConnected()) return;
  const QString service = QString::fromLatin1(kService);
  const QString path = QString::fromLatin1(kPath);
  // The trailing QDBusMessage parameter is how the slot learns who sent the signal; FromOwnerOf
  // depends on it.
  bus_.connect(service, path, kInterface, QStringLiteral("ActionInvoked"), this,
               SLOT(OnActionInvoked(uint, QString, QDBusMessage)));
  bus_.connect(service, path, kInterface, QStringLiteral("NotificationClosed"), this,
               SLOT(OnNotificationClosed(uint, uint, QDBusMessage)));
}

quint64 DesktopNotifications::Notify(const NotificationRequest& request) {
  // Counts from 1 and belongs to this object; it is not the id the service gives.
  const quint64 number = ++last_request_;
  if (!bus_.isConnected()) {
    // Told like any other failure: later, never from inside the caller.
    QTimer::singleShot(
        0, this, [this, number] { emit Failed(number, QCoreApplication::translate("tw::Notifications", "無法連上工作階段匯流排")); });
    return number;
  }
  QVariantMap hints;
  // The hint must travel as a byte; a plain int would go out as a different D-Bus type.
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(request.urgency)));
  if (!request.desktop_entry.isEmpty()) {
    hints.insert(QStringLiteral("desktop-entry"), request.desktop_entry);
  }
  if (request.resident) hints.insert(QStringLiteral("resident"), true);
  QDBusMessage call =
      QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                     kInterface, QStringLiteral("Notify"));
  call << request.app_name << request.replaces_id << request.app_icon << request.summary
       << request.body << request.actions << hints << request.expire_timeout;
  // The call returns at once, and a missing answer becomes an error after CallTimeoutMs, so each
  // request ends in Shown or Failed as long as this object lives.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, CallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, number](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isError()) {
              emit Failed(number, FailureText(reply.error()));
              return;
            }
            // The owner is recorded before Shown is emitted, so the id is already known to whoever
            // reacts to it.
            const uint id = reply.value();
            // The sender of the answer is the service's unique name: only it speaks for this id.
            owners_[id] = reply.reply().service();
            emit Shown(number, id);
          });
  return number;
}

// An id of 0 names no notification and is ignored. The owners_ entry stays until
// NotificationClosed arrives, as that signal is checked against it.
void DesktopNotifications::Close(uint id) {
  if (!bus_.isConnected() || id == 0) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                     kInterface, QStringLiteral("CloseNotification"));
  call << id;
  // No answer is awaited: the service's NotificationClosed tells that it went.
  bus_.send(call);
}

// False for an unknown id or an empty sender. If ":1.20" answered with id 7, a signal about 7 from
// ":1.33" does not pass.
bool DesktopNotifications::FromOwnerOf(uint id, const QDBusMessage& message) const {
  const auto it = owners_.find(id);
  return it != owners_.end() && !message.service().isEmpty() && message.service() == it->second;
}

// The entry is kept, since a resident notification can have further actions chosen and a closing
// signal is still to come.
void DesktopNotifications::OnActionInvoked(uint id, const QString& action,
                                           const QDBusMessage& message) {
  if (FromOwnerOf(id, message)) emit ActionInvoked(id, action);
}

void DesktopNotifications::OnNotificationClosed(uint id, uint reason, const QDBusMessage& message) {
  if (!FromOwnerOf(id, message)) return;
  // Forgotten before Closed is emitted, so a second closing signal for the same id finds no owner
  // and is dropped.
  owners_.erase(id);
  emit Closed(id, reason);
}

}  // namespace tw
