#pragma once
// Starting an application job's program. The command line is cut into words as a shell cuts
// them (blanks between words, '...' and "..." quoting, backslash escapes), but no shell runs
// and nothing is expanded: no variables, globs, pipes or redirections. The program is found
// on PATH when its name has no slash. It gets /dev/null as standard input, output and error,
// its own session, and outlives this program.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The words of a command line; empty when a quote is left open or a backslash ends the line.
std::optional<std::vector<std::string>> SplitCommandLine(std::string_view command_line);

// True when the process was started; otherwise `why`, when given, says why not, in the
// user's language ("找不到程式「foo」").
bool RunCommand(std::u16string_view command_line, std::u16string* why = nullptr);
// The same, giving the process id; -1 when nothing was started.
int StartCommand(std::u16string_view command_line, std::u16string* why = nullptr);

// Collects the exit status of started programs that have ended, so that none stays behind as a
// zombie. Waits only for the processes StartCommand started; never blocks. Called on each
// start and from the scheduler's timer.
void ReapFinishedCommands();
// How many started programs have not been collected yet.
size_t UnreapedCommandCount();

}  // namespace tw
