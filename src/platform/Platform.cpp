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
