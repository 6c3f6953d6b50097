#pragma once
// Private-profile (INI) files: "[section]" headers and "key=value" lines. Sections and keys are
// found whatever their letter case; values are trimmed; a missing file, section or key reads as
// empty. A write changes or adds the one line it concerns and keeps every other line as it was.
// Files are read as UTF-16LE when they start with its byte-order mark, otherwise as UTF-8;
// new files are written as UTF-8, and an existing UTF-16LE file stays UTF-16LE.
#include <string>
#include <string_view>

#include "core/FileWrite.h"

namespace tw {

std::u16string IniRead(const std::string& path, std::u16string_view section,
                       std::u16string_view key);
// How the write went (true when the file was written). A section, key or value holding a line
// break is not written.
SaveResult IniWrite(const std::string& path, std::u16string_view section,
                    std::u16string_view key, std::u16string_view value);

// Whole-file helpers shared with the other file code of the program.
bool ReadWholeFile(const std::string& path, std::string& bytes, size_t max_bytes);

// Why a settings file that is there cannot be read (and so is not written over either).
enum class IniReadProblem {
  None,          // it reads, or there is no file by that name
  NotAFile,      // a FIFO, a device or a folder by that name
  NoPermission,  // this user may not read it
  TooLarge,      // larger than the reader takes (16 MiB)
  Other,         // any other failure of the file system
};
IniReadProblem FindIniReadProblem(const std::string& path);

}  // namespace tw
