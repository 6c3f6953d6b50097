#pragma once
// Setting.ini beside the program, and the settings read at start-up.
#include <cstdint>
#include <optional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Ini.h"

namespace tw {

// Full path of Setting.ini; set once at start-up.
extern std::string IniPath;

extern int32_t SavedVolume;
extern int32_t TimeForm;
extern int32_t SongLoop;
extern int32_t StartPlay;
extern std::u16string FilesPath;
extern std::u16string HinetUrl;

// The value of one key, NUL characters removed, at most 127 characters; empty when the file,
// section or key is missing.
std::u16string ReadIniValue(std::u16string_view section, std::u16string_view key,
                            const std::string& file);
// A whole number of section "Setting" (spaces around it allowed); nothing when the key is
// missing, empty or not a number, so that the caller's default applies.
std::optional<int32_t> ReadSettingInt(std::u16string_view key, const std::string& file);
// Writes one value. Callers go on whatever the result; a failure is told to the user once
// (SavedFile::Settings in core/FileWrite.h).
void WriteIniValue(std::u16string_view section, std::u16string_view key,
                   std::u16string_view value, const std::string& file);
void WriteIniValue(std::u16string_view section, std::u16string_view key, int64_t value,
                   const std::string& file);

// Sets IniPath for the folder and reads the start-up settings in their order. A Setting.ini
// that is there but cannot be read is noted for TakeSettingsFileProblem; the program then runs
// on the defaults, and the failures of its saves there count as told by that message.
void LoadSettings(const std::string& app_folder);

// A Setting.ini found unreadable by LoadSettings, for the user's message.
struct SettingsFileProblem {
  std::string path;
  IniReadProblem reason = IniReadProblem::Other;
};
// The problem found by the last load, once: a second call returns nothing.
std::optional<SettingsFileProblem> TakeSettingsFileProblem();
// The user's message for it, in Traditional Chinese.
std::u16string SettingsFileProblemText(const SettingsFileProblem& problem);

}  // namespace tw
