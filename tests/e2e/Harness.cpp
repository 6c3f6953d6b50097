/*
 * Starts the child processes of an end-to-end test, waits for them to become ready and collects
 * what they print. Children are started through SpawnWith: Spawn sends their output to a log file,
 * while RunCapture and RunOutputs read it from a pipe until it closes. An XSession has to exist
 * first, because ProgramRun builds the program's environment from its Env() and the window helpers
 * call xdotool through it. Readiness is found by polling with WaitUntil, and a Process left
 * running is killed when its object goes. The rest makes and reads test data: WAV tones, UTF-16
 * job files and a local HTTP station served from its own thread.
 */
#include "Harness.h"

#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace tw::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ProgramPath() { return TW_PROGRAM; }

// mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the pattern.
// A failure aborts the test run, so path_ names a folder that was really created.
TempDir::TempDir(const std::string& tag) {
  std::string pattern = (fs::temp_directory_path() / ("tw-e2e-" + tag + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) std::abort();
  path_ = buf.data();
}

// Gives the owner full rights on each folder before deleting, because a home made read-only by
// ProgramRun would otherwise keep its entries from being removed. Errors land in ec, so nothing is
// thrown from the destructor.
TempDir::~TempDir() {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it); it.increment(ec)) {
    if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // The iterator visits only what lies below the folder, so the folder itself is handled
  // separately.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

// Running() collects a child that has already ended, so the kill goes only to a pid that still
// belongs to it. The wait afterwards reaps the killed child, which would otherwise stay a zombie.
Process::~Process() {
  if (pid_ > 0 && Running()) {
    ::kill(pid_, SIGKILL);
    WaitExit(5s);
  }
}

// Ends the process held so far before taking over the other one. The source's pid becomes -1, so
// its destructor does not kill the process that has just moved.
Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    this->~Process();
    pid_ = other.pid_;
    status_ = other.status_;
    other.pid_ = -1;
  }
  return *this;
}

// The first call after the child ended reaps it and stores the status; later calls answer from
// status_ without another waitpid. A process that failed to start (pid -1) counts as not running
// and keeps the exit code -1.
bool Process::Running() {
  if (pid_ <= 0 || status_ >= 0) return false;
  int st = 0;
  const pid_t r = ::waitpid(pid_, &st, WNOHANG);
  if (r == 0) return true;
  // An exit with 3 gives 3, an end by SIGKILL (9) gives 128 + 9 = 137. If waitpid itself fails,
  // the process is taken as ended with 255, so that waiting loops finish.
  if (r == pid_) status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  else status_ = 255;
  return false;
}

// Polls every 10 ms. It also returns true at once for a process that never started, so ExitCode()
// can still be -1 afterwards.
bool Process::WaitExit(std::chrono::milliseconds timeout) {
  return WaitUntil([this] { return !Running(); }, timeout, 10ms);
}

void Process::Signal(int sig) {
  if (pid_ > 0 && Running()) ::kill(pid_, sig);
}

namespace {

// The pointers refer to the buffers of the strings passed in, so that vector must stay alive and
// unchanged while the result is used. The closing null pointer ends the array, as argv and envp
// require.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Returns the child's pid, or -1 when it could not be started. The child gets /dev/null as stdin,
// the two descriptors as 1 and 2, and extra_fd, if given, as 3. The callers open their descriptors
// close-on-exec, so the child keeps just these copies.
pid_t SpawnWith(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                int stdout_fd, int stderr_fd, int extra_fd = -1) {
  std::vector<std::string> args = argv;
  std::vector<std::string> vars;
  for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
  auto c_args = CStrings(args);
  auto c_vars = CStrings(vars);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, stderr_fd, 2);
  // Descriptor 3 is filled last: stdout_fd or stderr_fd may itself be number 3 and has been copied
  // by then.
  if (extra_fd >= 0) posix_spawn_file_actions_adddup2(&actions, extra_fd, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A child inherits blocked and ignored signals. Clearing the mask and restoring the default
  // actions lets SIGTERM and the like work on it whatever the test runner has set.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  pid_t pid = -1;
  if (posix_spawnp(&pid, c_args[0], &actions, &attr, c_args.data(), c_vars.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return pid;
}

// Built from nothing rather than from the runner's environment, so its DISPLAY, HOME and other
// settings do not leak into the children. PATH is carried over because the tools are started by
// name.
std::map<std::string, std::string> BaseEnv() {
  std::map<std::string, std::string> env;
  if (const char* path = std::getenv("PATH")) env["PATH"] = path;
  env["LANG"] = "C.UTF-8";
  // A sanitizer build's settings reach the program too.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env[name] = value;
  }
  return env;
}

}  // namespace

Process Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
              const std::string& log_path) {
  // Appending keeps the output of earlier starts, as when the window manager is tried again with
  // the same log.
  const int log = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const pid_t pid = SpawnWith(argv, env, log, log);
  if (log >= 0) ::close(log);
  return Process(pid);
}

// Reads until the pipe closes and only then waits; waiting first could hang on a child blocked by
// a full pipe. stderr is thrown away. If the pipe cannot be made, the result is empty and status
// is left untouched.
std::string RunCapture(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env, int* status) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Once the child has its copy, the parent closes its own writing end; while that stayed open,
  // read would never report the end of the output.
  Process p(SpawnWith(argv, env, fds[1], null_fd));
  ::close(fds[1]);
  ::close(null_fd);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  // A child that closed its stdout but runs on for 30 more seconds is killed when p goes out of
  // scope, and the status reported is -1.
  p.WaitExit(30s);
  if (status != nullptr) *status = p.ExitCode();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

CommandOutput RunOutputs(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env) {
  CommandOutput result;
  // Declared before p, so it is destroyed after it: a process still running is killed before its
  // folder is deleted. stderr goes to a file here, so that one reading loop is enough and neither
  // output can block the child.
  TempDir dir("outputs");
  const std::string err_path = dir / "err";
  const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int fds[2];
  if (err_fd < 0 || ::pipe2(fds, O_CLOEXEC) != 0) return result;
  Process p(SpawnWith(argv, env, fds[1], err_fd));
  ::close(fds[1]);
  ::close(err_fd);
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) result.out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  p.WaitExit(30s);
  result.status = p.ExitCode();
  result.err = ReadFile(err_path);
  return result;
}

SessionBus::SessionBus(const std::map<std::string, std::string>& env, const std::string& dir) {
  const std::string socket = dir + "/session-bus";
  address_ = "unix:path=" + socket;
  // With --nofork the daemon stays the direct child, so daemon_ holds its real pid and can end it.
  // The folder must already exist, since both the socket and the log are created in it.
  daemon_ = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_}, env,
                  dir + "/dbus-daemon.log");
  // The socket file appears when the daemon starts to listen, which makes it the sign of
  // readiness.
  ok_ = WaitUntil([&] { return fs::exists(socket); }, 10s);
}

// The check runs at least once, even with a time-out of zero, and once more after the last sleep.
// The call can therefore outlast the time-out by one step plus the time the check takes.
bool WaitUntil(const std::function<bool()>& check, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(step);
  }
}

XSession::XSession(bool with_tray) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Xvfb picks a free display number itself and writes it, followed by a line break, to descriptor
  // 3, so parallel sessions do not fight over one number.
  xvfb_ = Process(SpawnWith({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten",
                             "tcp"},
                            BaseEnv(), null_fd, null_fd, fds[1]));
  ::close(fds[1]);
  ::close(null_fd);
  std::string number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  ::close(fds[0]);
  // If the server ended early, the pipe closed without a number; ok_ then stays false.
  if (number.empty() || xvfb_.pid() <= 0) return;
  display_ = ":" + number;
  auto env = Env();
  // The server answers once a client can read its root window.
  const auto answers = [&] {
    int st = 0;
    RunCapture({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, env, &st);
    return st == 0;
  };
  const auto wm_running = [&] {
    return RunCapture({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, env).find("window id") !=
           std::string::npos;
  };
  if (!WaitUntil(answers, 10s, 50ms)) return;
  // Comes after the server answers, because the nudging thread connects once and does not retry,
  // and before the window manager starts, so that its first events are covered too.
  StartNudging();
  // A window manager that could not connect under load is started again.
  bool wm_up = false;
  for (int attempt = 0; attempt < 3 && !wm_up; ++attempt) {
    wm_ = Spawn({"openbox", "--sm-disable"}, env, logs_ / "openbox.log");
    // The wait ends when the window manager has announced itself or has ended. The second
    // wm_running() tells the two apart, so an early end leads straight to the next attempt instead
    // of using up the 10 seconds.
    wm_up = WaitUntil([&] { return wm_running() || !wm_.Running(); }, 10s, 50ms) && wm_running();
  }
  if (with_tray) StartTray();
  // The tray's result is not part of ok_, which speaks for the server and the window manager only.
  ok_ = wm_up;
}

bool XSession::StartTray() {
  tray_ = Spawn({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "120",
                 "--height", "24", "--SetDockType", "true"},
                Env(), logs_ / "trayer.log");
  return WaitUntil([&] { return !FindAllWindows("panel").empty(); }, 5s);
}

void XSession::StartNudging() {
  // The display name is copied into the thread, which therefore touches no member of the session.
  nudger_ = std::jthread([display = display_](std::stop_token stop) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c) == 0) {
      const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
      static const char kName[] = "_TW_E2E_NUDGE";
      xcb_intern_atom_reply_t* atom =
          xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
      for (uint32_t n = 0; atom != nullptr && !stop.stop_requested() && xcb_connection_has_error(c) == 0;
           ++n) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &n);
        xcb_flush(c);
        std::this_thread::sleep_for(100ms);
      }
      std::free(atom);
    }
    // xcb_connect returns an object even when the connection failed, and that has to be released
    // as well.
    xcb_disconnect(c);
  });
}

// The nudging thread is stopped and joined first, while its server still runs. All three processes
// get SIGTERM before any wait, so they shut down side by side; whatever outlasts its wait is
// killed by the Process destructors.
XSession::~XSession() {
  nudger_ = {};
  tray_.Signal(SIGTERM);
  wm_.Signal(SIGTERM);
  xvfb_.Signal(SIGTERM);
  tray_.WaitExit(2s);
  wm_.WaitExit(2s);
  xvfb_.WaitExit(3s);
}

namespace {
// Where each thread of a running process stands, when gdb is there.
std::string Backtraces(pid_t pid, const std::map<std::string, std::string>& env) {
  // gdb holds the process while it prints and lets it go on when the batch ends. Without gdb the
  // result is simply empty.
  return RunCapture({"gdb", "-p", std::to_string(pid), "-batch", "-nx", "-ex", "thread apply all bt 25"}, env);
}
}  // namespace

std::string XSession::Report() {
  std::string out = "--- display " + display_ + "; window manager " +
                    (wm_.Running() ? "running" : "ended") + ", tray " +
                    (tray_.Running() ? "running" : "ended") + "\n--- openbox:\n" +
                    ReadFile(logs_ / "openbox.log") + "\n--- trayer:\n" + ReadFile(logs_ / "trayer.log") +
                    "\n--- windows:\n";
  out += RunCapture({"sh", "-c",
                     "for w in $(xdotool search --name .); do echo \"$w $(xdotool getwindowname $w)"
                     " $(xwininfo -id $w | grep 'Map State')\"; xprop -id $w WM_STATE _NET_WM_STATE; done;"
                     " xprop -root _NET_SUPPORTING_WM_CHECK"},
                    Env());
  if (wm_.Running()) {
    out += "\n--- openbox threads:\n" + Backtraces(wm_.pid(), Env());
  }
  return out + "\n";
}

std::map<std::string, std::string> XSession::Env() const {
  auto env = BaseEnv();
  env["DISPLAY"] = display_;
  return env;
}

std::string XSession::Xdotool(const std::vector<std::string>& args, int* status) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCapture(argv, Env(), status);
}

namespace {
// Skips empty lines, so that empty output gives an empty list, which callers read as "no windows".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) out.push_back(line);
  }
  return out;
}
}  // namespace

// The title becomes part of a regular expression between ^ and $, so characters with a meaning
// there would have to be escaped by the caller.
std::vector<std::string> XSession::FindWindows(const std::string& title) {
  return Lines(Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}));
}

std::vector<std::string> XSession::FindAllWindows(const std::string& title) {
  return Lines(Xdotool({"search", "--name", "^" + title + "$"}));
}

bool XSession::Screenshot(const std::string& png_path) {
  int st = 0;
  RunCapture({"import", "-display", display_, "-window", "root", png_path}, Env(), &st);
  return st == 0 && fs::exists(png_path);
}

// When none of the known paths exists, the bare file name is returned and the dynamic loader looks
// for it in its own search path.
std::string FakeTimeLibrary() {
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                           "/usr/lib/faketime/libfaketime.so.1"}) {
    if (fs::exists(path)) return path;
  }
  return "libfaketime.so.1";
}

ProgramRun::ProgramRun(XSession& x, const std::string& home, const std::string& runtime_dir,
                       const LaunchOptions& options)
    : x_(x) {
  fs::create_directories(runtime_dir);
  // The XDG rules want the runtime folder to be accessible to its owner only.
  fs::permissions(runtime_dir, fs::perms::owner_all);
  const std::string user_home = runtime_dir + "/user";
  fs::create_directories(user_home + "/.config");
  auto env = x.Env();
  env["TIDEWARDEN_HOME"] = home;
  env["XDG_RUNTIME_DIR"] = runtime_dir;
  env["HOME"] = user_home;
  env["XDG_CONFIG_HOME"] = user_home + "/.config";
  env["QT_QPA_PLATFORM"] = "xcb";
  env["TW_MPV_AO"] = "null";
  // Applied after the defaults so that a test can override them; the fake clock's variables are
  // set later still and win over both.
  for (const auto& [k, v] : options.extra_env) env[k] = v;

  std::vector<std::string> argv;
  if (options.read_only_home) {
    if (::geteuid() == 0) {
      // Permission bits do not stop root, so the folder is mounted read-only in a mount namespace
      // of its own, unseen by the test. In the script $0 is the home and $@ the command appended
      // below. The folder is bound to itself first, since only a mount can be remounted. The exec
      // keeps the pid, so process_ is the program and not a shell.
      argv = {"unshare", "--mount", "--propagation", "private", "sh", "-c",
              "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"", home};
    } else {
      // Read and enter rights only. TempDir adds the write right again before it deletes.
      fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
    }
  }
  if (!options.fake_time.empty()) {
    // The library itself rather than the faketime wrapper, so that the process started is
    // the program and signals reach it. The clock starts at the given time and runs on.
    env["LD_PRELOAD"] = FakeTimeLibrary();
    env["FAKETIME"] = "@" + options.fake_time;
    // The monotonic clock stays real, so timers and time-outs in the program are not shifted with
    // the date.
    env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
  }
  argv.insert(argv.end(), options.wrapper.begin(), options.wrapper.end());
  argv.push_back(options.program.empty() ? ProgramPath() : options.program);
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  log_ = runtime_dir + "/program.log";
  process_ = Spawn(argv, env, log_);
}

std::string ProgramRun::Log() const { return ReadFile(log_); }

std::string ProgramRun::Report() {
  std::string out = "--- program log:\n" + Log();
  if (!process_.Running()) {
    return out + "\n--- the program has ended, status " + std::to_string(process_.ExitCode()) + "\n";
  }
  return out + "\n--- the program still runs\n" + x_.Report() + "--- threads:\n" +
         Backtraces(process_.pid(), x_.Env());
}

// Builds the file in memory. 60 seconds make 60 * 22050 = 1323000 samples of two bytes, low byte
// first, which is 2646000 bytes of data.
std::string ToneWav(double seconds) {
  const uint32_t rate = 22050;
  const auto samples = static_cast<uint32_t>(seconds * rate);
  std::string data;
  for (uint32_t i = 0; i < samples; ++i) {
    const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    data.push_back(static_cast<char>(v & 0xFF));
    data.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // 36 is what follows the RIFF size field before the samples: 4 for "WAVE", 8 + 16 for the format
  // chunk and 8 for the data chunk's header. The format fields are PCM, one channel, the rate,
  // bytes per second, bytes per sample and bits per sample.
  return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
         u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) + data;
}

// A missing file reads as an empty string, so callers can poll a file that has yet to be written
// but cannot tell it from an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Writes UTF-16, low byte first, after a byte order mark, with \r\n behind each line. The input
// must be valid UTF-8 of at most three bytes per character, as one 16-bit unit is written for
// each.
std::string JobFile(const std::vector<std::string>& lines) {
  std::string out = "\xFF\xFE";
  for (std::string line : lines) {
    line += "\r\n";
    for (size_t i = 0; i < line.size();) {
      const auto c = static_cast<unsigned char>(line[i]);
      unsigned cp = c;
      size_t n = 1;
      if (c >= 0xE0) cp = c & 0x0F, n = 3;
      else if (c >= 0xC0) cp = c & 0x1F, n = 2;
      // Each following byte adds six bits: E6 96 B0 starts as 6, becomes 0x196, then 0x65B0, and
      // is stored as B0 65.
      for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
      out.push_back(static_cast<char>(cp & 0xFF));
      out.push_back(static_cast<char>(cp >> 8));
      i += n;
    }
  }
  return out;
}

// The reverse of JobFile. The first two bytes are skipped as the mark without being checked, and a
// single byte left at the end is ignored.
std::vector<std::string> JobFileLines(const std::string& bytes) {
  std::string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned cp = static_cast<unsigned char>(bytes[i]) |
                        (static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (cp < 0x80) {
      text.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      // Three bytes from 0x800 up: 0x65B0 turns back into E6 96 B0.
      text.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  std::vector<std::string> lines;
  size_t start = 0;
  // Only text closed by \r\n counts as a line; anything after the last one is dropped.
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(text.substr(start, at - start));
  }
  return lines;
}

LiveStation::LiveStation(int amplitude) : amplitude_(amplitude) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, which lets the system choose a free one; getsockname then reads it back for
  // Url().
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 4) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    return;
  }
  port_ = ntohs(addr.sin_port);
  // Started last, when the listening socket is ready. After a failure above there is no thread and
  // port_ remains 0.
  server_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
}

LiveStation::~LiveStation() {
  server_ = {};  // asks the thread to stop and waits for it
  // Closed only after the thread has been joined, because Serve polls this descriptor.
  if (listen_fd_ >= 0) ::close(listen_fd_);
}

std::string LiveStation::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/live.wav";
}

// Polls in steps of 50 ms so that a stop request is noticed soon. Stream runs on this same thread,
// so a second player waits in the listen queue until the first one is gone.
void LiveStation::Serve(std::stop_token stop) {
  while (!stop.stop_requested()) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++listeners_;
    Stream(fd, stop);
    ::close(fd);
  }
}

void LiveStation::Stream(int fd, std::stop_token stop) {
  // The request, up to its empty line.
  std::string request;
  char buf[1024];
  while (request.find("\r\n\r\n") == std::string::npos && !stop.stop_requested()) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    request.append(buf, static_cast<size_t>(n));
  }
  constexpr uint32_t kRate = 22050;
  constexpr uint32_t kUnknown = 0xFFFFFFFF;  // a stream's length
  const auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // No Content-Length is sent, so for the player the body lasts until the connection closes.
  std::string pending = "HTTP/1.0 200 OK\r\nContent-Type: audio/wav\r\n\r\nRIFF" + u32(kUnknown) +
                        "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(kRate) + u32(kRate * 2) + u16(2) +
                        u16(16) + "data" + u32(kUnknown);
  uint64_t sample = 0;
  const auto start = std::chrono::steady_clock::now();
  while (!stop.stop_requested()) {
    // A fifth of a second ahead of the clock, so that the player does not run dry.
    const double heard = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The target comes from the time since the start, not from the length of the sleeps, so delays
    // do not add up: after 1 second it is 1.2 * 22050 = 26460 samples. Counting samples across
    // rounds keeps the wave unbroken.
    while (sample < static_cast<uint64_t>((heard + 0.2) * kRate)) {
      const auto v = static_cast<int16_t>(amplitude_ * std::sin(2 * M_PI * 440 * static_cast<double>(sample) / kRate));
      pending.push_back(static_cast<char>(v & 0xFF));
      pending.push_back(static_cast<char>((v >> 8) & 0xFF));
      ++sample;
    }
    while (!pending.empty()) {
      // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE that would end
      // the test. What is not accepted stays in pending for the next round.
      const ssize_t n = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        pending.erase(0, static_cast<size_t>(n));
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        break;  // the listener is not reading; later
      } else if (n < 0 && errno != EINTR) {
        return;  // the listener went away
      }
    }
    // A listener that hung up shows as readable with nothing to read.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && ::recv(fd, buf, sizeof buf, MSG_DONTWAIT) == 0) return;
    std::this_thread::sleep_for(20ms);
  }
}

Geometry WindowGeometry(XSession& x, const std::string& window) {
  Geometry g;
  const std::string shell = x.Xdotool({"getwindowgeometry", "--shell", window});
  // Fields that cannot be read keep their 0, as when the window is gone.
  std::sscanf(shell.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &g.x, &g.y, &g.w, &g.h);
  return g;
}

// Leaves out the first 128 bytes; input no longer than that gives 0, which also avoids a division
// by zero. Bytes are counted, not samples, so a quiet sample stored as 05 00 counts as half
// sounding.
double SoundingShare(const std::string& wav_bytes) {
  if (wav_bytes.size() <= 128) return 0;
  const auto sounding = std::count_if(wav_bytes.begin() + 128, wav_bytes.end(), [](char b) { return b != 0; });
  return static_cast<double>(sounding) / static_cast<double>(wav_bytes.size() - 128);
}

std::string WaitForActiveWindow(XSession& x, const std::string& title, std::chrono::milliseconds timeout) {
  std::string found;
  const bool came = WaitUntil(
      [&] {
        const auto windows = x.FindWindows(title);
        // Two windows with the same title are not accepted either; the wait goes on until exactly
        // one is left.
        if (windows.size() != 1) return false;
        found = windows[0];
        return x.Xdotool({"getactivewindow"}) == found;
      },
      timeout, std::chrono::milliseconds(50));
  // found may hold a window that never got the focus, so it is returned only when the wait
  // succeeded.
  return came ? found : std::string();
}

}  // namespace tw::e2e
