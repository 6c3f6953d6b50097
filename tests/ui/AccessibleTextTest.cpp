#include "ui/AccessibleText.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include "ui/PictureBox.h"

namespace tw {
namespace {

// A drawn surface reads with the role it was given and its latest text as its name; surfaces
// without a role of ours keep Qt's own. (That a reader hears of each change is seen over AT-SPI
// in the end-to-end test: Qt raises no events while no platform reader is on.)
TEST(AccessibleTextTest, ASurfaceReadsWithItsRoleAndItsLatestText) {
  PictureBox surface;
  SetAccessibleRole(&surface, QAccessible::StatusBar);
  PictureBox plain;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&surface);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::StatusBar);
  SetAccessibleText(&surface, QStringLiteral("播放中 00:01 / 03:00"));
  SetAccessibleText(&surface, QStringLiteral("播放中 00:02 / 03:00"));
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("播放中 00:02 / 03:00"));

  QAccessibleInterface* other = QAccessible::queryAccessibleInterface(&plain);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other->role(), QAccessible::StatusBar);
}

}  // namespace
}  // namespace tw
