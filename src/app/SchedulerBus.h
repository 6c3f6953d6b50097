#pragma once
// The job table on the session bus: io.github.tidewarden at /io/github/tidewarden, interface
// io.github.tidewarden.Scheduler (dbus/io.github.tidewarden.Scheduler.xml). The same operations
// as the command line, through the same JobControl; a refusal is the error
// io.github.tidewarden.Error.Refused with the message the command line prints, bad arguments
// are org.freedesktop.DBus.Error.InvalidArgs. Only a caller of this user is served.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "core/CommandLine.h"

namespace tw {

class RunningControl;
class JobControl;

// One job as List and Next give it: (name, kind, next run in ISO 8601, repeat text, enabled).
struct JobEntry {
  QString name, kind, next_run, repeat;
  bool enabled = false;
};
QDBusArgument& operator<<(QDBusArgument& arg, const JobEntry& entry);
const QDBusArgument& operator>>(const QDBusArgument& arg, JobEntry& entry);

class SchedulerBus : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.tidewarden.Scheduler")

 public:
  static constexpr const char* kService = "io.github.tidewarden";
  static constexpr const char* kPath = "/io/github/tidewarden";

  SchedulerBus(RunningControl& control, QObject* parent = nullptr);
  // Puts the object and the name on the bus; false when the bus or the name is not to be had
  // (the program then runs without them).
  bool Register(QDBusConnection bus);

 public slots:
  Q_SCRIPTABLE QList<tw::JobEntry> List();
  Q_SCRIPTABLE tw::JobEntry Next();
  // kind: "radio", "music", "app" or "note"; at and every as --at and --every take them.
  Q_SCRIPTABLE QString Add(const QString& name, const QString& at, const QString& every,
                           const QString& kind, const QString& source, bool enabled);
  Q_SCRIPTABLE QString Remove(const QString& name);
  Q_SCRIPTABLE QString SetEnabled(const QString& name, bool enabled);
  Q_SCRIPTABLE QString Run(const QString& name);
  Q_SCRIPTABLE void Stop();
  Q_SCRIPTABLE void Snooze();

 signals:
  Q_SCRIPTABLE void JobsChanged();

 private:
  // Answers the call being handled once the control is free: `answer` makes the reply.
  void Serve(std::function<QDBusMessage(const QDBusMessage& call, JobControl& control)> answer);
  // The reply to a command's reply: its output, or the error.
  static QDBusMessage ReplyTo(const QDBusMessage& call, const CommandReply& reply);

  RunningControl& control_;
};

}  // namespace tw

Q_DECLARE_METATYPE(tw::JobEntry)
