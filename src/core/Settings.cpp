/*
 * Reads and writes single ini values and fills the start-up settings, which are globals.
 * LoadSettings has to run before the globals or IniPath are used; a later change to a global is
 * not written back here. Reads share one function that shortens and cleans the value, and writes
 * share one that reports its result. A file that cannot be read leaves one pending problem, handed
 * out a single time for the user's message.
 */
#include "Settings.h"

#include <utility>

#include "FileWrite.h"
#include "Ini.h"
#include "Number.h"
#include "Text.h"
#include "core/Translate.h"

namespace tw {

std::string IniPath;
int32_t SavedVolume = 0;
int32_t TimeForm = 0;
int32_t SongLoop = 0;
int32_t StartPlay = 0;
std::u16string FilesPath;
std::u16string HinetUrl;

namespace {
// One more than the longest value kept, which is 127 code units.
constexpr size_t kBufferChars = 128;
// Set or cleared by each LoadSettings and emptied by TakeSettingsFileProblem.
std::optional<SettingsFileProblem> g_problem;
}  // namespace

std::optional<int32_t> ReadSettingInt(std::u16string_view key, const std::string& file) {
  // A fraction is rounded with halves to even, so "2.5" reads as 2.
  return ToInt32(TrimSpaces(ReadIniValue(u"Setting", key, file)));
}

std::u16string ReadIniValue(std::u16string_view section, std::u16string_view key,
                            const std::string& file) {
  std::u16string value = IniRead(file, section, key);
  // The cut comes before the NULs are removed, so they count towards the limit: 130 units with 3
  // NULs among the first 127 end as 124.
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
  // Goes through the text overload, so a failed save is noted in the same way.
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
  // Cleared first, so that a good reload drops a problem nobody has taken yet.
  g_problem.reset();
  // The reads above hand back values without a reason for failure, so the reason is asked for
  // separately.
  if (const IniReadProblem reason = FindIniReadProblem(IniPath); reason != IniReadProblem::None) {
    g_problem = SettingsFileProblem{IniPath, reason};
    // Its saves fail too (IniWrite leaves a file it cannot read alone); this message says so.
    MarkSaveProblemTold(SavedFile::Settings);
  }
}

std::optional<SettingsFileProblem> TakeSettingsFileProblem() {
  return std::exchange(g_problem, std::nullopt);
}

std::u16string SettingsFileProblemText(const SettingsFileProblem& problem) {
  std::u16string reason;
  switch (problem.reason) {
    case IniReadProblem::NotAFile:
      reason = TW_TR("tw::Settings", "它不是一般的檔案（而是具名管道、裝置或資料夾）");
      break;
    case IniReadProblem::NoPermission:
      reason = TW_TR("tw::Settings", "沒有讀取這個檔案的權限");
      break;
    case IniReadProblem::TooLarge:
      reason = TW_TR("tw::Settings", "檔案太大，超過 16 MB 的上限");
      break;
    // Takes IniReadProblem::Other and whichever reason has no text of its own above.
    default:
      reason = TW_TR("tw::Settings", "讀取檔案時發生錯誤");
      break;
  }
  // Arg fills both markers in one pass, so a path that contains "%2" is shown unchanged.
  return Arg(TW_TR("tw::Settings", "無法讀取設定檔 Setting.ini：\n%1\n\n%2。\n\n"
                                   "程式會以預設的設定執行；在這個檔案能夠讀取之前，設定的變更不會儲存。"),
             {Utf8ToUtf16(problem.path), reason});
}

}  // namespace tw
