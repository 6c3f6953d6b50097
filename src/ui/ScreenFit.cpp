/*
 * Clamps a rectangle's corner to a screen, first on plain numbers, then for a pixel rectangle, and
 * last for a live window, each built on the one before.
 */
#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tw {

ScreenPlace FitOnScreen(double left, double top, double width, double height, double screen_width,
                        double screen_height) {
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  // Tested after the left edge, so it wins for an oversized window: 300 wide on a screen of 200,
  // left goes from -50 to 0, then to -100.
  if (left + width > screen_width) left = screen_width - width;
  if (top + height > screen_height) top = screen_height - height;
  return {left, top};
}

QRect FitOnScreen(QRect window, QSize screen) {
  // Whole pixels stay whole: every step only adds or subtracts them.
  const ScreenPlace place =
      FitOnScreen(window.left(), window.top(), window.width(), window.height(), screen.width(), screen.height());
  window.moveTopLeft(QPoint(static_cast<int>(place.left), static_cast<int>(place.top)));
  return window;
}

void KeepOnPrimaryScreen(QWidget* window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (window == nullptr || screen == nullptr) return;
  const QRect frame = window->frameGeometry();
  const QRect kept = FitOnScreen(frame, screen->size());
  // A window already in place gets no move request.
  if (kept.topLeft() != frame.topLeft()) window->move(kept.topLeft());
}

}  // namespace tw
