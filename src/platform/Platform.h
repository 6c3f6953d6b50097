#pragma once
// Services of the operating system that the program relies on.
#include <string>

namespace tw {

// What decides the application folder, read from the environment and the file system.
struct AppFolderFacts {
  std::string tidewarden_home;       // $TIDEWARDEN_HOME; empty when unset
  std::string current_folder;        // makes a relative TIDEWARDEN_HOME absolute
  std::string exe_folder;            // the folder of the executable
  bool exe_folder_writable = false;
  bool exe_folder_has_files = false;  // Setting.ini or JobList.dbs is there
  bool installed = false;            // <prefix>/bin beside <prefix>/share/tidewarden/Setting.ini
  std::string xdg_config_home;       // $XDG_CONFIG_HOME; used only when absolute
  std::string home;                  // $HOME, else the user's home from the password file
};

// The application folder, as an absolute path without a trailing slash: TIDEWARDEN_HOME when
// set; else the executable's folder when it already holds the program's files, or when it is
// writable and not an installed bin folder (portable use); else $XDG_CONFIG_HOME/tidewarden
// (~/.config/tidewarden).
std::string ChooseAppFolder(const AppFolderFacts& facts);
AppFolderFacts ReadAppFolderFacts();
// ChooseAppFolder for this process. Setting.ini and JobList.dbs live there.
std::string AppFolder();

// Creates the folder and the parents it lacks, each new one 0700 (its user's alone) whatever
// the umask; folders that are there already keep their mode. True when the folder exists
// afterwards.
bool MakePrivateFolders(const std::string& folder);

// The Setting.ini the program ships with: <exe folder>/../share/tidewarden/Setting.ini, else
// the one beside the executable; empty when there is none.
std::string ShippedSettingsPath();
// Makes the folder ready for use: created when missing (with its parents, by
// MakePrivateFolders) and given a copy of the shipped settings, 0600, when it has no
// Setting.ini. False when the folder cannot be created or
// written, or its Setting.ini cannot be written; the program then runs without saving.
bool PrepareAppFolder(const std::string& folder, const std::string& shipped_settings);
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
