#pragma once
// A real PulseAudio server for a test, with one null output "twnull" as its default, in a
// private folder; it listens on its own socket and takes clients without a cookie. PulseAudio
// refuses to run as root, so it runs as the unprivileged user "nobody". Stopped at the end.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tw::test {

class TestPulseServer {
 public:
  TestPulseServer();
  ~TestPulseServer();
  TestPulseServer(const TestPulseServer&) = delete;
  TestPulseServer& operator=(const TestPulseServer&) = delete;

  // The server answers.
  bool ok() const { return ok_; }
  // PULSE_SERVER for the clients.
  std::string Address() const { return "unix:" + dir_ + "/run/native"; }
  // The environment a client needs: the server's address, and no cookie to look for.
  std::map<std::string, std::string> ClientEnv() const;
  // Runs pactl against the server; its output, or empty with *status non-zero on failure.
  std::string Pactl(const std::string& args, int* status = nullptr) const;
  // The null output's raw channel volumes and mute state as pactl reports them.
  std::vector<uint32_t> SinkVolumes() const;
  bool SinkMuted() const;
  // What the server logged, for a failure message.
  std::string Log() const;

 private:
  std::string dir_;
  pid_t pid_ = -1;
  bool ok_ = false;
};

}  // namespace tw::test
