#pragma once
// What /proc shows of a process's timers, descriptors and children: the wake alarm's tests
// look at the program and its helper from outside with these.
#include <sys/timerfd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tw::test {

// A timer of a process as its fdinfo shows it.
struct TimerInfo {
  int clockid = -1;
  long long remaining_s = -1;  // it_value, whole seconds; 0 when not armed
  bool armed = false;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every timerfd that the process holds.
inline std::vector<TimerInfo> Timers(pid_t pid) {
  std::vector<TimerInfo> out;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
    std::error_code link_ec;
    if (std::filesystem::read_symlink(entry.path(), link_ec).string() != "anon_inode:[timerfd]") continue;
    const std::string info =
        Slurp("/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string());
    TimerInfo t;
    long long sec = 0, nsec = 0;
    if (const auto at = info.find("clockid:"); at != std::string::npos) {
      t.clockid = std::stoi(info.substr(at + 8));
    }
    if (const auto at = info.find("it_value: ("); at != std::string::npos &&
        std::sscanf(info.c_str() + at, "it_value: (%lld, %lld)", &sec, &nsec) == 2) {
      t.remaining_s = sec;
      t.armed = sec != 0 || nsec != 0;
    }
    out.push_back(t);
  }
  return out;
}

// The process's timers on the alarm clock (clockid 8).
inline std::vector<TimerInfo> AlarmTimers(pid_t pid) {
  std::vector<TimerInfo> out;
  for (const TimerInfo& t : Timers(pid)) {
    if (t.clockid == CLOCK_REALTIME_ALARM) out.push_back(t);
  }
  return out;
}

inline size_t OpenDescriptors(pid_t pid = ::getpid()) {
  size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); ++it) {
    ++n;
  }
  return n;
}

// The processes whose parent is `parent`, zombies included.
inline std::set<pid_t> Children(pid_t parent = ::getpid()) {
  std::set<pid_t> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = Slurp(entry.path().string() + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
      out.insert(std::stoi(name));
    }
  }
  return out;
}

}  // namespace tw::test
