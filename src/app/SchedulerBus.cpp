/*
 * Offers the job commands on D-Bus. A slot does not answer by its return value: it gives Serve a
 * function, which Serve queues through RunningControl::WhenFree, and the reply message that
 * function builds is sent when it runs, at once or after the current pass. The empty values the
 * slots return only satisfy their signatures. Command results become replies or named errors in
 * ReplyTo, and changes to the table are passed on as the JobsChanged signal.
 */
#include "app/SchedulerBus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusMetaType>

#include "app/RunningControl.h"
#include "main/Mpris.h"
#include "core/Text.h"
#include "ui/QtText.h"

namespace tw {

namespace {

const QString kRefused = QStringLiteral("io.github.tidewarden.Error.Refused");

// A reply's text without its last line break.
QString Text(const std::u16string& s) {
  // The loop takes off all trailing line breaks, so "a\n\n" gives "a".
  QString text = Q(s);
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

JobEntry EntryOf(const JobListing& job) {
  return {Q(job.name), Q(job.kind), QString::fromStdString(job.next_run), Q(job.repeat), job.enabled};
}

}  // namespace

// The order of the fields here is the layout of the structure on the bus. The reading operator
// below must keep the same order, and a change breaks existing callers.
QDBusArgument& operator<<(QDBusArgument& arg, const JobEntry& entry) {
  arg.beginStructure();
  arg << entry.name << entry.kind << entry.next_run << entry.repeat << entry.enabled;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, JobEntry& entry) {
  arg.beginStructure();
  arg >> entry.name >> entry.kind >> entry.next_run >> entry.repeat >> entry.enabled;
  arg.endStructure();
  return arg;
}

SchedulerBus::SchedulerBus(RunningControl& control, QObject* parent) : QObject(parent), control_(control) {
  // Qt can marshal the entry and its list inside a QVariant only once both types are registered,
  // so this comes before any List or Next call can be answered.
  qDBusRegisterMetaType<JobEntry>();
  qDBusRegisterMetaType<QList<JobEntry>>();
  connect(&control_, &RunningControl::JobsChanged, this, &SchedulerBus::JobsChanged);
}

bool SchedulerBus::Register(QDBusConnection bus) {
  if (!bus.isConnected()) return false;
  // The object is exported before the name is claimed, so a caller that sees the service name
  // already finds the object. If the name cannot be had, the object is withdrawn again and nothing
  // stays half registered.
  if (!bus.registerObject(QString::fromLatin1(kPath), this,
                          QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals)) {
    return false;
  }
  if (!bus.registerService(QString::fromLatin1(kService))) {
    bus.unregisterObject(QString::fromLatin1(kPath));
    return false;
  }
  return true;
}

// Status 0 returns the output text, the usage status becomes the standard InvalidArgs error, and
// any other status becomes kRefused with the error text.
QDBusMessage SchedulerBus::ReplyTo(const QDBusMessage& call, const CommandReply& reply) {
  if (reply.status == 0) return call.createReply(Text(reply.out));
  if (reply.status == kUsageExitStatus) return call.createErrorReply(QDBusError::InvalidArgs, Text(reply.err));
  return call.createErrorReply(kRefused, Text(reply.err));
}

void SchedulerBus::Serve(std::function<QDBusMessage(const QDBusMessage& call, JobControl& control)> answer) {
  if (!AllowCaller(*this)) return;
  // The message and connection of a call can be asked for only while its slot runs, so copies are
  // kept for the later answer.
  const QDBusMessage call = message();
  QDBusConnection bus = connection();
  // Without this Qt would send the slot's empty return value as the reply as soon as the slot
  // ends.
  setDelayedReply(true);
  control_.WhenFree([this, call, bus, answer = std::move(answer)]() mutable {
    bus.send(answer(call, control_.Control()));
  });
}

QList<JobEntry> SchedulerBus::List() {
  Serve([](const QDBusMessage& call, JobControl& control) {
    QList<JobEntry> entries;
    for (const JobListing& job : control.List()) entries.append(EntryOf(job));
    return call.createReply(QVariant::fromValue(entries));
  });
  return {};
}

JobEntry SchedulerBus::Next() {
  Serve([](const QDBusMessage& call, JobControl& control) {
    const auto next = control.Next();
    // An entry has no way to say "none", so having no next job is answered with an error.
    if (!next) return call.createErrorReply(kRefused, QCoreApplication::translate("tw::JobControl", "沒有已啟用的排程。"));
    return call.createReply(QVariant::fromValue(EntryOf(*next)));
  });
  return {};
}

QString SchedulerBus::Add(const QString& name, const QString& at, const QString& every, const QString& kind,
                          const QString& source, bool enabled) {
  // Read as the command line reads them, with its messages.
  std::vector<std::string> args = {"--add", name.toStdString(), "--at", at.toStdString(),
                                   "--every", every.toStdString(), "--" + kind.toStdString(),
                                   source.toStdString()};
  if (!enabled) args.push_back("--off");
  // The kind is turned into an option name, "music" into "--music", so it is checked against the
  // four kinds first; otherwise "off" would be read as the option "--off".
  const bool known_kind = QStringList{QStringLiteral("radio"), QStringLiteral("music"), QStringLiteral("app"),
                                      QStringLiteral("note")}
                              .contains(kind);
  Serve([args, known_kind, kind](const QDBusMessage& call, JobControl& control) {
    if (!known_kind) {
      return call.createErrorReply(QDBusError::InvalidArgs,
                                   QCoreApplication::translate("tw::SchedulerBus", "來源類型錯誤：「%1」，應為 radio、music、app 或 note。").arg(kind));
    }
    const auto parsed = ParseCommandLine(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
      return call.createErrorReply(QDBusError::InvalidArgs, Text(usage->message));
    }
    // The arguments begin with --add, so a successful parse holds the job to add in its add
    // member.
    return ReplyTo(call, control.Add(std::get<Command>(parsed).add));
  });
  return {};
}

QString SchedulerBus::Remove(const QString& name) {
  // The name is captured by value, since the caller's reference may be gone when the queued
  // function runs.
  Serve([name](const QDBusMessage& call, JobControl& control) {
    return ReplyTo(call, control.Remove(name.toStdU16String()));
  });
  return {};
}

QString SchedulerBus::SetEnabled(const QString& name, bool enabled) {
  Serve([name, enabled](const QDBusMessage& call, JobControl& control) {
    return ReplyTo(call, control.SetEnabled(name.toStdU16String(), enabled));
  });
  return {};
}

QString SchedulerBus::Run(const QString& name) {
  Serve([name](const QDBusMessage& call, JobControl& control) {
    return ReplyTo(call, control.Run(name.toStdU16String()));
  });
  return {};
}

void SchedulerBus::Stop() {
  Serve([](const QDBusMessage& call, JobControl& control) {
    const CommandReply reply = control.Stop();
    // The slot returns nothing, so success is an empty reply; ReplyTo would attach the output text
    // as a value the method does not declare. Failures carry their text as usual.
    return reply.status == 0 ? call.createReply() : ReplyTo(call, reply);
  });
}

void SchedulerBus::Snooze() {
  Serve([](const QDBusMessage& call, JobControl& control) {
    const CommandReply reply = control.Snooze();
    return reply.status == 0 ? call.createReply() : ReplyTo(call, reply);
  });
}

}  // namespace tw
