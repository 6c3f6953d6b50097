#include "Platform.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/FileWrite.h"
#include "core/Ini.h"

namespace tw {

namespace {
constexpr size_t kMaxShippedSettingsBytes = 1 << 20;
}  // namespace

std::string ExecutablePath() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

namespace {

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string ChooseAppFolder(const AppFolderFacts& facts) {
  namespace fs = std::filesystem;
  if (!facts.tidewarden_home.empty()) {
    // Made absolute now: start-up changes into this folder and then opens files by paths
    // built from it.
    fs::path home(facts.tidewarden_home);
    if (home.is_relative() && !facts.current_folder.empty()) home = fs::path(facts.current_folder) / home;
    return WithoutTrailingSlash(home.lexically_normal().string());
  }
  if (facts.exe_folder_has_files || (facts.exe_folder_writable && !facts.installed)) {
    return WithoutTrailingSlash(facts.exe_folder);
  }
  std::string config;
  if (!facts.xdg_config_home.empty() && facts.xdg_config_home[0] == '/') {
    config = facts.xdg_config_home;
  } else if (!facts.home.empty() && facts.home[0] == '/') {
    config = facts.home + "/.config";
  } else {
    return WithoutTrailingSlash(facts.exe_folder);
  }
  return WithoutTrailingSlash((fs::path(config) / "tidewarden").lexically_normal().string());
}

AppFolderFacts ReadAppFolderFacts() {
  namespace fs = std::filesystem;
  AppFolderFacts facts;
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
  };
  facts.tidewarden_home = env("TIDEWARDEN_HOME");
  std::error_code ec;
  facts.current_folder = fs::current_path(ec).string();
  const fs::path exe_folder = fs::path(ExecutablePath()).parent_path();
  facts.exe_folder = exe_folder.string();
  facts.exe_folder_writable = !facts.exe_folder.empty() && ::access(facts.exe_folder.c_str(), W_OK | X_OK) == 0;
  facts.exe_folder_has_files =
      FileExists((exe_folder / "Setting.ini").string()) || FileExists((exe_folder / "JobList.dbs").string());
  facts.installed = exe_folder.filename() == "bin" &&
                    FileExists((exe_folder.parent_path() / "share/tidewarden/Setting.ini").string());
  facts.xdg_config_home = env("XDG_CONFIG_HOME");
  facts.home = env("HOME");
  if (facts.home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) facts.home = pw->pw_dir;
  }
  return facts;
}

std::string AppFolder() { return ChooseAppFolder(ReadAppFolderFacts()); }

std::string ShippedSettingsPath() {
  const std::filesystem::path exe_folder = std::filesystem::path(ExecutablePath()).parent_path();
  for (const auto& candidate : {exe_folder.parent_path() / "share/tidewarden/Setting.ini", exe_folder / "Setting.ini"}) {
    if (FileExists(candidate.string())) return candidate.string();
  }
  return {};
}

bool MakePrivateFolders(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (folder.empty()) return false;
  if (fs::is_directory(folder, ec)) return true;
  fs::path at;
  for (const fs::path& part : fs::path(folder).lexically_normal()) {
    if (part.empty()) continue;  // a trailing slash
    at /= part;
    if (::mkdir(at.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // The umask may have taken bits away; the folder is opened without following a link, so
    // that nothing put in its place meanwhile has its mode changed.
    const int fd = ::open(at.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      [[maybe_unused]] const int changed = ::fchmod(fd, 0700);
      ::close(fd);
    }
  }
  return fs::is_directory(folder, ec);
}

bool PrepareAppFolder(const std::string& folder, const std::string& shipped_settings) {
  if (!MakePrivateFolders(folder)) return false;
  const std::string ini = folder + "/Setting.ini";
  if (!FileExists(ini) && !shipped_settings.empty()) {
    // Written as every save is, so that a cut copy never stands as the settings.
    std::string bytes;
    if (!ReadWholeFile(shipped_settings, bytes, kMaxShippedSettingsBytes) ||
        !WriteFileReplacing(ini, bytes)) {
      return false;
    }
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  return !FileExists(ini) || ::access(ini.c_str(), W_OK) == 0;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

SingleInstanceLock::~SingleInstanceLock() { Release(); }

std::string SingleInstanceLock::LockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime != nullptr && *runtime == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
    return std::string(runtime) + "/Tidewarden.lock";
  }
  // Without a runtime folder, the user's own cache folder: a lock in a folder that every user
  // can write could be taken by another user, and the program would never start.
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') {
    const std::string cache = std::string(home) + "/.cache";
    ::mkdir(cache.c_str(), 0700);
    if (::stat(cache.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) {
      return cache + "/Tidewarden-" + std::to_string(::getuid()) + ".lock";
    }
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
  return folder + "/Tidewarden-" + std::to_string(::getuid()) + ".lock";
}

namespace {

// 1: locked; 0: another process holds it; -1: it cannot be locked at all.
int LockExclusive(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 1;
  return errno == EWOULDBLOCK ? 0 : -1;
}

// The lock on the program's folder: the fd that holds it, -2 when another process holds it, -1
// when it cannot be taken.
int LockFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    const int locked = LockExclusive(fd);
    if (locked == 1) return fd;
    ::close(fd);
    if (locked == 0) return -2;
  }
  // A folder that can be written but not opened, or a file system that locks no folders: a
  // lock file inside. Every copy that can write the folder can make and lock this file.
  const std::string file = folder + "/Tidewarden.lock";
  fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  const int locked = LockExclusive(fd);
  if (locked == 1) return fd;
  ::close(fd);
  return locked == 0 ? -2 : -1;
}

}  // namespace

bool SingleInstanceLock::TryAcquire(const std::string& folder) {
  if (!AcquireUserLock()) return false;
  if (folder.empty() || folder_fd_ >= 0) return true;
  const int fd = LockFolder(folder);
  if (fd == -2) {
    Release();
    return false;
  }
  folder_fd_ = fd;
  return true;
}

bool SingleInstanceLock::AcquireUserLock() {
  if (fd_ >= 0) return true;
  const std::string path = LockPath();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A lock file that cannot be opened (left by another user, a folder in its place) says
  // nothing about another instance: the program starts without the lock rather than not at all.
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return !taken;
  }
  fd_ = fd;
  return true;
}

void SingleInstanceLock::Release() {
  for (int* fd : {&folder_fd_, &fd_}) {
    if (*fd < 0) continue;
    ::flock(*fd, LOCK_UN);
    ::close(*fd);
    *fd = -1;
  }
}

}  // namespace tw
