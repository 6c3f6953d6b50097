#pragma once
// Services of the operating system that the program relies on.
#include <string>

namespace tw {

// The program's folder, as an absolute path: $TIDEWARDEN_HOME when set, else the folder of
// the executable. Setting.ini and JobList.dbs live there.
std::string AppFolder();
// Full path of the running executable.
std::string ExecutablePath();

// True when the path exists (files and folders alike).
bool FileExists(const std::string& path);

// The per-user single-instance lock: held from TryAcquire until Release or the end of the
// process. A second process cannot take it while the first holds it.
class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // Path of the lock file for this user: in $XDG_RUNTIME_DIR, else in the user's ~/.cache,
  // else in the temp folder.
  static std::string LockPath();
  // False only when another process holds the lock. When the lock file cannot be opened or
  // locked for any other reason, this process goes on without it (Held() stays false).
  bool TryAcquire();
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace tw
