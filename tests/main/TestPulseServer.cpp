/*
 * Runs a private PulseAudio daemon with one null sink and a Unix socket inside a fresh temporary
 * directory. The constructor prepares the directory, spawns the daemon and polls it through Pactl,
 * setting ok_ once it answers. Volume and mute queries also go through Pactl, which uses ClientEnv
 * to reach this daemon. The destructor stops the child before deleting the directory, so Log has
 * to be read while the object lives.
 */
#include "TestPulseServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace tw::test {

namespace {

constexpr uid_t kNobody = 65534;

// A single quote cannot appear inside a single-quoted shell string, so each one closes the string,
// adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Only values are quoted, so keys must be plain shell variable names. The trailing space lets a
// command follow directly.
std::string EnvPrefix(const std::map<std::string, std::string>& env) {
  std::string out;
  for (const auto& [k, v] : env) out += k + "=" + ShellQuote(v) + " ";
  return out;
}

}  // namespace

TestPulseServer::TestPulseServer() {
  char pattern[] = "/tmp/tw-pulse-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return;
  // mkdtemp creates the directory with mode 0700; the chmod to 0755 lets the daemon enter it under
  // its other uid.
  dir_ = pattern;
  namespace fs = std::filesystem;
  ::chmod(dir_.c_str(), 0755);
  for (const char* sub : {"/home", "/run"}) {
    fs::create_directories(dir_ + sub);
    // Giving files to another uid normally needs root; without it the constructor stops here and
    // no daemon starts.
    if (::chown((dir_ + sub).c_str(), kNobody, kNobody) != 0) return;
  }
  ::chmod((dir_ + "/run").c_str(), 0700);
  {
    std::ofstream pa(dir_ + "/server.pa");
    pa << "load-module module-null-sink sink_name=twnull\n"
       << "load-module module-native-protocol-unix socket=" << dir_
       << "/run/native auth-anonymous=1\n"
       << "set-default-sink twnull\n";
  }
  ::chmod((dir_ + "/server.pa").c_str(), 0644);
  const std::string log = dir_ + "/server.log";
  const std::string uid = std::to_string(kNobody);
  // env -i keeps the test runner's own environment from the daemon, -n skips the default startup
  // script so that only server.pa is loaded, and the idle time of -1 stops it exiting between
  // clients.
  std::vector<std::string> args = {
      "/usr/bin/setpriv", "--reuid=" + uid, "--regid=" + uid, "--clear-groups", "/usr/bin/env",
      "-i", "HOME=" + dir_ + "/home", "XDG_RUNTIME_DIR=" + dir_ + "/run", "PATH=/usr/bin:/bin",
      "pulseaudio", "-n", "-F", dir_ + "/server.pa", "--daemonize=no", "--exit-idle-time=-1",
      "--use-pid-file=no", "--log-target=stderr"};
  std::vector<char*> argv;
  // These pointers refer to the strings in args, which must stay unchanged until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    return;
  }
  // Ready once pactl gets an answer; its first try may come before the socket exists.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    Pactl("info", &status);
    if (status == 0) {
      ok_ = true;
      return;
    }
    // The exited child is reaped here, so pid_ is cleared to keep the destructor from signalling a
    // reused pid.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TestPulseServer::~TestPulseServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (::waitpid(pid_, nullptr, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > until) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (!dir_.empty()) {
    // The error_code overload reports failure without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

std::map<std::string, std::string> TestPulseServer::ClientEnv() const {
  return {{"PULSE_SERVER", Address()}, {"PULSE_COOKIE", dir_ + "/no-cookie"}};
}

std::string TestPulseServer::Pactl(const std::string& args, int* status) const {
  // args reaches the shell unquoted, so it may hold several words.
  const std::string command = EnvPrefix(ClientEnv()) + "pactl " + args + " 2>/dev/null";
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int rc = ::pclose(pipe);
  // A child ended by a signal has no exit code and yields -1, as a failed popen does.
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

std::vector<uint32_t> TestPulseServer::SinkVolumes() const {
  const std::string text = Pactl("get-sink-volume twnull");
  std::vector<uint32_t> v;
  // Captures the raw number between a colon and a slash: "front-left: 32768 / 50%" gives 32768,
  // one entry per channel.
  static const std::regex channel(R"(:\s*(\d+)\s*/)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), channel);
       it != std::sregex_iterator(); ++it) {
    v.push_back(static_cast<uint32_t>(std::stoul((*it)[1].str())));
  }
  return v;
}

bool TestPulseServer::SinkMuted() const {
  // A failed query returns no text and so reads as not muted.
  return Pactl("get-sink-mute twnull").find("yes") != std::string::npos;
}

std::string TestPulseServer::Log() const {
  std::ifstream in(dir_ + "/server.log");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace tw::test
