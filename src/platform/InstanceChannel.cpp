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
#include <string_view>

#include "platform/Platform.h"

namespace tw {

namespace {

constexpr char kShowRequest[] = "show";
constexpr char kShowAnswer[] = "shown\n";
constexpr char kCommand[] = "cmd ";
// How long the running side waits for the words of a connection that is already there, and
// for its answer to be taken.
constexpr int kRequestWaitMs = 300;
constexpr int kAnswerWaitMs = 2000;

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

using Clock = std::chrono::steady_clock;

// Waits for the socket to be ready for `events` until the deadline; false when it did not
// become ready in time or failed.
bool WaitReady(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

// Reads until `want` bytes have come in all, the peer stops, or the time runs out.
bool ReadExactly(int fd, std::string& got, size_t want, Clock::time_point deadline) {
  char buf[4096];
  while (got.size() < want) {
    if (!WaitReady(fd, POLLIN, deadline)) return false;
    const ssize_t n = ::recv(fd, buf, std::min(sizeof buf, want - got.size()), MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    got.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// Reads one line (without its "\n"), of at most `limit` bytes.
bool ReadLine(int fd, std::string& line, size_t limit, Clock::time_point deadline) {
  line.clear();
  for (;;) {
    std::string c;
    if (!ReadExactly(fd, c, 1, deadline)) return false;
    if (c[0] == '\n') return true;
    if (line.size() >= limit) return false;
    line += c[0];
  }
}

bool SendAll(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (!WaitReady(fd, POLLOUT, deadline)) return false;
      continue;
    }
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A whole decimal number of at most `largest`.
std::optional<size_t> ParseSize(std::string_view text, size_t largest) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  if (value > largest) return std::nullopt;
  return value;
}

// The arguments of a command's body: each ended by a NUL.
std::optional<std::vector<std::string>> SplitArguments(const std::string& body) {
  std::vector<std::string> args;
  size_t at = 0;
  while (at < body.size()) {
    const size_t end = body.find('\0', at);
    if (end == std::string::npos) return std::nullopt;
    args.push_back(body.substr(at, end - at));
    at = end + 1;
  }
  return args;
}

int Connect(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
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

int InstanceChannel::TakeRequests(
    const std::function<ChannelAnswer(const std::vector<std::string>&)>& handle) {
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
    const auto deadline = Clock::now() + std::chrono::milliseconds(kRequestWaitMs);
    std::string line;
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && len == sizeof peer &&
        peer.uid == ::getuid() && ReadLine(client, line, 32, deadline)) {
      if (line == kShowRequest) {
        SendAll(client, kShowAnswer, deadline);
        ++asked;
      } else if (handle && line.rfind(kCommand, 0) == 0) {
        const auto size = ParseSize(std::string_view(line).substr(std::strlen(kCommand)), kMaxRequestBytes);
        std::string body;
        std::optional<std::vector<std::string>> args;
        if (size && ReadExactly(client, body, *size, deadline)) args = SplitArguments(body);
        if (args) {
          const ChannelAnswer answer = handle(*args);
          const std::string head = std::to_string(answer.status) + " " + std::to_string(answer.out.size()) +
                                   " " + std::to_string(answer.err.size()) + "\n";
          // The asking side is waiting for it; a peer that does not read is given up on.
          SendAll(client, head + answer.out + answer.err,
                  Clock::now() + std::chrono::milliseconds(kAnswerWaitMs));
        }
      }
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
  const int fd = Connect(path);
  if (fd < 0) return false;
  const auto deadline = Clock::now() + timeout;
  std::string answer;
  const bool answered = SendAll(fd, std::string(kShowRequest) + "\n", deadline) &&
                        ReadExactly(fd, answer, std::strlen(kShowAnswer), deadline) &&
                        answer == kShowAnswer;
  ::close(fd);
  return answered;
}

std::optional<ChannelAnswer> AskInstance(const std::string& path, const std::vector<std::string>& args,
                                         std::chrono::milliseconds timeout) {
  std::string body;
  for (const std::string& arg : args) {
    if (arg.find('\0') != std::string::npos) return std::nullopt;
    body += arg;
    body += '\0';
  }
  if (body.size() > kMaxRequestBytes) return std::nullopt;
  const int fd = Connect(path);
  if (fd < 0) return std::nullopt;
  const auto deadline = Clock::now() + timeout;
  std::optional<ChannelAnswer> result;
  std::string head;
  if (SendAll(fd, kCommand + std::to_string(body.size()) + "\n" + body, deadline) &&
      ReadLine(fd, head, 64, deadline)) {
    // "<status> <out> <err>"
    const size_t a = head.find(' ');
    const size_t b = a == std::string::npos ? a : head.find(' ', a + 1);
    if (b != std::string::npos) {
      const auto status = ParseSize(std::string_view(head).substr(0, a), 255);
      const auto out = ParseSize(std::string_view(head).substr(a + 1, b - a - 1), kMaxAnswerBytes);
      const auto err = ParseSize(std::string_view(head).substr(b + 1), kMaxAnswerBytes);
      ChannelAnswer answer;
      if (status && out && err && ReadExactly(fd, answer.out, *out, deadline) &&
          ReadExactly(fd, answer.err, *err, deadline)) {
        answer.status = static_cast<int>(*status);
        result = std::move(answer);
      }
    }
  }
  ::close(fd);
  return result;
}

}  // namespace tw
