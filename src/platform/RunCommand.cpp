/*
 * Cuts a command line into words and starts the program they name as a detached process, keeping
 * its pid until its exit status has been collected. A start first reaps the children that have
 * ended, then splits the line, checks the words, builds the spawn settings and records the new
 * pid. The pid set is shared by all callers and touched only under its mutex; the internal reaping
 * step takes no lock itself, so its callers must hold it.
 */
#include "platform/RunCommand.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "core/Text.h"
#include "core/Translate.h"

extern char** environ;

namespace tw {

namespace {

std::mutex g_children_mutex;
std::set<pid_t> g_children;  // started and not yet collected

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Asks for each pid by itself, not for any child, so that the status of a child started elsewhere,
// such as the wake helper, is left to its own waiter. ECHILD means there is nothing to collect for
// that pid; it is dropped too, or it would stay in the set for good.
void ReapLocked() {
  for (auto it = g_children.begin(); it != g_children.end();) {
    int status = 0;
    const pid_t r = ::waitpid(*it, &status, WNOHANG);
    if (r == *it || (r < 0 && errno == ECHILD)) {
      it = g_children.erase(it);
    } else {
      ++it;
    }
  }
}

// Spawn settings that clean up what the child inherits from us.
class SpawnSetup {
 public:
  SpawnSetup() {
    // The child carries out file actions in the order they are added: 1 must be open before 2 is
    // made a copy of it.
    ok_ = posix_spawn_file_actions_init(&actions_) == 0;
    ok_ = posix_spawnattr_init(&attr_) == 0 && ok_;
    if (!ok_) return;
    // Nothing to read, and output that nobody reads goes nowhere.
    ok_ = posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0 &&
          posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0) == 0 &&
          posix_spawn_file_actions_adddup2(&actions_, 1, 2) == 0 &&
          posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
    // Its own session, no blocked signals, and default handling for every signal.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // The handling of these two signals cannot be changed, so they are left out of the set.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    // The mask and the default set take effect only through their flags.
    ok_ = ok_ && posix_spawnattr_setsigmask(&attr_, &none) == 0 &&
          posix_spawnattr_setsigdefault(&attr_, &all) == 0 &&
          posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                               POSIX_SPAWN_SETSIGDEF) == 0;
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  bool ok() const { return ok_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attr() const { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attr_{};
  bool ok_ = false;
};

}  // namespace

// A small state machine in which quoted and bare pieces that touch form one word: a "b c"d ''
// gives three words, a, b cd and an empty one. in_word, not the length of the word, tells whether
// a word has begun, which is how '' survives as an empty argument.
std::optional<std::vector<std::string>> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (IsBlank(c)) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
      ++i;
    } else if (c == '\\') {
      if (i + 1 >= line.size()) return std::nullopt;
      if (line[i + 1] != '\n') {  // backslash and line break join two lines
        word += line[i + 1];
        in_word = true;
      }
      i += 2;
    } else if (c == '\'') {
      const size_t close = line.find('\'', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      word.append(line.substr(i + 1, close - i - 1));
      in_word = true;
      i = close + 1;
    } else if (c == '"') {
      ++i;
      in_word = true;
      while (true) {
        if (i >= line.size()) return std::nullopt;
        const char d = line[i];
        if (d == '"') {
          ++i;
          break;
        }
        // Inside double quotes a backslash escapes only these four characters and the line break;
        // before anything else it falls through and is kept, so "\n" stays two characters.
        if (d == '\\' && i + 1 < line.size()) {
          const char e = line[i + 1];
          if (e == '"' || e == '\\' || e == '$' || e == '`') {
            word += e;
            i += 2;
            continue;
          }
          if (e == '\n') {
            i += 2;
            continue;
          }
        }
        word += d;
        ++i;
      }
    } else {
      word += c;
      in_word = true;
      ++i;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

// The lock is held from the reaping to the insert, so no other thread sees the set between the
// spawn and the recording of its pid. On success `why` is left untouched.
int StartCommand(std::u16string_view command_line, std::u16string* why) {
  std::lock_guard lock(g_children_mutex);
  ReapLocked();
  const auto fail = [why](std::u16string text) {
    if (why != nullptr) *why = std::move(text);
    return -1;
  };

  // Splitting the UTF-8 bytes cannot cut a character, since the bytes of a multi-byte one never
  // equal an ASCII blank, quote or backslash.
  const auto words = SplitCommandLine(Utf16ToUtf8(command_line));
  if (!words) return fail(TW_TR("tw::RunCommand", "命令列的引號或反斜線沒有結束"));
  if (words->empty() || words->front().empty()) return fail(TW_TR("tw::RunCommand", "命令列是空的"));
  // Arguments are passed as C strings, so a null character would silently cut the word short.
  for (const auto& w : *words) {
    if (w.find('\0') != std::string::npos) return fail(TW_TR("tw::RunCommand", "命令列含有空字元"));
  }
  std::vector<char*> argv;
  argv.reserve(words->size() + 1);
  // These pointers lead into `words`, which must stay alive and unchanged until the spawn returns.
  for (const auto& w : *words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);

  SpawnSetup setup;
  if (!setup.ok()) return fail(TW_TR("tw::RunCommand", "系統無法準備新的程序"));
  pid_t pid = -1;
  // The error comes back as the return value, not in errno.
  if (const int error = posix_spawnp(&pid, argv[0], setup.actions(), setup.attr(), argv.data(), environ);
      error != 0) {
    const std::u16string program = Utf8ToUtf16(words->front());
    switch (error) {
      case ENOENT: return fail(Arg(TW_TR("tw::RunCommand", "找不到程式「%1」"), {program}));
      case EACCES: return fail(Arg(TW_TR("tw::RunCommand", "沒有執行「%1」的權限"), {program}));
      case ENOEXEC: return fail(Arg(TW_TR("tw::RunCommand", "「%1」不是可以執行的程式"), {program}));
      default:
        return fail(Arg(TW_TR("tw::RunCommand", "「%1」：%2"), {program, Utf8ToUtf16(std::strerror(error))}));
    }
  }
  g_children.insert(pid);
  return pid;
}

bool RunCommand(std::u16string_view command_line, std::u16string* why) {
  return StartCommand(command_line, why) > 0;
}

void ReapFinishedCommands() {
  std::lock_guard lock(g_children_mutex);
  ReapLocked();
}

// Does not reap first, so programs that have ended but were not collected yet are counted too.
size_t UnreapedCommandCount() {
  std::lock_guard lock(g_children_mutex);
  return g_children.size();
}

}  // namespace tw
