#pragma once
// Shows a window that has never been on screen as a minimised one. The X window managers take no
// minimised state for a window's first map from Qt, so the window is shown and minimised as soon
// as it is on screen.
class QWidget;

namespace tw {

void ShowMinimised(QWidget* window);

}  // namespace tw
