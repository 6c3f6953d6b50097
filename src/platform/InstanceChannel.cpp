#include "platform/InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Platform.h"

namespace tw {

namespace {

constexpr char kShowRequest[] = "show\n";
constexpr char kShowAnswer[] = "shown\n";
// How long the running side waits for the words of a connection that is already there.
constexpr int kRequestWaitMs = 300;

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

// Reads until the expected words have come, the peer stops, or the time runs out.
bool ReadWords(int fd, const char* expected, int timeout_ms) {
  const size_t want = std::strlen(expected);
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (got.size() < want) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char buf[32];
    const ssize_t n = ::recv(fd, buf, std::min(sizeof buf, want - got.size()), MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    got.append(buf, static_cast<size_t>(n));
  }
  return got == expected;
}

bool SendWords(int fd, const char* words) {
  const size_t len = std::strlen(words);
  return ::send(fd, words, len, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(len);
}

}  // namespace

std::string InstanceChannelPath() {
  std::string path = SingleInstanceLock::LockPath();
  const std::string suffix = ".lock";
  if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
    path.resize(path.size() - suffix.size());
  }
  return path + ".socket";
}

InstanceChannel::~InstanceChannel() { Close(); }

bool InstanceChannel::Listen(const std::string& path) {
  Close();
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return false;
  // Only a socket is ever removed: a file of another kind in its place stays, and then the
  // program runs without the channel.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || ::unlink(path.c_str()) != 0) return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // The socket is made with mode 0600 from the start: there is no moment when another user
  // could connect.
  const mode_t old_mask = ::umask(0177);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  ::umask(old_mask);
  if (bound != 0 || ::lstat(path.c_str(), &st) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  inode_ = st.st_ino;
  return true;
}

int InstanceChannel::TakeShowRequests() {
  if (fd_ < 0) return 0;
  int asked = 0;
  for (;;) {
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR) continue;
      break;  // EAGAIN: nobody else is waiting
    }
    // Only this user may ask, whatever the socket's mode says.
    ucred peer {};
    socklen_t len = sizeof peer;
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && len == sizeof peer &&
        peer.uid == ::getuid() && ReadWords(client, kShowRequest, kRequestWaitMs)) {
      SendWords(client, kShowAnswer);
      ++asked;
    }
    ::close(client);
  }
  return asked;
}

void InstanceChannel::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  struct stat st {};
  // A later instance may already have put its own socket there.
  if (::lstat(path_.c_str(), &st) == 0 && st.st_ino == inode_ && S_ISSOCK(st.st_mode)) ::unlink(path_.c_str());
  path_.clear();
}

bool AskToShowMainWindow(const std::string& path, std::chrono::milliseconds timeout) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool answered = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 && SendWords(fd, kShowRequest)) {
    answered = ReadWords(fd, kShowAnswer, static_cast<int>(timeout.count()));
  }
  ::close(fd);
  return answered;
}

}  // namespace tw
