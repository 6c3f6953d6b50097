#include "Settings.h"

#include "FileWrite.h"
#include "Ini.h"
#include "Number.h"
#include "Text.h"

namespace tw {

std::string IniPath;
int32_t SavedVolume = 0;
int32_t TimeForm = 0;
int32_t SongLoop = 0;
int32_t StartPlay = 0;
std::u16string FilesPath;
std::u16string HinetUrl;

namespace {
constexpr size_t kBufferChars = 128;
}

std::u16string ReadIniValue(std::u16string_view section, std::u16string_view key,
                            const std::string& file) {
  std::u16string value = IniRead(file, section, key);
  if (value.size() > kBufferChars - 1) value.resize(kBufferChars - 1);
  std::erase(value, u'\0');
  return value;
}

void WriteIniValue(std::u16string_view section, std::u16string_view key,
                   std::u16string_view value, const std::string& file) {
  NoteSaveResult(SavedFile::Settings, IniWrite(file, section, key, value));
}

void WriteIniValue(std::u16string_view section, std::u16string_view key, int64_t value,
                   const std::string& file) {
  WriteIniValue(section, key, ToU16(std::to_string(value)), file);
}

void LoadSettings(const std::string& app_folder) {
  IniPath = app_folder + "/Setting.ini";
  SavedVolume = SettingToInt32(ReadIniValue(u"Setting", u"SavedVolume", IniPath));
  TimeForm = SettingToInt32(ReadIniValue(u"Setting", u"TimeForm", IniPath));
  SongLoop = SettingToInt32(ReadIniValue(u"Setting", u"SongLoop", IniPath));
  StartPlay = SettingToInt32(ReadIniValue(u"Setting", u"StartPlay", IniPath));
  FilesPath = ReadIniValue(u"Setting", u"FilesPath", IniPath);
  HinetUrl = ReadIniValue(u"Setting", u"HinetUrl", IniPath);
}

}  // namespace tw
