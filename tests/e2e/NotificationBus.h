#pragma once
// The notification tests' bus: a private dbus-daemon with the test's notification service
// (tw_fake_notifications) on it, whose calls the test reads back line by line.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Harness.h"

namespace tw::e2e {

// A dbus-daemon of the test's own with the test's notification service on it. Open to every
// user, it also takes a program that the test runs as an ordinary user.
class NotificationBus {
 public:
  NotificationBus(XSession& x, const TempDir& dir, bool every_user = false)
      : env_(x.Env()), log_(dir / "notifications.log") {
    const std::string socket = dir / "bus";
    address_ = "unix:path=" + socket;
    std::vector<std::string> argv{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                  "--address=" + address_};
    if (every_user) {
      const std::string config = dir / "bus.conf";
      WriteFile(config,
                "<busconfig><type>session</type><listen>" + address_ + "</listen><auth>EXTERNAL</auth>"
                "<policy context=\"default\"><allow user=\"*\"/>"
                "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                "<allow own=\"*\"/></policy></busconfig>\n");
      argv = {"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"};
    }
    daemon_ = Spawn(argv, env_, dir / "dbus.log");
    if (!WaitUntil([&] { return std::filesystem::exists(socket); }, std::chrono::seconds(10))) return;
    if (every_user) {
      std::filesystem::permissions(socket, std::filesystem::perms::all);
      std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all |
                                                   std::filesystem::perms::group_exec |
                                                   std::filesystem::perms::others_exec);
    }
    env_["DBUS_SESSION_BUS_ADDRESS"] = address_;
    service_ = Spawn({TW_FAKE_NOTIFICATIONS}, env_, log_);
    ok_ = WaitUntil([&] { return ReadFile(log_).find("ready\n") != std::string::npos; }, std::chrono::seconds(10));
  }
  bool ok() const { return ok_; }
  const std::string& address() const { return address_; }

  // The service's lines that begin with `what` ("Notify", "Close"), in order.
  std::vector<std::string> Lines(const std::string& what) const {
    std::vector<std::string> out;
    const std::string text = ReadFile(log_);
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) break;
      if (text.compare(at, what.size(), what) == 0) out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  std::string Log() const { return ReadFile(log_); }

  // The user chooses an action on a notification, as the service reports it.
  bool Invoke(unsigned id, const std::string& action) {
    int status = -1;
    RunCapture({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
                "/Control", "io.github.tidewarden.test.Control.Invoke",
                "uint32:" + std::to_string(id), "string:" + action},
               env_, &status);
    return status == 0;
  }
  // The same signal sent by another program (dbus-send's own bus name).
  bool InvokeAsSomeoneElse(unsigned id, const std::string& action) {
    int status = -1;
    RunCapture({"dbus-send", "--session", "--type=signal", "/org/freedesktop/Notifications",
                "org.freedesktop.Notifications.ActionInvoked", "uint32:" + std::to_string(id),
                "string:" + action},
               env_, &status);
    return status == 0;
  }

 private:
  std::map<std::string, std::string> env_;
  std::string log_;
  std::string address_;
  Process daemon_, service_;
  bool ok_ = false;
};

}  // namespace tw::e2e
