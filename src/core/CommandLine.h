#pragma once
// The program's command line: what a start asks for, read from its arguments alone. A start
// with no action opens the program; every action is carried out by the running program, or on
// the files when none runs, and the start then ends with the exit status of its reply.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/DateTime.h"

namespace tw {

enum class CommandAction {
  Start,  // no action: the program itself
  List,
  Next,
  Add,
  Remove,
  Enable,
  Disable,
  Run,
  Stop,
  Snooze,
  Help,
  Version,
};

// How a job repeats, as --every gives it: a TimeType and, for counted repeats, the count (the
// editor's checks judge it), for days of the week the mask of days.
struct EveryRule {
  int32_t time_type = 0;
  std::optional<double> count;  // minutes, hours, days, weeks
  int32_t days_mask = 0;        // days of the week: bit 0 Sunday ... bit 6 Saturday
  bool operator==(const EveryRule&) const = default;
};

// A new job from --add.
struct AddRequest {
  std::u16string name;
  DateTime at = 0;
  EveryRule every;
  int32_t media_type = 0;
  std::u16string source;
  bool enabled = true;
};

struct Command {
  CommandAction action = CommandAction::Start;
  bool hidden = false;   // --hidden: start in the tray
  std::u16string name;   // --remove, --enable, --disable, --run
  AddRequest add;        // --add
};

// Bad usage: the message for standard error; the start ends with kUsageExitStatus.
struct UsageError {
  std::u16string message;
};
inline constexpr int kUsageExitStatus = 2;

// Reads the arguments after the program's name (UTF-8; stray bytes become U+FFFD).
std::variant<Command, UsageError> ParseCommandLine(const std::vector<std::string>& args);

// "30m", "2h", "1d", "2w", "weekdays", "weekend", "mon,wed,fri", "once"; nothing for any other
// text.
std::optional<EveryRule> ParseEvery(std::string_view text);
// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS", local time; nothing for any other text or a date
// that does not exist.
std::optional<DateTime> ParseAtTime(std::string_view text);

// Whether the action changes the job table (refused while the editor holds it).
bool ChangesJobs(CommandAction action);

// --help's text and --version's line.
std::u16string UsageText();
std::u16string VersionText();

// What a command answers: the exit status and the texts for standard output and error.
struct CommandReply {
  int status = 0;
  std::u16string out;
  std::u16string err;
};

}  // namespace tw
