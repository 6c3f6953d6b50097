#pragma once
// Dragging a frameless window by its background. The left button's press arms a drag; once the
// pressed mouse has moved the system's drag distance the window manager takes over the move, so
// that a click or a double click stays a click. Any other move of the mouse over the window
// brings the window back onto the primary screen.
#include <QPointF>
#include <optional>

class QWidget;

namespace tw {

class WindowDrag {
 public:
  // The left button went down at this point of the screen.
  void Press(QPointF global) { from_ = global; }
  // The button went up: nothing is dragged until the next press.
  void Release() { from_.reset(); }
  // The mouse moved to this point of the screen over the window (or one of its boxes). True when
  // the window manager was asked to move the window; the press is then used up.
  bool Move(QWidget* window, bool left_down, QPointF global);

 private:
  std::optional<QPointF> from_;  // where the left button went down
};

}  // namespace tw
