#pragma once
// How a second start reaches the running instance: a Unix socket beside the single-instance
// lock, owned by the user and open to nobody else, on which it asks for the main window.
#include <chrono>
#include <string>

namespace tw {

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
  // Serves every connection waiting now: one that comes from this user and asks to be shown
  // is answered. Returns how many asked; others are closed unanswered.
  int TakeShowRequests();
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

}  // namespace tw
