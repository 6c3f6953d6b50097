#pragma once
// A dbus-daemon of the test's own, on a socket in a temporary folder, stopped with the object.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <string>

namespace tw::test {

class PrivateBus {
 public:
  // With env_var ("DBUS_SYSTEM_BUS_ADDRESS", say), the process's bus of that kind becomes this one.
  explicit PrivateBus(const char* env_var = nullptr) {
    address_ = "unix:path=" + dir_.path().toStdString() + "/bus";
    pid_ = ::fork();
    if (pid_ == 0) {
      // Its output would keep the test's pipes open after the test has ended.
      const int null_fd = ::open("/dev/null", O_WRONLY);
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
      ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
               ("--address=" + address_).c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const std::string socket = dir_.path().toStdString() + "/bus";
    for (int i = 0; i < 100 && ::access(socket.c_str(), F_OK) != 0; ++i) ::usleep(20000);
    if (env_var != nullptr) ::setenv(env_var, address_.c_str(), 1);
  }
  ~PrivateBus() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  const std::string& address() const { return address_; }

 private:
  QTemporaryDir dir_;
  std::string address_;
  pid_t pid_ = -1;
};

}  // namespace tw::test
