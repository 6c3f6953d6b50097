/*
 * Gathers what the environment says of the session and picks the Qt platform from it.
 * CurrentDisplayEnvironment reads the variables and tries the X server's socket;
 * ChooseDisplayPlatform then decides from that structure alone, with no system calls of its own.
 */
#include "platform/DisplayPlatform.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace tw {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// Connects to a Unix socket by path, or in the abstract namespace when `abstract`.
bool Connects(const std::string& path, bool abstract) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;
  // Leaves room for a path's terminating NUL; an abstract name gives up the first byte, which
  // stays zero to mark the namespace.
  if (path.size() + offset >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path + offset, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // An abstract name is matched by its exact length, so no trailing NUL is counted, while a path
  // includes its own: /tmp/.X11-unix/X0, 17 characters, adds 18 bytes either way.
  const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0;
  ::close(fd);
  return ok;
}

bool XServerReachable(const std::string& display) {
  if (display.empty()) return false;
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return true;  // over the network: not looked at here
  std::string number = display.substr(colon + 1);
  // Drops the screen: ":1.0" gives "1" and so the socket X1. Without a dot the whole text is kept.
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string socket = "/tmp/.X11-unix/X" + number;
  return Connects(socket, false) || Connects(socket, true);
}

}  // namespace

PlatformChoice ChooseDisplayPlatform(const DisplayEnvironment& env) {
  if (!env.qt_qpa_platform.empty()) {
    // A prefix test, so "wayland-egl" counts as Wayland too.
    return {"", env.qt_qpa_platform.rfind("wayland", 0) == 0};
  }
  const bool wayland_session =
      env.session_type == "wayland" || (env.session_type.empty() && !env.wayland_display.empty());
  if (!wayland_session) return {"", false};
  if (env.x_server_reachable && !env.display.empty()) return {"xcb", false};
  return {"wayland", true};
}

DisplayEnvironment CurrentDisplayEnvironment() {
  DisplayEnvironment env;
  env.session_type = Env("XDG_SESSION_TYPE");
  env.wayland_display = Env("WAYLAND_DISPLAY");
  env.display = Env("DISPLAY");
  env.qt_qpa_platform = Env("QT_QPA_PLATFORM");
  env.x_server_reachable = XServerReachable(env.display);
  return env;
}

}  // namespace tw
