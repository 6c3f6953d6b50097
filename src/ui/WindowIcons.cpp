/*
 * Loads the icon before touching any window, so a missing resource changes nothing.
 */
#include "WindowIcons.h"

#include <QIcon>
#include <QWidget>

#include "ui/Resources.h"

namespace tw {

bool SetWindowIcons(QWidget* window, const QString& name, bool top_owner) {
  if (window == nullptr) return false;
  const QIcon icon = LoadResIcon(name);
  if (icon.isNull()) return false;
  if (top_owner) {
    // The last window of the owner chain.
    QWidget* owner = window;
    while (owner->parentWidget() != nullptr) owner = owner->parentWidget();
    // A window without a parent is its own top, and is set once below.
    if (owner != window) owner->setWindowIcon(icon);
  }
  window->setWindowIcon(icon);
  return true;
}

}  // namespace tw
