#include "ui/WindowDrag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace tw {
namespace {

class WindowDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(200, 50);
    window_.move(100, 100);
    window_.show();
    ASSERT_NE(window_.windowHandle(), nullptr);
  }
  QWidget window_{nullptr, Qt::Tool | Qt::FramelessWindowHint};
  const int d_ = QApplication::startDragDistance();
  const QPointF at_{300, 300};
};

// The window manager is asked once per press, when the pressed mouse has come the drag distance
// (counted along both axes) from where the button went down.
TEST_F(WindowDragTest, TheMoveBeginsAtTheDragDistanceOncePerPress) {
  WindowDrag drag;
  EXPECT_FALSE(drag.Move(&window_, true, at_ + QPointF(5 * d_, 0))) << "no press";
  drag.Press(at_);
  EXPECT_FALSE(drag.Move(&window_, false, at_ + QPointF(5 * d_, 0))) << "the button is not down";
  EXPECT_FALSE(drag.Move(&window_, true, at_ + QPointF(d_ - 1, 0))) << "one pixel short";
  EXPECT_FALSE(drag.Move(&window_, true, at_ + QPointF(d_ / 2, -(d_ - d_ / 2) + 1))) << "one pixel short, askew";
  EXPECT_TRUE(drag.Move(&window_, true, at_ + QPointF(d_ / 2, -(d_ - d_ / 2)))) << "the distance, askew";
  EXPECT_FALSE(drag.Move(&window_, true, at_ + QPointF(2 * d_, 0))) << "the press is used up";

  drag.Press(at_);
  drag.Release();
  EXPECT_FALSE(drag.Move(&window_, true, at_ + QPointF(2 * d_, 0))) << "released";
  drag.Press(at_);
  EXPECT_TRUE(drag.Move(&window_, true, at_ + QPointF(0, -d_))) << "pressed again";
}

// A move that starts no drag brings the window back onto the screen; one that starts a drag
// leaves the window where it is for the window manager.
TEST_F(WindowDragTest, OnlyAMoveThatStartsNoDragKeepsTheWindowOnScreen) {
  WindowDrag drag;
  window_.move(-50, 10);
  EXPECT_FALSE(drag.Move(&window_, false, at_));
  EXPECT_EQ(window_.pos(), QPoint(0, 10));

  window_.move(-50, 10);
  drag.Press(at_);
  EXPECT_FALSE(drag.Move(&window_, true, at_ + QPointF(1, 0)));
  EXPECT_EQ(window_.pos(), QPoint(0, 10)) << "short of the distance";

  window_.move(-50, 10);
  EXPECT_TRUE(drag.Move(&window_, true, at_ + QPointF(d_, 0)));
  EXPECT_EQ(window_.pos(), QPoint(-50, 10));
}

}  // namespace
}  // namespace tw
