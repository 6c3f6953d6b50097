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

// The single-instance lock: held from TryAcquire until Release or the end of the process. It has
// two parts, one per user and one on the program's folder (a flock on the folder itself, which
// adds no file), so that a second copy on the same folder ends whatever its environment.
// A second process cannot take either part while the first holds it.
class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // Path of the lock file for this user: in $XDG_RUNTIME_DIR, else in the user's ~/.cache,
  // else in the temp folder.
  static std::string LockPath();
  // False only when another process holds the per-user lock, or the lock on the folder when a
  // folder is given. When the per-user lock file cannot be opened or locked for any other
  // reason, this process goes on without it (Held() stays false). A folder that cannot be
  // locked itself (no read permission, a file system without flock on folders) is locked
  // through the file "Tidewarden.lock" in it instead; a folder where neither works cannot be
  // written by this process either, and the process goes on without that part.
  bool TryAcquire(const std::string& folder = {});
  void Release();
  bool Held() const { return fd_ >= 0; }
  bool FolderHeld() const { return folder_fd_ >= 0; }

 private:
  bool AcquireUserLock();

  int fd_ = -1;
  int folder_fd_ = -1;
};

}  // namespace tw
