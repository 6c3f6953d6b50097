#pragma once
// A notification service of our own for the tests: org.freedesktop.Notifications exported on a
// connection of its own to a given bus. It records every Notify and CloseNotification, gives
// ids from 1 (the replaced one when asked), and sends ActionInvoked and NotificationClosed
// from its own bus name as a notification server does. It can also refuse every Notify or
// never answer. Used by the main tests (in the test's own process) and, as a program of its
// own, by the end-to-end tests.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace tw::test {

class FakeNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Call {
    QString app_name;
    uint replaces_id = 0;
    QString app_icon, summary, body;
    QStringList actions;
    QVariantMap hints;
    int expire_timeout = -1;
    uint id = 0;  // what the answer gave
  };
  enum class Answer { Ids, Refuse, Never };

  // Connects to the bus at the address under the connection name, exports itself and takes the
  // service's name; false when any of that failed.
  bool Start(const QString& address, const QString& connection_name);
  void Stop();
  QDBusConnection& Bus() { return bus_; }

  Answer answer = Answer::Ids;
  std::vector<Call> notified;
  std::vector<uint> closed;  // CloseNotification, in order
  // Told after each call has been recorded.
  std::function<void()> on_call;

  // As the server does when the user acts: from the service's own connection.
  bool InvokeAction(uint id, const QString& action);
  bool SendClosed(uint id, uint reason);

 public slots:
  uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
              const QString& summary, const QString& body, const QStringList& actions,
              const QVariantMap& hints, int expire_timeout, const QDBusMessage& message);
  void CloseNotification(uint id);
  QStringList GetCapabilities();
  QString GetServerInformation(QString& vendor, QString& version, QString& spec_version);

 private:
  QDBusConnection bus_{QString()};
  QString connection_name_;
  uint last_id_ = 0;
};

// A one-line account of a call, for logs and failure messages.
QString Describe(const FakeNotificationServer::Call& call);

}  // namespace tw::test
