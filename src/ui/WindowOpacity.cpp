/*
 * Passes the opacity on to Qt except on Wayland, recognised by the platform name's prefix.
 */
#include "ui/WindowOpacity.h"

#include <QGuiApplication>
#include <QWidget>

namespace tw {

bool RunningOnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void SetWindowOpacity(QWidget* window, double opacity) {
  if (window != nullptr && !RunningOnWayland()) window->setWindowOpacity(opacity);
}

}  // namespace tw
