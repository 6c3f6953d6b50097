#pragma once
// Starting with the session: an XDG autostart entry, RunTidewarden.desktop, that starts this
// program hidden in the tray. Failures are reported as false and may be ignored.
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

// Writes the entry for the running program (switch on) or deletes it (switch off). The entry
// carries TIDEWARDEN_HOME when it is set. True when the file is as asked afterwards.
bool SetAutostart(bool on);
// True when the entry exists.
bool AutostartEnabled();

}  // namespace tw
