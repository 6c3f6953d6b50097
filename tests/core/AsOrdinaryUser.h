#pragma once
// Runs a piece of a test as an ordinary user, so that file permissions mean what they mean for
// the program's users: as root (as CI runs) the piece runs in a child process that has dropped
// to nobody/nogroup with no supplementary groups; as any other user it runs in place.
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace tw::testing {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// Gives the folder (and everything in it) to the user the pieces run as.
inline void HandToOrdinaryUser(const std::filesystem::path& folder) {
  if (::geteuid() != 0) return;
  [[maybe_unused]] int ignored = ::chown(folder.c_str(), kNobody, kNoGroup);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    ignored = ::lchown(entry.path().c_str(), kNobody, kNoGroup);
  }
}

// The piece's result (0 to 255), or -1 when it could not run or crashed.
inline int AsOrdinaryUser(const std::function<int()>& piece) {
  if (::geteuid() != 0) return piece();
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
      ::_exit(254);
    }
    ::_exit(piece() & 0xFF);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 254 ? -1 : WEXITSTATUS(status);
}

}  // namespace tw::testing
