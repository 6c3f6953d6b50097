#pragma once
// Starting with the session: an XDG autostart entry, RunTidewarden.desktop, that starts this
// program hidden in the tray. A failure comes back with its reason, for the user's message.
#include <string>

namespace tw {

// $XDG_CONFIG_HOME/autostart/RunTidewarden.desktop; ~/.config when XDG_CONFIG_HOME is unset or
// not absolute. Empty when neither it nor HOME gives a folder.
std::string AutostartEntryPath();

// One argument of a desktop entry's Exec line, quoted and escaped by the Desktop Entry rules
// (as it stands in the file). Empty when the text cannot be written there: a control
// character (a line break among them) or bytes that are not UTF-8.
std::string DesktopExecArgument(const std::string& arg);

// The whole entry for the executable, with `--hidden`; a non-empty app_folder is carried in as
// TIDEWARDEN_HOME. Empty when a path cannot be written (see DesktopExecArgument).
std::string AutostartEntryText(const std::string& executable, const std::string& app_folder);

// Why the entry is not as the switch asked.
enum class AutostartProblem {
  None,
  ProgramPath,   // the program's path cannot stand in an entry (see DesktopExecArgument)
  FolderPath,    // nor can the application folder's, which the entry carries
  NoConfigFolder,  // neither XDG_CONFIG_HOME nor HOME gives the autostart folder
  WriteFailed,   // the autostart folder or the entry could not be written
  RemoveFailed,  // the entry could not be deleted
};

// How the switch went; tests as true when the entry is as asked.
struct AutostartResult {
  AutostartProblem problem = AutostartProblem::None;
  std::string path;     // the path that cannot stand in the entry, else the entry's own
  int errno_value = 0;  // of a failed write or removal
  explicit operator bool() const { return problem == AutostartProblem::None; }
};

// Writes the entry for the running program (switch on) or deletes it (switch off). The entry
// carries TIDEWARDEN_HOME when it is set; the autostart folder is made 0700 when missing and a
// new entry 0600.
AutostartResult SetAutostart(bool on);
// The user's message for a failed switch, in Traditional Chinese; a path is shown with its
// control characters and stray bytes as U+FFFD.
std::u16string AutostartProblemText(const AutostartResult& result);
// True when the entry exists.
bool AutostartEnabled();

}  // namespace tw
