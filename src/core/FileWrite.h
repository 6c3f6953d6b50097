#pragma once
// Replacing a whole file safely, and what a failed save tells the user.
//
// A save writes a new file beside the target under a name of its own (".<name>.tw-save-XXXXXX",
// made with O_CREAT|O_EXCL|O_NOFOLLOW), flushes it to the disk, renames it over the target and
// flushes the folder: a crash or a full disk leaves the old file or the new one, never a cut one.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tw {

enum class SaveError {
  None,
  DiskFull,      // no space left, or over the user's quota
  NoPermission,  // the file or its folder cannot be written by this user, or a read-only disk
  TooLarge,      // larger than the reader takes back
  Other,         // any other failure of the file system
};

// How a save went. Tests as true when the file was replaced.
struct SaveResult {
  SaveError error = SaveError::None;
  int errno_value = 0;
  explicit operator bool() const { return error == SaveError::None; }
  static SaveResult Failed(SaveError error, int errno_value = 0) { return {error, errno_value}; }
};

// The error of a failed system call, by its errno.
SaveError SaveErrorFromErrno(int errno_value);

// Writes the bytes as the whole new content of the path: a new file is made 0600, whatever the
// umask; a replaced one keeps the mode it had. A symbolic link stays a link: the file it points
// to is the one replaced. A target that exists and cannot be written by this user
// (by access() or because its mode has no write bit) is left alone and the save fails, as does
// a target that is no plain file. The temporary file is removed on every failure.
SaveResult WriteFileReplacing(const std::string& path, std::string_view bytes);

// Removes the temporaries that saves of this path left when the program was killed mid-save:
// plain files of this user named as WriteFileReplacing names them, in the folder of the file
// the path stands for. Nothing else is touched. Returns how many were removed.
int RemoveStraySaveFiles(const std::string& path);

// For tests: every write(2) of a save goes through this function while it is set (null: the
// real write). It lets a test stand for a full disk.
using SaveWriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void SetSaveWriteFunctionForTests(SaveWriteFunction write_function);

// What failed to save, for the user's message.
enum class SavedFile { JobTable, Settings };

// Why a save failed, in a few words of Traditional Chinese ("磁碟空間不足").
std::u16string SaveErrorText(SaveError error);

// The user's message for a failed save, in Traditional Chinese: what could not be saved, why,
// and that the program keeps trying.
std::u16string SaveProblemText(SavedFile file, const SaveResult& result);

// Tells about a failed save once: a failure is told, later failures are not, until a save has
// succeeded; the next failure after that is told again.
class SaveProblemNotice {
 public:
  // True when this result is to be told now.
  bool Note(const SaveResult& result);
  bool Told() const { return told_; }
  void MarkTold() { told_ = true; }

 private:
  bool told_ = false;
};

// The program's two notices, fed by SaveJobs and WriteIniValue. The handler (set by the main
// window) receives the message of each failure that is to be told; without one nothing shows.
void NoteSaveResult(SavedFile file, const SaveResult& result);
void SetSaveProblemHandler(std::function<void(SavedFile, const std::u16string&)> handler);
// Counts the failures of the file as told already, until a save succeeds: its user was told of
// the file in another message.
void MarkSaveProblemTold(SavedFile file);
// Forgets what was told (for tests).
void ResetSaveProblemNotices();

}  // namespace tw
