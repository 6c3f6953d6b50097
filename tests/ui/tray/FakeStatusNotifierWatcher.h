#pragma once
// A StatusNotifier watcher with one host, as a panel offers it: register it on a bus connection
// at /StatusNotifierWatcher (slots, signals and properties) and take the name
// org.kde.StatusNotifierWatcher. Its items may be read from another thread.
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <mutex>

namespace tw::test {

class FakeWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)

 public:
  bool IsStatusNotifierHostRegistered() const { return true; }
  int ProtocolVersion() const { return 0; }
  QStringList RegisteredStatusNotifierItems() const;

 public slots:
  // An item may give its object path instead of its service: then the sender is the service.
  void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message);
  void RegisterStatusNotifierHost(const QString&) {}

 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierItemUnregistered(const QString& service);
  void StatusNotifierHostRegistered();
  void StatusNotifierHostUnregistered();

 private:
  mutable std::mutex mutex_;
  QStringList items_;
};

}  // namespace tw::test
