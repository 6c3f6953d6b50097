/*
 * Replaces whole files by way of a temporary beside the target, and turns failed saves into
 * messages for the user. WriteFileReplacing finds the real file, checks it, fills the temporary
 * and renames it; the errno of the step that failed becomes a SaveError. RemoveStraySaveFiles
 * knows leftovers by the same tag and alphabet that made their names. The two halves meet only
 * through the caller, who passes the SaveResult to NoteSaveResult. The notices, the handler and
 * the test write function are globals without a lock.
 */
#include "FileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/Translate.h"

namespace tw {

namespace {

constexpr std::string_view kSaveTag = ".tw-save-";
constexpr size_t kRandomChars = 6;
constexpr char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

SaveWriteFunction g_write_function = nullptr;

// The file a path stands for: a symbolic link is followed to the file it names.
bool ResolveTarget(const std::string& path, std::string& target) {
  target = path;
  struct stat link {};
  // A rename onto a link would replace the link itself, so the link is resolved first. A path that
  // lstat cannot find, such as a new file, passes through unchanged.
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::error_code ec;
    target = std::filesystem::weakly_canonical(path, ec).string();
    if (ec || target.empty()) return false;
  }
  return true;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    // For "/a.ini" the part before the slash is empty, so the root is named outright.
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// The length must fit exactly: for "JobList.dbs" the prefix has 1 + 11 + 9 = 21 characters, so
// only entries of 27 can match.
bool IsSaveFileName(std::string_view entry, std::string_view name) {
  const std::string prefix = "." + std::string(name) + std::string(kSaveTag);
  if (entry.size() != prefix.size() + kRandomChars || entry.substr(0, prefix.size()) != prefix) {
    return false;
  }
  for (const char c : entry.substr(prefix.size())) {
    if (std::string_view(kNameChars).find(c) == std::string_view::npos) return false;
  }
  return true;
}

// Creates the temporary file beside the target; -1 with errno set when it cannot.
int CreateTemporary(const std::string& folder, const std::string& name, std::string& temp) {
  // Only a name already in use leads to another try; any other error of open goes straight back to
  // the caller.
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kRandomChars];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      // Without the kernel's random source the time and the attempt still make names differ.
      for (size_t i = 0; i < kRandomChars; ++i) {
        random[i] = static_cast<unsigned char>((::getpid() * 31 + attempt * 7 + i * 13 +
                                                static_cast<long>(::time(nullptr))) & 0xFF);
      }
    }
    temp = folder + "/." + name + std::string(kSaveTag);
    // The size less one leaves out the closing zero, giving 62 characters: a byte of 200 picks
    // index 14, "O".
    for (const unsigned char r : random) temp += kNameChars[r % (sizeof kNameChars - 1)];
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A write may take only part of the bytes, so the loop goes on from where the last one stopped.
bool WriteAll(int fd, std::string_view bytes, int& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = g_write_function != nullptr
                          ? g_write_function(fd, bytes.data() + done, bytes.size() - done)
                          : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno; it is reported as a full disk instead of being
      // tried forever.
      error = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

SaveError SaveErrorFromErrno(int errno_value) {
  switch (errno_value) {
    case ENOSPC:
    case EDQUOT: return SaveError::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return SaveError::NoPermission;
    case EFBIG: return SaveError::TooLarge;
    default: return SaveError::Other;
  }
}

SaveResult WriteFileReplacing(const std::string& link_or_path, std::string_view bytes) {
  std::string path;
  if (!ResolveTarget(link_or_path, path)) return SaveResult::Failed(SaveError::Other, ELOOP);

  mode_t mode = 0600;  // a new file is its user's alone
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) return SaveResult::Failed(SaveError::Other, EINVAL);
    // A file the user made read-only stays as it is, even where the folder would allow the
    // rename (and even for root, who passes every access() test).
    if ((old.st_mode & 0222) == 0) return SaveResult::Failed(SaveError::NoPermission, EACCES);
    if (::access(path.c_str(), W_OK) != 0) {
      const int error = errno;
      return SaveResult::Failed(SaveErrorFromErrno(error), error);
    }
    // Keeps the permission, set-id and sticky bits and drops the file type.
    mode = old.st_mode & 07777;
  } else if (errno != ENOENT) {
    const int error = errno;
    return SaveResult::Failed(SaveErrorFromErrno(error), error);
  }

  std::string folder, name, temp;
  SplitPath(path, folder, name);
  const int fd = CreateTemporary(folder, name, temp);
  if (fd < 0) {
    const int error = errno;
    return SaveResult::Failed(SaveErrorFromErrno(error), error);
  }
  int error = 0;
  // The mode given to open is cut by the umask; fchmod's is not. From here each step runs only
  // while ok holds, so error keeps the first failure.
  bool ok = ::fchmod(fd, mode) == 0 || (error = errno, false);
  ok = ok && WriteAll(fd, bytes, error);
  // The data must be on the disk before the rename, or a crash could leave the target's name on a
  // file with missing content.
  if (ok && ::fsync(fd) != 0) ok = false, error = errno;
  // The descriptor is closed even after a failure, but its error counts only when nothing failed
  // earlier.
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    return SaveResult::Failed(SaveErrorFromErrno(error), error);
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened for reading does not fail the save, as the new file is already
  // in place.
  if (dir >= 0) {
    // EINVAL means that the file system cannot flush a folder, which is no failed save.
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
    error = errno;
    ::close(dir);
    if (!synced) return SaveResult::Failed(SaveErrorFromErrno(error), error);
  }
  return {};
}

// Must not run during a save of the same path: that save's temporary matches too, and without it
// the rename would fail.
int RemoveStraySaveFiles(const std::string& link_or_path) {
  std::string path, folder, name;
  if (!ResolveTarget(link_or_path, path)) return 0;
  SplitPath(path, folder, name);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsSaveFileName(entry->d_name, name)) continue;
    const std::string stray = folder + "/" + entry->d_name;
    struct stat st {};
    // lstat does not follow links, so a link with a matching name is no plain file and stays.
    if (::lstat(stray.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      continue;
    }
    if (::unlink(stray.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

void SetSaveWriteFunctionForTests(SaveWriteFunction write_function) {
  g_write_function = write_function;
}

std::u16string SaveErrorText(SaveError error) {
  switch (error) {
    case SaveError::DiskFull: return TW_TR("tw::FileWrite", "磁碟空間不足");
    case SaveError::NoPermission: return TW_TR("tw::FileWrite", "沒有寫入這個檔案或資料夾的權限");
    case SaveError::TooLarge: return TW_TR("tw::FileWrite", "檔案太大，超過 4 MB 的上限");
    default: return TW_TR("tw::FileWrite", "寫入檔案時發生錯誤");
  }
}

std::u16string SaveProblemText(SavedFile file, const SaveResult& result) {
  const std::u16string text =
      file == SavedFile::JobTable
          ? TW_TR("tw::FileWrite",
                  "無法儲存排程清單（JobList.dbs）：%1。\n\n排程仍會照常執行；程式會繼續嘗試，之後每次變更都會再儲存一次。")
          : TW_TR("tw::FileWrite", "無法儲存設定（Setting.ini）：%1。\n\n程式會繼續嘗試，之後每次變更設定都會再儲存一次。");
  return Arg(text, {SaveErrorText(result.error)});
}

// For the results failed, failed, saved, failed it returns true, false, false, true.
bool SaveProblemNotice::Note(const SaveResult& result) {
  if (result) {
    told_ = false;
    return false;
  }
  if (told_) return false;
  told_ = true;
  return true;
}

namespace {
// One notice for each file, so a failing job table does not silence a failure of the settings.
SaveProblemNotice g_job_notice;
SaveProblemNotice g_settings_notice;
std::function<void(SavedFile, const std::u16string&)> g_problem_handler;
}  // namespace

void NoteSaveResult(SavedFile file, const SaveResult& result) {
  SaveProblemNotice& notice = file == SavedFile::JobTable ? g_job_notice : g_settings_notice;
  // Note runs first, so a failure counts as told even while no handler is set. The handler runs
  // inside this call, before the saving code goes on.
  if (notice.Note(result) && g_problem_handler) {
    g_problem_handler(file, SaveProblemText(file, result));
  }
}

void SetSaveProblemHandler(std::function<void(SavedFile, const std::u16string&)> handler) {
  g_problem_handler = std::move(handler);
}

void MarkSaveProblemTold(SavedFile file) {
  (file == SavedFile::JobTable ? g_job_notice : g_settings_notice).MarkTold();
}

// The handler stays set; only the told marks are cleared.
void ResetSaveProblemNotices() {
  g_job_notice = {};
  g_settings_notice = {};
}

}  // namespace tw
