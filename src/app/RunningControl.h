#pragma once
// The commands of the command line and the D-Bus interface as the program carries them out:
// in the running program (RunningControl), or on the files when no program runs (RunOnFiles).
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "editor/JobControl.h"
#include "platform/InstanceChannel.h"

class QSocketNotifier;

namespace tw {

class FrmMain;

// Writes the reply's texts to standard output and error; returns its exit status.
int PrintReply(const CommandReply& reply);
CommandReply ReplyOf(const ChannelAnswer& answer);

// A music file given by a relative path means one in the folder the command was given in; the
// program works in its own folder, so the path in the arguments (and the command) is made
// absolute first.
void MakeMusicPathAbsolute(std::vector<std::string>& args, Command& command);

// No program runs and this process holds the folder lock: the command on JobList.dbs. The file
// is written only when a change was made (the whole table, its passed runs moved on as a load
// moves them); a look (list, next) or a refused change leaves it as it is, and one that cannot be
// read is refused.
CommandReply RunOnFiles(const Command& command);

class RunningControl : public QObject {
  Q_OBJECT

 public:
  explicit RunningControl(FrmMain& window, QObject* parent = nullptr);

  JobControl& Control() { return control_; }

  // Runs the work now, or as soon as no scheduler pass or job run is under way and no other
  // request is being answered: a request never changes the table under a pass.
  void WhenFree(std::function<void()> work);

  // Answers the connections waiting on the channel; `show` is called when one asked to see the
  // main window.
  void ServeChannel(InstanceChannel& channel, QSocketNotifier& notifier, std::function<void()> show);

  // The reply to a command line handed over by a second start.
  CommandReply Answer(const std::vector<std::string>& args);

 signals:
  // The job table was changed by a command.
  void JobsChanged();

 private:
  bool Busy() const;
  void RunWaiting();

  FrmMain& window_;
  JobControl control_;
  bool answering_ = false;
  std::deque<std::function<void()>> waiting_;
  QTimer retry_;
};

}  // namespace tw
