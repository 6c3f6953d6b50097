#pragma once
// The one wake alarm: a timer on the real-time alarm clock (CLOCK_REALTIME_ALARM) set to an
// absolute moment, which wakes the machine from suspend (not from power-off). That clock needs
// CAP_WAKE_ALARM. A program that has it (root, or a session logind granted it) holds the timer
// itself; otherwise the helper tidewarden-wake, installed with that file capability, holds it
// and is told each new time on its standard input.
#include <sys/types.h>

#include <ctime>
#include <string>
#include <vector>

namespace tw {

class WakeAlarm {
 public:
  virtual ~WakeAlarm() = default;
  // Sets the alarm to the moment (seconds since the epoch), in place of the last one; false
  // when it could not be set (there is no way to wake the machine).
  virtual bool Arm(std::time_t at) = 0;
  // No alarm.
  virtual void Disarm() = 0;
};

// How the alarm is held.
enum class WakeWay { Own, Helper, None };

class SystemWakeAlarm : public WakeAlarm {
 public:
  // Decides once: the program's own timer when the clock lets it have one (try_own), else the
  // first helper of the list that starts and reports itself ready, else none.
  explicit SystemWakeAlarm(std::vector<std::string> helpers = HelperPaths(), bool try_own = true);
  ~SystemWakeAlarm() override;
  SystemWakeAlarm(const SystemWakeAlarm&) = delete;
  SystemWakeAlarm& operator=(const SystemWakeAlarm&) = delete;

  bool Arm(std::time_t at) override;
  void Disarm() override;

  WakeWay Way() const { return way_; }
  // The helper's process while it holds the alarm; -1 otherwise.
  pid_t HelperPid() const { return helper_pid_; }
  // The helper that was used, or where one was looked for first when none could be: the path
  // that wants the capability.
  const std::string& HelperPath() const { return helper_path_; }
  bool HelperFound() const { return helper_found_; }

  // Where the helper is looked for: beside the executable, then in the install's libexec
  // folder (<prefix>/libexec/tidewarden beside <prefix>/bin).
  static std::vector<std::string> HelperPaths();

 private:
  bool StartHelper(const std::string& path);
  // Closes the helper's input, which ends it, and reaps it.
  void StopHelper();
  bool Send(std::time_t at);

  WakeWay way_ = WakeWay::None;
  int timer_fd_ = -1;
  int helper_fd_ = -1;
  pid_t helper_pid_ = -1;
  std::string helper_path_;
  bool helper_found_ = false;
};

// What the user is told when the machine cannot be woken: why, and what would enable it.
std::u16string WakeUnavailableText(const std::string& helper_path, bool helper_found);

}  // namespace tw
