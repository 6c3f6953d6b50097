#pragma once
// The job table as a terminal, a script or the desktop reach it: list, next, add, remove,
// switch on and off, run, stop and snooze, by the job's name. The command line (in the running
// program or on the files when none runs) and the D-Bus interface both go through here, so that
// each says the same and checks the same. A new job passes the editor's own checks with their
// messages. Whatever the running program must do itself (save, show the change, run a job,
// stop the sound) comes in as a hook; without the run, stop and snooze hooks (no program runs)
// those operations are refused.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/FileWrite.h"
#include "core/Jobs.h"

namespace tw {

// One job as a listing shows it.
struct JobListing {
  std::u16string name;
  std::u16string kind;      // "網路電台" ...
  std::string next_run;     // ISO 8601, local time
  std::u16string repeat;    // "每 30 分鐘執行一次" ...
  bool enabled = false;
};

class JobControl {
 public:
  struct Hooks {
    std::function<DateTime()> clock;
    std::function<bool(const std::u16string&)> file_exists;
    // The editor holds the table: every change is refused.
    std::function<bool()> editor_open;
    // Writes the table after a change (SaveJobs unless given); a failure undoes the change.
    std::function<SaveResult()> save;
    // Told after each change that was saved.
    std::function<void()> changed;
    // Runs the job at that place in the table as the list's run command does.
    std::function<void(size_t index)> run;
    // The alarm's stop and snooze; snooze is false when nothing sounds to be snoozed.
    std::function<void()> stop;
    std::function<bool()> snooze;
  };

  explicit JobControl(Hooks hooks);

  // Carries out a command of the command line (Start, Help and Version are not for here).
  CommandReply Do(const Command& command);

  // The operations, each with what it answers: status 0 and its output, or 1 and the reason.
  std::vector<JobListing> List() const;
  // The enabled job that runs next; nothing when no job is enabled.
  std::optional<JobListing> Next() const;
  CommandReply Add(AddRequest request);
  CommandReply Remove(const std::u16string& name);
  CommandReply SetEnabled(const std::u16string& name, bool enabled);
  CommandReply Run(const std::u16string& name);
  CommandReply Stop();
  CommandReply Snooze();

  // A listing's line: its five fields joined by TAB.
  static std::u16string ListingLine(const JobListing& job);
  // The refusal while the editor holds the table.
  static std::u16string EditorOpenText();

 private:
  // The table's place of the named job, or the refusal: no job by that name, or several.
  struct Found {
    std::optional<size_t> index;
    CommandReply refusal;
  };
  Found Find(const std::u16string& name) const;
  // Refused while the editor is open.
  std::optional<CommandReply> Blocked() const;
  // Saves; on failure puts the table back as it was and says so.
  CommandReply SaveOrUndo(std::vector<ScheduleJob> before, std::u16string done);

  Hooks hooks_;
};

}  // namespace tw
