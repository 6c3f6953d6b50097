/*
 * Carries out parsed commands and hands back an exit status with output and error texts. With no
 * running program, the command works on the job table read from its file; inside one, a JobControl
 * acts on the main window through its hooks. Work that must not overlap a pass goes through one
 * queue: WhenFree appends, RunWaiting takes from the front while Busy is false, and the retry_
 * timer tries again otherwise. Requests from a second start go that way too, from ServeChannel to
 * Answer.
 */
#include "app/RunningControl.h"

#include <QSocketNotifier>
#include <cstdio>
#include <filesystem>

#include "core/Jobs.h"
#include "core/Text.h"
#include "core/Translate.h"
#include "main/FrmMain.h"
#include "platform/Platform.h"

namespace tw {

namespace {

bool PathExists(const std::u16string& path) { return FileExists(Utf16ToUtf8(path)); }

void Write(std::FILE* to, const std::u16string& text) {
  // Flushed at once, so that output and error text keep their order when both streams go to the
  // same terminal.
  const std::string bytes = Utf16ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), to);
  std::fflush(to);
}

}  // namespace

int PrintReply(const CommandReply& reply) {
  Write(stdout, reply.out);
  Write(stderr, reply.err);
  return reply.status;
}

CommandReply ReplyOf(const ChannelAnswer& answer) {
  return {answer.status, Utf8ToUtf16(answer.out), Utf8ToUtf16(answer.err)};
}

void MakeMusicPathAbsolute(std::vector<std::string>& args, Command& command) {
  if (command.action != CommandAction::Add || command.add.media_type != kMediaMusic) return;
  const std::string path = Utf16ToUtf8(command.add.source);
  std::error_code ec;
  if (path.empty() || path.front() == '/') return;
  // Resolved against the current folder, so this has to run before the process changes it. In
  // /srv/m, "--music=a.mp3" becomes "--music=/srv/m/a.mp3". Both spellings of the option are
  // rewritten below, because the arguments may be parsed again by another process.
  const std::string absolute = std::filesystem::absolute(path, ec).string();
  if (ec) return;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--music" && i + 1 < args.size()) {
      args[i + 1] = absolute;
    } else if (args[i].rfind("--music=", 0) == 0) {
      args[i] = "--music=" + absolute;
    }
  }
  command.add.source = Utf8ToUtf16(absolute);
}

CommandReply RunOnFiles(const Command& command) {
  JobControl::Hooks hooks;
  hooks.file_exists = PathExists;
  JobControl control(hooks);
  // The table as it is in the file, written back only by a change that was made: a refused one
  // leaves the file as it was. A file that cannot be read is never written over from here.
  ReadJobs([] { return Now(); });
  if (LastTextReadResult() == TextReadResult::Unreadable) {
    return {1, {}, Arg(TW_TR("tw::RunningControl", "無法讀取排程檔案 %1，未做任何變更。"), {Utf8ToUtf16(JobListPath)}) + u"\n"};
  }
  return control.Do(command);
}

RunningControl::RunningControl(FrmMain& window, QObject* parent)
    : QObject(parent),
      window_(window),
      control_([this] {
        // Built by a lambda called on the spot. The hooks reach window_ through this, which works
        // because window_ is declared before control_.
        JobControl::Hooks hooks;
        hooks.file_exists = PathExists;
        hooks.editor_open = [this] { return window_.Editing(); };
        hooks.changed = [this] {
          window_.JobsChangedElsewhere();
          emit JobsChanged();
        };
        hooks.run = [this](size_t index) { window_.RunJobAt(index); };
        hooks.stop = [this] { window_.Alarm().StopAlarm(); };
        hooks.snooze = [this] {
          if (!window_.Alarm().Sounding()) return false;
          window_.Alarm().SnoozeAlarm();
          return true;
        };
        return hooks;
      }()) {
  retry_.setInterval(50);
  connect(&retry_, &QTimer::timeout, this, &RunningControl::RunWaiting);
}

// answering_ also covers work that lets the event loop run: a timer tick in the middle of it finds
// Busy true and starts nothing.
bool RunningControl::Busy() const { return answering_ || window_.JobsBusy(); }

void RunningControl::WhenFree(std::function<void()> work) {
  waiting_.push_back(std::move(work));
  RunWaiting();
}

void RunningControl::RunWaiting() {
  while (!waiting_.empty() && !Busy()) {
    // After a shutdown the waiting work is dropped without being run.
    if (window_.IsShutDown()) {
      waiting_.clear();
      break;
    }
    // Taken off the queue before it runs, so work that calls WhenFree itself only appends; this
    // loop reaches the new entry once answering_ is false again.
    const std::function<void()> work = std::move(waiting_.front());
    waiting_.pop_front();
    answering_ = true;
    work();
    answering_ = false;
  }
  if (waiting_.empty()) retry_.stop();
  else if (!retry_.isActive()) retry_.start();
}

void RunningControl::ServeChannel(InstanceChannel& channel, QSocketNotifier& notifier,
                                  std::function<void()> show) {
  // Until the waiting connections are served, their readiness is no news.
  notifier.setEnabled(false);
  // This may run later from the timer and holds channel and notifier by reference, so both must
  // outlive the wait.
  WhenFree([this, &channel, &notifier, show = std::move(show)] {
    const int shows = channel.TakeRequests([this](const std::vector<std::string>& args) {
      const CommandReply reply = Answer(args);
      return ChannelAnswer{reply.status, Utf16ToUtf8(reply.out), Utf16ToUtf8(reply.err)};
    });
    notifier.setEnabled(true);
    if (shows > 0 && !window_.IsShutDown()) show();
  });
}

// Does not wait for a free moment itself; ServeChannel calls it from inside WhenFree.
CommandReply RunningControl::Answer(const std::vector<std::string>& args) {
  const auto parsed = ParseCommandLine(args);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    return {kUsageExitStatus, {}, usage->message + u"\n"};
  }
  const Command& command = std::get<Command>(parsed);
  switch (command.action) {
    case CommandAction::Help:
      return {0, UsageText(), {}};
    case CommandAction::Version:
      return {0, VersionText(), {}};
    default:
      return control_.Do(command);
  }
}

}  // namespace tw
