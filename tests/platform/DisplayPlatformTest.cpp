/*
 * Checks how the display platform is picked from the session's environment, and how that
 * environment is read. The first test feeds hand-made environments to ChooseDisplayPlatform, so it
 * needs no display. The second sets DISPLAY and reads x_server_reachable back from
 * CurrentDisplayEnvironment, with a listening Unix socket playing the X server.
 */
#include "platform/DisplayPlatform.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "ScopedEnv.h"

namespace tw {
namespace {

TEST(DisplayPlatform, TheSessionTheXServerAndTheUsersChoiceDecide) {
  struct Case {
    const char* what;
    DisplayEnvironment env;
    PlatformChoice want;
  };
  // Each environment lists session type, Wayland display, X display, the user's platform and
  // whether the X server answers. A Wayland session with ":0" expects "xcb" if the server answers,
  // otherwise "wayland" with native_wayland true. Once the user names a platform, the expected
  // string is empty, yet native_wayland still follows that choice.
  const Case cases[] = {
      {"X11 session", {"x11", "", ":0", "", true}, {"", false}},
      {"no session type, X only", {"", "", ":0", "", true}, {"", false}},
      {"Wayland with XWayland", {"wayland", "wayland-0", ":0", "", true}, {"xcb", false}},
      {"Wayland, XWayland named but not answering", {"wayland", "wayland-0", ":0", "", false}, {"wayland", true}},
      {"Wayland without XWayland", {"wayland", "wayland-0", "", "", false}, {"wayland", true}},
      {"a Wayland display, no session type", {"", "wayland-1", ":1", "", true}, {"xcb", false}},
      {"a Wayland display in an X11 session", {"x11", "wayland-1", ":0", "", true}, {"", false}},
      {"the user asks for wayland", {"wayland", "wayland-0", ":0", "wayland", true}, {"", true}},
      {"the user asks for wayland-egl", {"wayland", "wayland-0", ":0", "wayland-egl", true}, {"", true}},
      {"the user asks for xcb", {"wayland", "wayland-0", ":0", "xcb", true}, {"", false}},
      {"the user asks for offscreen", {"x11", "", "", "offscreen", false}, {"", false}},
      {"tty, nothing", {"tty", "", "", "", false}, {"", false}},
  };
  for (const Case& c : cases) {
    const PlatformChoice got = ChooseDisplayPlatform(c.env);
    EXPECT_EQ(got.qpa_platform, c.want.qpa_platform) << c.what;
    EXPECT_EQ(got.native_wayland, c.want.native_wayland) << c.what;
  }
}

// An X server counts as there when its socket answers: a listening socket of the test's own
// stands in for one, a display number nobody listens on does not.
TEST(DisplayPlatform, TheXServerIsReachableOnlyWhereItsSocketAnswers) {
  const std::string dir = "/tmp/.X11-unix";
  std::filesystem::create_directories(dir);
  int number = 900;
  std::string path;
  for (; number < 999; ++number) {
    path = dir + "/X" + std::to_string(number);
    if (!std::filesystem::exists(path)) break;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The zeroed addr and the size less one keep the path null-terminated.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // No accept is needed: the kernel completes connections into the backlog.
  ASSERT_EQ(::listen(fd, 4), 0);
  const std::string here = ":" + std::to_string(number);
  struct Case {
    std::string display;
    bool reachable;
  };
  // With number 900 the first three rows name the same socket as ":900", ":900.0" and "unix:900";
  // "otherhost:0" must count as reachable with no local socket behind it.
  const Case cases[] = {{here, true},          {here + ".0", true}, {"unix" + here, true},
                        {":" + std::to_string(number + 1), false}, {"", false},
                        {"garbage", false},    {"otherhost:0", true}};
  for (const Case& c : cases) {
    ScopedEnv display("DISPLAY", c.display.empty() ? nullptr : c.display.c_str());
    EXPECT_EQ(CurrentDisplayEnvironment().x_server_reachable, c.reachable) << c.display;
  }
  ::close(fd);
  // Closing a bound Unix socket leaves its file behind, so it is removed separately.
  std::filesystem::remove(path);
  ScopedEnv display("DISPLAY", here.c_str());
  EXPECT_FALSE(CurrentDisplayEnvironment().x_server_reachable) << "nobody listens any more";
}

}  // namespace
}  // namespace tw
