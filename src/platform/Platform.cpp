#include "Platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace tw {

std::string ExecutablePath() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

std::string AppFolder() {
  if (const char* home = std::getenv("TIDEWARDEN_HOME"); home != nullptr && *home != '\0') {
    // Made absolute now: start-up changes into this folder and then opens files by paths
    // built from it.
    std::error_code ec;
    std::string folder = std::filesystem::absolute(home, ec).lexically_normal().string();
    if (ec) folder = home;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  return std::filesystem::path(ExecutablePath()).parent_path().string();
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

bool SingleInstanceLock::TryAcquire() {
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
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace tw
