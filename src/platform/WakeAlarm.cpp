/*
 * Holds one wake-up time, either in a timer of this process or in a helper process reached over a
 * socket. The constructor chooses the way, and setting or clearing the alarm then follows that
 * choice. The own way uses only the timer descriptor; the helper way uses the socket and the pid,
 * which are set and cleared together. When a send to the helper fails, the helper is stopped and
 * the way drops to none, from which it does not come back.
 */
#include "platform/WakeAlarm.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include "core/Text.h"
#include "core/Translate.h"
#include "platform/Platform.h"

#ifndef TW_WAKE_LIBEXEC_RELATIVE
#define TW_WAKE_LIBEXEC_RELATIVE "../libexec/tidewarden"
#endif

extern char** environ;

namespace tw {

namespace {

constexpr char kHelperName[] = "tidewarden-wake";
// How long a starting helper has to say that it holds its timer.
constexpr int kHelperReadyMs = 5000;

// Creating the timer is itself the test for the capability: without it the call fails and gives
// -1.
int NewAlarmTimer() { return ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK); }

// Reads the helper's first line: true for "ready", false when it ended or said nothing in time.
bool HelperReady(int fd) {
  // The line may arrive in pieces, such as "rea" and then "dy\n", so they are gathered until a
  // line break, 64 bytes or the deadline. The deadline is fixed once, on the steady clock, so that
  // neither a slow trickle nor a change of the system time stretches the wait.
  std::string said;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHelperReadyMs);
  while (said.find('\n') == std::string::npos && said.size() < 64) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char buf[64];
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero bytes means the other end was closed: the helper ended without reporting.
    if (n <= 0) return false;
    said.append(buf, static_cast<size_t>(n));
  }
  return said.rfind("ready\n", 0) == 0;
}

// Waits for the child to end, and ends it when it does not within a second.
void Reap(pid_t pid) {
  // 100 tries 10 ms apart make up the second. Any error but EINTR also ends the wait, as there is
  // then no child to collect.
  for (int i = 0; i < 100; ++i) {
    const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  // SIGKILL cannot be caught or ignored, so this wait may block; it is repeated only when a signal
  // interrupts it.
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// Each executable candidate overwrites helper_path_, so when several fail to start, the last one
// tried is kept for the message to the user. helper_found_ therefore means that an executable file
// was there, not that it worked.
SystemWakeAlarm::SystemWakeAlarm(std::vector<std::string> helpers, bool try_own) {
  if (try_own) {
    timer_fd_ = NewAlarmTimer();
    if (timer_fd_ >= 0) {
      way_ = WakeWay::Own;
      return;
    }
  }
  for (const std::string& path : helpers) {
    if (::access(path.c_str(), X_OK) != 0) continue;
    helper_found_ = true;
    helper_path_ = path;
    if (StartHelper(path)) {
      way_ = WakeWay::Helper;
      return;
    }
  }
  // With no executable candidate, the last path of the list is kept.
  if (!helper_found_ && !helpers.empty()) helper_path_ = helpers.back();
}

SystemWakeAlarm::~SystemWakeAlarm() {
  if (timer_fd_ >= 0) ::close(timer_fd_);
  StopHelper();
}

std::vector<std::string> SystemWakeAlarm::HelperPaths() {
  namespace fs = std::filesystem;
  const fs::path exe_folder = fs::path(ExecutablePath()).parent_path();
  // Without this, an unknown executable path would give candidates relative to the current folder.
  if (exe_folder.empty()) return {};
  // With the default relative path, an executable in /usr/bin gives /usr/bin/tidewarden-wake and
  // /usr/libexec/tidewarden/tidewarden-wake.
  return {(exe_folder / kHelperName).string(),
          (exe_folder / TW_WAKE_LIBEXEC_RELATIVE / kHelperName).lexically_normal().string()};
}

// One socket pair serves both directions: the helper's ready line comes in and the times go out.
// Both ends are close-on-exec, but the copies made on 0 and 1 are not. The parent closes its copy
// of the child's end after the spawn; otherwise it would never see end of file when the helper
// dies.
bool SystemWakeAlarm::StartHelper(const std::string& path) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // Its input and output are our end of the pair; its errors go where ours go.
  bool ok = posix_spawn_file_actions_adddup2(&actions, ends[1], 0) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, ends[1], 1) == 0 &&
            posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  // Blocked and ignored signals pass through an exec, so the mask is emptied and these three get
  // their default action back.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  ok = ok && posix_spawnattr_setsigmask(&attr, &none) == 0 &&
       posix_spawnattr_setsigdefault(&attr, &defaults) == 0 &&
       posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  pid_t pid = -1;
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  if (ok) ok = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(ends[1]);
  if (!ok) {
    ::close(ends[0]);
    return false;
  }
  // Stored before the wait for the ready line, so that StopHelper can close and reap a helper that
  // fails to report.
  helper_fd_ = ends[0];
  helper_pid_ = pid;
  if (!HelperReady(helper_fd_)) {
    StopHelper();
    return false;
  }
  return true;
}

// The socket is closed first because end of input is what tells the helper to end; the other way
// round, Reap would wait its full second and then kill it. Calling this with no helper does
// nothing.
void SystemWakeAlarm::StopHelper() {
  if (helper_fd_ >= 0) ::close(helper_fd_);
  helper_fd_ = -1;
  if (helper_pid_ > 0) Reap(helper_pid_);
  helper_pid_ = -1;
}

// Sends the time as a decimal line, for example "1700000000\n"; zero or less goes out as "0",
// which stands for no alarm. True means that the bytes were handed to the socket, not that the
// helper has set its timer.
bool SystemWakeAlarm::Send(std::time_t at) {
  const std::string line = std::to_string(at > 0 ? at : 0) + "\n";
  size_t sent = 0;
  while (sent < line.size()) {
    // MSG_NOSIGNAL turns a vanished helper into an error return; a SIGPIPE could end the whole
    // program. A send may take only part of the line, hence the loop.
    const ssize_t n = ::send(helper_fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool SystemWakeAlarm::Arm(std::time_t at) {
  switch (way_) {
    case WakeWay::Own: {
      if (at <= 0) {
        Disarm();
        return true;
      }
      // The descriptor can be -1 here when Disarm closed the old timer and could not create a new
      // one.
      if (timer_fd_ < 0) timer_fd_ = NewAlarmTimer();
      // The interval stays zero, so the timer fires once. The time is absolute, so a moment
      // already past expires at once.
      itimerspec spec{};
      spec.it_value.tv_sec = at;
      return timer_fd_ >= 0 && ::timerfd_settime(timer_fd_, TFD_TIMER_ABSTIME, &spec, nullptr) == 0;
    }
    case WakeWay::Helper:
      if (Send(at)) return true;
      // The helper is gone: there is no way left.
      StopHelper();
      way_ = WakeWay::None;
      return false;
    case WakeWay::None:
      break;
  }
  return false;
}

void SystemWakeAlarm::Disarm() {
  switch (way_) {
    case WakeWay::Own:
      // A new timer in place of the old one: an alarm timer that was only switched off still
      // shows its old time in /proc (fdinfo), a new one shows none.
      if (timer_fd_ >= 0) ::close(timer_fd_);
      timer_fd_ = NewAlarmTimer();
      break;
    case WakeWay::Helper:
      // If the message cannot be delivered, stopping the helper takes its timer away as well.
      if (!Send(0)) {
        StopHelper();
        way_ = WakeWay::None;
      }
      break;
    case WakeWay::None:
      break;
  }
}

// The path appears twice in either text, as the helper concerned and inside the setcap command. An
// empty path, as when the executable's folder is unknown, is replaced by the bare helper name.
std::u16string WakeUnavailableText(const std::string& helper_path, bool helper_found) {
  const std::u16string path = Utf8ToUtf16(helper_path.empty() ? kHelperName : helper_path);
  return Arg(helper_found ? TW_TR("tw::WakeAlarm",
                                  "無法在電腦睡眠時喚醒它執行排程：本程式沒有 CAP_WAKE_ALARM 權限，輔助程式 %1 也沒有。"
                                  "以系統管理員身分執行「setcap cap_wake_alarm+ep %1」，"
                                  "或以具有 CAP_WAKE_ALARM 權限的身分執行本程式，即可啟用。")
                          : TW_TR("tw::WakeAlarm",
                                  "無法在電腦睡眠時喚醒它執行排程：本程式沒有 CAP_WAKE_ALARM 權限，也找不到輔助程式 %1。"
                                  "以系統管理員身分執行「setcap cap_wake_alarm+ep %1」，"
                                  "或以具有 CAP_WAKE_ALARM 權限的身分執行本程式，即可啟用。"),
             {path});
}

}  // namespace tw
