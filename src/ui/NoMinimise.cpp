/*
 * Clears the minimised state from a zero-delay timer, once control is back in the event loop; the
 * timer dies with the window.
 */
#include "ui/NoMinimise.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tw {

void UndoMinimise(QWidget* window, const QEvent* event) {
  if (event->type() != QEvent::WindowStateChange || !(window->windowState() & Qt::WindowMinimized)) return;
  QTimer::singleShot(0, window, [window] { window->setWindowState(window->windowState() & ~Qt::WindowMinimized); });
}

}  // namespace tw
