#include "ui/WindowStyle.h"

#include <gtest/gtest.h>

#include <QFrame>

namespace tw {
namespace {

TEST(WindowStyle, EdgeBitsChangeTheFrameAndOtherBitsStay) {
  QFrame bar;
  bar.resize(200, 20);
  const QRect before = bar.geometry();
  // What the main window does to its status bar: static edge on, client and window edge off.
  ChangeWindowStyle(&bar, GWL_EXSTYLE, WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | 0x8, 0);
  EXPECT_EQ(bar.lineWidth(), 2);
  EXPECT_EQ(ChangeWindowStyle(&bar, GWL_EXSTYLE, WS_EX_STATICEDGE, 0x300), WS_EX_STATICEDGE | 0x8u);
  EXPECT_EQ(WindowStyleBits(&bar, GWL_EXSTYLE), WS_EX_STATICEDGE | 0x8u);
  EXPECT_EQ(bar.frameShape(), QFrame::Panel);
  EXPECT_EQ(bar.frameShadow(), QFrame::Sunken);
  EXPECT_EQ(bar.lineWidth(), 1);
  EXPECT_EQ(bar.geometry(), before);  // neither moved nor sized

  EXPECT_EQ(ChangeWindowStyle(&bar, GWL_EXSTYLE, WS_EX_WINDOWEDGE, WS_EX_STATICEDGE), WS_EX_WINDOWEDGE | 0x8u);
  EXPECT_EQ(bar.frameShadow(), QFrame::Raised);
  ChangeWindowStyle(&bar, GWL_EXSTYLE, 0, WS_EX_WINDOWEDGE);
  EXPECT_EQ(bar.frameShape(), QFrame::NoFrame);
  // The plain style is kept apart from the extended one.
  EXPECT_EQ(WindowStyleBits(&bar, GWL_STYLE), 0u);
  EXPECT_EQ(ChangeWindowStyle(nullptr, GWL_EXSTYLE, 1, 0), 0u);
}

}  // namespace
}  // namespace tw
