#pragma once
// How a second start reaches the running instance: a Unix socket beside the single-instance
// lock, owned by the user and open to nobody else, on which it asks for the main window or
// hands over a command of its command line and prints the answer.
//
// A command is "cmd <length>\n" and then its arguments, each ended by a NUL byte, <length>
// bytes in all (at most kMaxRequestBytes); the answer is "<status> <out> <err>\n" and then
// that many bytes of standard output and of standard error.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tw {

inline constexpr size_t kMaxRequestBytes = 64 * 1024;
inline constexpr size_t kMaxAnswerBytes = 16 * 1024 * 1024;

// What a command gets back.
struct ChannelAnswer {
  int status = 0;
  std::string out, err;  // UTF-8
};

// The socket's path: the lock's path with ".socket" for ".lock".
std::string InstanceChannelPath();

// The running instance's side.
class InstanceChannel {
 public:
  InstanceChannel() = default;
  ~InstanceChannel();
  InstanceChannel(const InstanceChannel&) = delete;
  InstanceChannel& operator=(const InstanceChannel&) = delete;

  // Listens at the path (mode 0600); only while this process holds the single-instance lock,
  // since a socket left there by an instance that ended is replaced. False when it cannot; the
  // program then runs without it.
  bool Listen(const std::string& path);
  // The listening socket (non-blocking), for a read notifier; -1 when not listening.
  int fd() const { return fd_; }
  // Serves every connection waiting now that comes from this user: a request to be shown is
  // answered and counted, a command is answered with what `handle` returns for its arguments
  // (without `handle` it is closed unanswered). Others are closed unanswered. Returns how many
  // asked to be shown.
  int TakeRequests(const std::function<ChannelAnswer(const std::vector<std::string>&)>& handle);
  int TakeShowRequests() { return TakeRequests(nullptr); }
  // Stops listening and removes the socket (when it is still the one this process made).
  void Close();

 private:
  int fd_ = -1;
  std::string path_;
  unsigned long inode_ = 0;
};

// The second start's side: asks the instance listening at the path to show its main window.
// True when it answered within the time-out.
bool AskToShowMainWindow(const std::string& path, std::chrono::milliseconds timeout);

// Hands the arguments to the instance listening at the path and waits for its answer; nothing
// when none came within the time-out (or nobody listens, or the request is too large).
std::optional<ChannelAnswer> AskInstance(const std::string& path, const std::vector<std::string>& args,
                                         std::chrono::milliseconds timeout);

}  // namespace tw
