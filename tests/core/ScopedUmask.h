#pragma once
// Sets the process's umask for a scope and puts the old one back.
#include <sys/stat.h>

namespace tw::testing {

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

// The permission bits of a path (its link's own when it is one), or -1 when it is not there.
inline int ModeOf(const char* path) {
  struct stat st {};
  return ::lstat(path, &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

}  // namespace tw::testing
