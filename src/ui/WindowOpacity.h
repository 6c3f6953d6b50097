#pragma once
// Window opacity where the platform offers it. Qt on Wayland has none and writes a log line for
// each request, so a fade there asks nothing: the window simply shows at once and goes at once.
class QWidget;

namespace tw {

// True when the program runs as a Wayland client (no window opacity, no window positions).
bool RunningOnWayland();
// Sets the window's opacity, unless the platform refuses window opacity.
void SetWindowOpacity(QWidget* window, double opacity);

}  // namespace tw
