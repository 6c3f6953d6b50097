/*
 * Decides on each mouse move whether to start a system move or to bring the window back on screen.
 */
#include "ui/WindowDrag.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "ui/ScreenFit.h"

namespace tw {

bool WindowDrag::Move(QWidget* window, bool left_down, QPointF global) {
  if (left_down && from_ && (global - *from_).manhattanLength() >= QApplication::startDragDistance() &&
      window->windowHandle() != nullptr) {
    // Cleared first, so one press starts one move.
    from_.reset();
    window->windowHandle()->startSystemMove();
    return true;
  }
  KeepOnPrimaryScreen(window);
  return false;
}

}  // namespace tw
