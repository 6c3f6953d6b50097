#pragma once
// Keeping a window on the screen: the arithmetic on plain numbers, and the move of a frameless
// window back onto the primary screen that the clock and the note pop-ups make.
#include <QRect>
#include <QSize>

class QWidget;

namespace tw {

// A rectangle's top-left corner.
struct ScreenPlace {
  double left = 0, top = 0;
};

// Where the corner of a rectangle goes so that the rectangle lies on a screen of the given size
// (the screen's own corner at 0, 0): the left edge is brought in first, then the top, then the
// right, then the bottom, so a rectangle larger than the screen ends flush with the screen's
// right or bottom edge. A rectangle already on the screen keeps its corner.
ScreenPlace FitOnScreen(double left, double top, double width, double height, double screen_width,
                        double screen_height);

// The same for a window's rectangle in pixels: moved, its size kept.
QRect FitOnScreen(QRect window, QSize screen);

// Moves the window (its frame) back onto the primary screen when part of it lies off it.
// Without a primary screen nothing moves.
void KeepOnPrimaryScreen(QWidget* window);

}  // namespace tw
