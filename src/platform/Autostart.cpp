#include "platform/Autostart.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/Platform.h"
#include "core/Text.h"

namespace tw {

namespace {

// True when the bytes are well-formed UTF-8 without control characters (C0, DEL, C1).
bool PrintableUtf8(const std::string& s) {
  if (!IsValidUtf8(s)) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) return false;
  }
  return true;
}

// Writes the text to the path through a temporary file in the same folder, so that the entry
// is either the old one or the whole new one.
bool WriteWhole(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string AutostartEntryPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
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
    const std::string home = DesktopExecArgument("TIDEWARDEN_HOME=" + app_folder);
    if (home.empty()) return {};
    exec = "env " + home + " ";
  }
  exec += program + " --hidden";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.4\n"
         "Name=Tidewarden\n"
         "Name[zh_TW]=Tidewarden 定時排程\n"
         "Comment=Scheduled radio, music, programs and reminder notes\n"
         "Comment[zh_TW]=定時播放網路廣播與音樂、執行程式、彈出提醒便條\n"
         "Exec=" + exec + "\n"
         "Icon=tidewarden\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool SetAutostart(bool on) {
  const std::string path = AutostartEntryPath();
  if (path.empty()) return false;
  std::error_code ec;
  if (!on) {
    std::filesystem::remove(path, ec);
    return !ec;
  }
  const char* home = std::getenv("TIDEWARDEN_HOME");
  const std::string folder = home != nullptr && *home != '\0' ? AppFolder() : std::string();
  const std::string text = AutostartEntryText(ExecutablePath(), folder);
  if (text.empty()) return false;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) return false;
  return WriteWhole(path, text);
}

bool AutostartEnabled() {
  const std::string path = AutostartEntryPath();
  return !path.empty() && FileExists(path);
}

}  // namespace tw
