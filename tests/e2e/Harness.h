#pragma once
// End-to-end harness: the real program in a temporary TIDEWARDEN_HOME on a private X server
// (Xvfb with openbox as window manager and trayer as tray), driven with xdotool.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tw::e2e {

// Path of the program under test.
std::string ProgramPath();

// A temporary folder removed with everything in it at the end.
class TempDir {
 public:
  explicit TempDir(const std::string& tag);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A started child process; killed (SIGKILL) at the end if it is still running.
class Process {
 public:
  Process() = default;
  Process(pid_t pid) : pid_(pid) {}
  ~Process();
  Process(Process&& other) noexcept : pid_(other.pid_), status_(other.status_) { other.pid_ = -1; }
  Process& operator=(Process&& other) noexcept;

  pid_t pid() const { return pid_; }
  bool Running();
  // Waits up to the time-out; true when the process ended. ExitCode is valid then.
  bool WaitExit(std::chrono::milliseconds timeout);
  // The exit status, or 128 + signal when a signal ended it; -1 while running.
  int ExitCode() const { return status_; }
  void Signal(int sig);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// Starts argv with exactly the given environment; stdout and stderr go to log_path.
Process Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
              const std::string& log_path = "/dev/null");

// Runs a command to its end and returns what it printed on stdout (trimmed of the last
// line break); status receives its exit code.
std::string RunCapture(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env, int* status = nullptr);

// Runs a command to its end and returns its exit code and both its outputs, untrimmed.
struct CommandOutput {
  int status = -1;
  std::string out, err;
};
CommandOutput RunOutputs(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env);

// A private session bus: a dbus-daemon of the test's own, listening in the folder.
class SessionBus {
 public:
  SessionBus(const std::map<std::string, std::string>& env, const std::string& dir);
  bool ok() const { return ok_; }
  // For DBUS_SESSION_BUS_ADDRESS.
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  Process daemon_;
  bool ok_ = false;
};

// Repeats the check until it holds or the time-out passes.
bool WaitUntil(const std::function<bool()>& check, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step = std::chrono::milliseconds(50));

// A private X display with a window manager and a tray.
class XSession {
 public:
  explicit XSession(bool with_tray = true);
  ~XSession();
  const std::string& display() const { return display_; }
  bool ok() const { return ok_; }

  // Visible top-level windows whose title is exactly `title`.
  std::vector<std::string> FindWindows(const std::string& title);
  // Any window (mapped or not) with that exact title.
  std::vector<std::string> FindAllWindows(const std::string& title);
  // Starts the tray panel (trayer); true once its panel exists.
  bool StartTray();
  // Saves the whole screen as PNG.
  bool Screenshot(const std::string& png_path);
  // Runs xdotool with the arguments on this display.
  std::string Xdotool(const std::vector<std::string>& args, int* status = nullptr);
  std::map<std::string, std::string> Env() const;
  // For a failure message: the window manager's and the tray's state and output, and every
  // named window with its map state.
  std::string Report();

 private:
  // openbox 3.6 can leave events it has already taken off its connection unhandled until
  // more arrive, so a window may stay unmapped for good. A property change on the root
  // window, every 100 ms while the session lasts, makes it look at them again.
  void StartNudging();

  TempDir logs_{"xsession"};
  std::string display_;
  bool ok_ = false;
  Process xvfb_, wm_, tray_;
  std::jthread nudger_;
};

// How to start the program.
struct LaunchOptions {
  std::string fake_time;          // "2026-12-18 09:59:58": the clock starts there and runs on
  bool read_only_home = false;    // the home folder is mounted read-only for the program
  std::map<std::string, std::string> extra_env;
  std::vector<std::string> args;  // the program's command-line arguments
  std::string program;            // another copy of the program; empty: ProgramPath()
  std::vector<std::string> wrapper;  // a command the program runs under (setpriv ...)
};

// Path of the faketime library.
std::string FakeTimeLibrary();

// One program run in a home folder on a display. The runtime folder (the single-instance lock)
// belongs to the home, so runs in different homes never meet.
class ProgramRun {
 public:
  ProgramRun(XSession& x, const std::string& home, const std::string& runtime_dir,
             const LaunchOptions& options = {});
  Process& process() { return process_; }
  const std::string& log_path() const { return log_; }
  std::string Log() const;
  // For a failure message: the log, whether the program still runs, the windows on the
  // display and, when gdb is there, where each of the program's threads stands.
  std::string Report();

 private:
  XSession& x_;
  Process process_;
  std::string log_;
};

// JobList.dbs bytes from UTF-8 lines, and the lines of such bytes (text of the basic plane).
std::string JobFile(const std::vector<std::string>& lines);
std::vector<std::string> JobFileLines(const std::string& bytes);

// A 16-bit mono WAV of a 440 Hz tone.
std::string ToneWav(double seconds);

// A radio station on 127.0.0.1: it sends each listener a WAV of a 440 Hz tone without end, at
// the pace it is heard. Audio written to a file (the pcm output, which writes as fast as it is
// fed) then grows in real time while the program plays the station and stops growing when it
// stops. One listener at a time. An amplitude of 0 sends digital silence.
class LiveStation {
 public:
  explicit LiveStation(int amplitude = 8000);
  ~LiveStation();
  LiveStation(const LiveStation&) = delete;
  LiveStation& operator=(const LiveStation&) = delete;
  std::string Url() const;
  // How many times a player connected.
  int Listeners() const { return listeners_; }

 private:
  void Serve(std::stop_token stop);
  void Stream(int fd, std::stop_token stop);
  int amplitude_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<int> listeners_{0};
  std::jthread server_;
};

// The one visible window with that exact title, once it has the focus; empty when none came
// within the time-out.
std::string WaitForActiveWindow(XSession& x, const std::string& title,
                                std::chrono::milliseconds timeout = std::chrono::seconds(15));

// A window's position and size as xdotool reports them.
struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};
Geometry WindowGeometry(XSession& x, const std::string& window);

// The share of non-zero bytes after the header of an audio dump: 0 for silence.
double SoundingShare(const std::string& wav_bytes);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace tw::e2e
