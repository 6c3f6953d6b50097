/*
 * Switches starting at login on or off by writing or deleting one desktop entry, and words a
 * failure for the user. SetAutostart takes the path from AutostartEntryPath and the text from
 * AutostartEntryText, which passes each path through DesktopExecArgument, and touches the disk
 * only once the text is complete. Between these helpers an empty string means failure, so callers
 * test for it before going on. Nothing is kept between calls; the environment is read afresh.
 */
#include "platform/Autostart.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/FileWrite.h"
#include "core/Text.h"
#include "core/Translate.h"
#include "platform/Platform.h"

namespace tw {

namespace {

// True when the bytes are well-formed UTF-8 without control characters (C0, DEL, C1).
bool PrintableUtf8(const std::string& s) {
  if (!IsValidUtf8(s)) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return false;
    // U+0080 to U+009F are encoded as C2 80 to C2 9F, so the second byte decides: C2 85 is
    // refused, C2 A9 passes.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) return false;
  }
  return true;
}

}  // namespace

std::string AutostartEntryPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  // A relative value is passed over like an unset one; an empty one fails the same test, since its
  // first character is the terminating NUL.
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.config";
  } else {
    return {};
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/autostart/RunTidewarden.desktop";
}

std::string DesktopExecArgument(const std::string& arg) {
  if (arg.empty() || !PrintableUtf8(arg)) return {};
  // Inside double quotes a backslash escapes ", `, $ and \; a literal % is %%. The whole line
  // is then a string value, whose own escape doubles every backslash once more.
  std::string quoted = "\"";
  for (const char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // A path holding a$b leaves the first loop as "a\$b" and this one as "a\\$b"; a single backslash
  // ends up as four.
  std::string value;
  for (const char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

std::string AutostartEntryText(const std::string& executable, const std::string& app_folder) {
  const std::string program = DesktopExecArgument(executable);
  if (program.empty()) return {};
  std::string exec;
  if (!app_folder.empty()) {
    // Name and value are quoted together as one argument, so a folder with a space in it still
    // reaches env as a single assignment.
    const std::string home = DesktopExecArgument("TIDEWARDEN_HOME=" + app_folder);
    if (home.empty()) return {};
    exec = "env " + home + " ";
  }
  exec += program + " --hidden";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.4\n"
         "Name=Tidewarden\n"
         "Name[zh_CN]=Tidewarden 定时计划\n"
         "Name[zh_TW]=Tidewarden 定時排程\n"
         "Comment=Scheduled radio, music, programs and reminder notes\n"
         "Comment[zh_CN]=定时播放网络广播与音乐、运行程序、弹出提醒便条\n"
         "Comment[zh_TW]=定時播放網路廣播與音樂、執行程式、彈出提醒便條\n"
         "Exec=" + exec + "\n"
         "Icon=tidewarden\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

AutostartResult SetAutostart(bool on) {
  const std::string path = AutostartEntryPath();
  if (path.empty()) return {AutostartProblem::NoConfigFolder, {}, 0};
  if (!on) {
    std::error_code ec;
    // Removing an entry that is not there sets no error, so switching off twice succeeds.
    std::filesystem::remove(path, ec);
    if (ec) return {AutostartProblem::RemoveFailed, path, ec.value()};
    return {};
  }
  const char* home = std::getenv("TIDEWARDEN_HOME");
  // The variable only decides whether a folder is carried; the path written is the one AppFolder()
  // returns.
  const std::string folder = home != nullptr && *home != '\0' ? AppFolder() : std::string();
  const std::string program = ExecutablePath();
  const std::string text = AutostartEntryText(program, folder);
  if (text.empty()) {
    // Empty text does not say which path was refused, so the program's is tried again by itself;
    // if it passes, the folder's was the one.
    if (DesktopExecArgument(program).empty()) return {AutostartProblem::ProgramPath, program, 0};
    return {AutostartProblem::FolderPath, folder, 0};
  }
  if (!MakePrivateFolders(std::filesystem::path(path).parent_path().string())) {
    return {AutostartProblem::WriteFailed, path, errno};
  }
  if (const SaveResult saved = WriteFileReplacing(path, text); !saved) {
    return {AutostartProblem::WriteFailed, path, saved.errno_value};
  }
  return {};
}

std::u16string AutostartProblemText(const AutostartResult& result) {
  std::u16string shown = Utf8ToUtf16(result.path);
  // Runs after the conversion, where a C1 character is one UTF-16 unit and not the two bytes
  // PrintableUtf8 looks for.
  for (char16_t& c : shown) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = u'\uFFFD';
  }
  switch (result.problem) {
    case AutostartProblem::None:
      return {};
    case AutostartProblem::ProgramPath:
      return Arg(TW_TR("tw::Autostart", "無法設定啟動後自動執行：程式的路徑含有控制字元（例如換行）或不是 UTF-8 的位元組，"
                                        "無法寫進自動啟動項目：\n%1\n\n請把程式放到名稱只有一般文字的資料夾後再試一次。"),
                 {shown});
    case AutostartProblem::FolderPath:
      return Arg(TW_TR("tw::Autostart", "無法設定啟動後自動執行：程式資料夾（TIDEWARDEN_HOME）的路徑含有控制字元（例如換行）"
                                        "或不是 UTF-8 的位元組，無法寫進自動啟動項目：\n%1\n\n"
                                        "請改用名稱只有一般文字的資料夾後再試一次。"),
                 {shown});
    case AutostartProblem::NoConfigFolder:
      return TW_TR("tw::Autostart", "無法設定啟動後自動執行：找不到使用者的設定資料夾（XDG_CONFIG_HOME 與 HOME 都沒有設定）。");
    case AutostartProblem::WriteFailed:
      return Arg(TW_TR("tw::Autostart", "無法寫入自動啟動項目：\n%1\n\n%2。"),
                 {shown, SaveErrorText(SaveErrorFromErrno(result.errno_value))});
    case AutostartProblem::RemoveFailed:
      return Arg(TW_TR("tw::Autostart", "無法刪除自動啟動項目：\n%1\n\n%2。程式在下次登入後仍會自動執行。"),
                 {shown, SaveErrorText(SaveErrorFromErrno(result.errno_value))});
  }
  // Only a value outside the enumeration gets here, since each enumerator returns above.
  return {};
}

bool AutostartEnabled() {
  const std::string path = AutostartEntryPath();
  return !path.empty() && FileExists(path);
}

}  // namespace tw
