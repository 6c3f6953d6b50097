#pragma once
// The desktop's notification service (org.freedesktop.Notifications on the session bus) as the
// alarm and the notes use it: a notification sent, one closed, and what the user did with them.
// Nothing here waits on the service: each Notify is answered later, with the notification's
// id or a failure, so a service that is missing, refuses or hangs holds nothing up.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>

class QDBusMessage;

namespace tw {

// One notification as the service's Notify takes it.
struct NotificationRequest {
  QString app_name = QStringLiteral("Tidewarden");
  uint replaces_id = 0;  // 0: a new notification
  QString app_icon = QStringLiteral("tidewarden");
  QString summary;        // plain text
  QString body;           // may hold markup where the service reads it: escape what is text
  QStringList actions;    // key, label, key, label ...
  int urgency = 1;        // 0 low, 1 normal, 2 critical (sent as a byte)
  bool resident = false;  // stays after an action was chosen, until closed
  QString desktop_entry = QStringLiteral("tidewarden");
  int expire_timeout = 0;  // milliseconds; 0 never expires
};

// The service as the program sees it: the real one is DesktopNotifications, tests put in others.
class NotificationService : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  // Sends the notification at once and returns a number for it; the answer comes later as
  // Shown or Failed with that number.
  virtual quint64 Notify(const NotificationRequest& request) = 0;
  // Asks the service to take down a notification it showed (by its id).
  virtual void Close(uint id) = 0;

 signals:
  void Shown(quint64 request, uint id);
  // The service is missing, refused or did not answer; the reason in a few words.
  void Failed(quint64 request, const QString& reason);
  // The user chose an action (its key) on one of our notifications; "default" is a click on it.
  void ActionInvoked(uint id, const QString& action);
  // One of our notifications went away (reason 1 expired, 2 dismissed, 3 closed on request).
  void Closed(uint id, uint reason);
};

// The service on a D-Bus connection (the session bus unless told otherwise). Its signals are
// obeyed only from the bus name that answered the Notify which gave the id: another program
// sending ActionInvoked for our id changes nothing.
class DesktopNotifications : public NotificationService {
  Q_OBJECT

 public:
  static constexpr const char* kService = "org.freedesktop.Notifications";
  static constexpr const char* kPath = "/org/freedesktop/Notifications";

  explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);

  quint64 Notify(const NotificationRequest& request) override;
  void Close(uint id) override;

  // How long an answer to Notify is waited for (in the background) before it counts as failed.
  int CallTimeoutMs = 5000;

 private slots:
  void OnActionInvoked(uint id, const QString& action, const QDBusMessage& message);
  void OnNotificationClosed(uint id, uint reason, const QDBusMessage& message);

 private:
  // The signal comes from the bus name that gave us this id.
  bool FromOwnerOf(uint id, const QDBusMessage& message) const;

  QDBusConnection bus_;
  quint64 last_request_ = 0;
  std::map<uint, QString> owners_;  // id of a notification shown -> the unique name that showed it
};

}  // namespace tw
