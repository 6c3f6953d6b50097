#pragma once
// Which of Qt's display platforms the program runs on. On a Wayland session it prefers XWayland,
// where windows can be placed and kept on top (the desktop clock, the notes stacked down the
// screen); natively on Wayland note jobs come as notifications and the clock is an ordinary
// window. The user's own QT_QPA_PLATFORM always wins.
#include <string>

namespace tw {

// What the environment says of the session.
struct DisplayEnvironment {
  std::string session_type;     // XDG_SESSION_TYPE
  std::string wayland_display;  // WAYLAND_DISPLAY
  std::string display;          // DISPLAY
  std::string qt_qpa_platform;  // QT_QPA_PLATFORM
  bool x_server_reachable = false;  // an X server (XWayland on a Wayland session) answers at DISPLAY
};

struct PlatformChoice {
  std::string qpa_platform;  // what QT_QPA_PLATFORM is set to; empty: left as it is
  bool native_wayland = false;  // the program will run as a Wayland client
  bool operator==(const PlatformChoice&) const = default;
};

// A Wayland session (XDG_SESSION_TYPE "wayland", or a WAYLAND_DISPLAY without that variable
// saying otherwise) with an X server reachable: "xcb". A Wayland session without one: "wayland".
// Any other session: Qt's own choice. A QT_QPA_PLATFORM that is set is kept (native_wayland when
// it names wayland).
PlatformChoice ChooseDisplayPlatform(const DisplayEnvironment& env);

// The environment of this process; `x_server_reachable` from a connection to the local X
// server's socket named by DISPLAY (":0", ":1.0", "unix:0"); a display on another host counts
// as reachable.
DisplayEnvironment CurrentDisplayEnvironment();

}  // namespace tw
