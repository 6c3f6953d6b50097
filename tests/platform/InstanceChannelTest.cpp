// The channel on which a second start asks the running instance for its main window.
#include "platform/InstanceChannel.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "ScopedEnv.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Channel : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_);
    // Open to everyone, so that only the socket's own mode keeps others out.
    fs::permissions(dir_, fs::perms::all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Serves the channel until the asking side is done; returns how many asked to be shown.
  static int ServeWhile(InstanceChannel& channel, std::future<bool>& asking) {
    int asked = 0;
    while (asking.wait_for(0ms) != std::future_status::ready) {
      pollfd p{channel.fd(), POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) asked += channel.TakeShowRequests();
    }
    return asked;
  }
  // Runs the function in a child that is an ordinary user (nobody) when the test runs as root;
  // returns its exit status.
  static int AsOrdinaryUser(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
      ::_exit(body());
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

  fs::path dir_ = fs::temp_directory_path() / ("tw-channel-" + std::to_string(::getpid()));
  std::string path_ = (dir_ / "Tidewarden.socket").string();
};

TEST_F(Channel, PathIsBesideTheLock) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir_.c_str());
  EXPECT_EQ(InstanceChannelPath(), path_);
}

TEST_F(Channel, SecondStartIsAnsweredAndTheSocketIsTheUsersAlone) {
  InstanceChannel channel;
  ASSERT_TRUE(channel.Listen(path_));
  struct stat st {};
  ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, ::getuid());

  for (int round = 0; round < 2; ++round) {
    auto asking = std::async(std::launch::async, [&] { return AskToShowMainWindow(path_, 2000ms); });
    EXPECT_EQ(ServeWhile(channel, asking), 1);
    EXPECT_TRUE(asking.get());
  }
  // Nobody waiting: nothing to take, and no wait.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(channel.TakeShowRequests(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 100ms);

  // Another user cannot even connect.
  EXPECT_EQ(AsOrdinaryUser([&] { return AskToShowMainWindow(path_, 500ms) ? 0 : 1; }), 1);

  channel.Close();
  EXPECT_FALSE(fs::exists(path_));
  // Nobody listening: the second start gives up at once.
  const auto again = std::chrono::steady_clock::now();
  EXPECT_FALSE(AskToShowMainWindow(path_, 2000ms));
  EXPECT_LT(std::chrono::steady_clock::now() - again, 500ms);
}

TEST_F(Channel, OnlyThisUsersWordsCount) {
  InstanceChannel channel;
  ASSERT_TRUE(channel.Listen(path_));
  // Even with the socket opened to everyone, another user's request is not served.
  fs::permissions(path_, fs::perms::all);
  auto stranger = std::async(std::launch::async, [&] {
    return AsOrdinaryUser([&] { return AskToShowMainWindow(path_, 1000ms) ? 0 : 1; });
  });
  while (stranger.wait_for(0ms) != std::future_status::ready) {
    pollfd p{channel.fd(), POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      EXPECT_EQ(channel.TakeShowRequests(), 0);
    }
  }
  EXPECT_EQ(stranger.get(), 1);

  // A connection that says nothing, or something else, is closed unanswered without a hang.
  auto connect_and_say = [&](const std::string& words) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path_.c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    if (!words.empty()) {
      EXPECT_EQ(::send(fd, words.data(), words.size(), MSG_NOSIGNAL), static_cast<ssize_t>(words.size()));
    }
    return fd;
  };
  for (const std::string& words : {std::string(), std::string("quit\n"), std::string("sh")}) {
    const int fd = connect_and_say(words);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(channel.TakeShowRequests(), 0) << words;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    char c;
    EXPECT_EQ(::recv(fd, &c, 1, 0), 0) << "answered: " << words;
    ::close(fd);
  }
}

// A command line handed over: its arguments arrive as they were (spaces, line breaks, empty
// ones), and the answer comes back whole, however large; the show request still works beside it.
TEST_F(Channel, CommandsAreHandedOverAndAnswered) {
  InstanceChannel channel;
  ASSERT_TRUE(channel.Listen(path_));
  std::vector<std::vector<std::string>> seen;
  const std::string big(300 * 1024, 'x');
  const auto handle = [&](const std::vector<std::string>& args) {
    seen.push_back(args);
    return ChannelAnswer{args.size() == 1 ? 0 : 1, args.size() == 1 ? big : "一行\n", "錯誤\n"};
  };
  const auto serve = [&](auto& asking) {
    int shows = 0;
    while (asking.wait_for(0ms) != std::future_status::ready) {
      pollfd p{channel.fd(), POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) shows += channel.TakeRequests(handle);
    }
    return shows;
  };

  const std::vector<std::string> args = {"--add", "早安 電台", "", "a\nb\tc", "--note", "x"};
  auto asking = std::async(std::launch::async, [&] { return AskInstance(path_, args, 5000ms); });
  EXPECT_EQ(serve(asking), 0);
  const auto answer = asking.get();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 1);
  EXPECT_EQ(answer->out, "一行\n");
  EXPECT_EQ(answer->err, "錯誤\n");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], args);

  auto large = std::async(std::launch::async, [&] { return AskInstance(path_, {"--list"}, 5000ms); });
  EXPECT_EQ(serve(large), 0);
  const auto list = large.get();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->status, 0);
  EXPECT_EQ(list->out, big);

  auto show = std::async(std::launch::async, [&] { return AskToShowMainWindow(path_, 2000ms); });
  EXPECT_EQ(serve(show), 1);
  EXPECT_TRUE(show.get());

  // Too large to send is not sent; a command without a handler, a length over the bound or a
  // body cut short is closed unanswered.
  EXPECT_FALSE(AskInstance(path_, {std::string(kMaxRequestBytes, 'a')}, 500ms));
  auto unhandled = std::async(std::launch::async, [&] { return AskInstance(path_, {"--list"}, 2000ms); });
  while (unhandled.wait_for(0ms) != std::future_status::ready) {
    pollfd p{channel.fd(), POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) channel.TakeShowRequests();
  }
  EXPECT_FALSE(unhandled.get());
  for (const std::string words : {"cmd 99999999\n", "cmd 10\nabc", "cmd 4\nabcd", "cmd x\n"}) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path_.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::send(fd, words.data(), words.size(), MSG_NOSIGNAL), static_cast<ssize_t>(words.size()));
    const auto started = std::chrono::steady_clock::now();
    channel.TakeRequests(handle);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << words;
    char c;
    EXPECT_EQ(::recv(fd, &c, 1, 0), 0) << "answered: " << words;
    ::close(fd);
  }
  EXPECT_EQ(seen.size(), 2u);

  // Another user's command is not served.
  fs::permissions(path_, fs::perms::all);
  auto stranger = std::async(std::launch::async, [&] {
    return AsOrdinaryUser([&] { return AskInstance(path_, {"--stop"}, 1000ms) ? 0 : 1; });
  });
  serve(stranger);
  EXPECT_EQ(stranger.get(), 1);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Channel, LeftoverSocketIsReplacedAndOtherFilesAreNot) {
  {
    // An instance that ended without closing leaves its socket behind.
    InstanceChannel old_channel;
    ASSERT_TRUE(old_channel.Listen(path_));
    InstanceChannel next;
    ASSERT_TRUE(next.Listen(path_));
    // The older one closing later leaves the newer one's socket in place.
    old_channel.Close();
    EXPECT_TRUE(fs::exists(path_));
    auto asking = std::async(std::launch::async, [&] { return AskToShowMainWindow(path_, 2000ms); });
    EXPECT_EQ(ServeWhile(next, asking), 1);
    EXPECT_TRUE(asking.get());
  }
  EXPECT_FALSE(fs::exists(path_));

  std::ofstream(path_) << "not a socket";
  InstanceChannel channel;
  EXPECT_FALSE(channel.Listen(path_));
  EXPECT_EQ(channel.fd(), -1);
  std::ifstream in(path_);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "not a socket");
  // A path too long for a socket address.
  EXPECT_FALSE(channel.Listen((dir_ / std::string(120, 'x')).string()));
}

}  // namespace
}  // namespace tw
