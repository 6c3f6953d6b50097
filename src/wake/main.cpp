// tidewarden-wake: holds the one wake alarm for Tidewarden where the program itself may not.
// It is installed with the file capability cap_wake_alarm and nothing else, so it does as
// little as it can: it opens one timer on the alarm clock (which wakes a suspended machine),
// says "ready" on its standard output, and then reads lines on its standard input, each a
// wake time in whole seconds since the epoch. A time sets the timer to that absolute moment,
// "0" or an empty line switches it off, and a line that is anything else is ignored. It ends
// when its input closes. It never reads the timer: the expiry wakes the machine, and the
// program runs its jobs when it hears that the machine woke.
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Only the standard descriptors stay open: nothing the parent left us is carried further.
void CloseOtherDescriptors() {
  if (::close_range(3, ~0U, 0) == 0) return;
  for (int fd = 3; fd < 1024; ++fd) ::close(fd);
}

// A line of decimal digits alone, within the range of the time; -1 for anything else.
long long ParseSeconds(const std::string& line) {
  if (line.empty()) return 0;
  if (line.size() > 18) return -1;
  long long value = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

int NewTimer() { return ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK); }

// Sets the timer to the moment, or (0) switches it off. Switched off, it is a new timer in
// place of the old one: an alarm timer that was only stopped still shows its old time in /proc
// (fdinfo), and a new one shows none.
void Set(int& fd, long long seconds) {
  if (seconds == 0) {
    ::close(fd);
    fd = NewTimer();
    return;
  }
  if (fd < 0) fd = NewTimer();
  itimerspec spec{};
  spec.it_value.tv_sec = static_cast<time_t>(seconds);
  // A time already past goes off at once, which is what a wake at that moment means.
  if (fd < 0 || ::timerfd_settime(fd, TFD_TIMER_ABSTIME, &spec, nullptr) != 0) {
    std::fprintf(stderr, "tidewarden-wake: cannot set the timer: %s\n", std::strerror(errno));
  }
}

}  // namespace

int main() {
  CloseOtherDescriptors();
  int fd = NewTimer();
  if (fd < 0) {
    std::fprintf(stderr, "tidewarden-wake: timerfd_create(CLOCK_REALTIME_ALARM): %s\n",
                 std::strerror(errno));
    return 1;
  }
  std::fputs("ready\n", stdout);
  std::fflush(stdout);

  std::string line;
  bool too_long = false;  // the rest of a line that was cut off is ignored with it
  char buf[256];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\r') continue;
      if (buf[i] != '\n') {
        if (line.size() < 64) line.push_back(buf[i]);
        else too_long = true;
        continue;
      }
      const long long seconds = too_long ? -1 : ParseSeconds(line);
      if (seconds >= 0) Set(fd, seconds);
      line.clear();
      too_long = false;
    }
  }
  if (fd >= 0) ::close(fd);
  return 0;
}
