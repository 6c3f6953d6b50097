/*
 * Checks that SetWindowIcons gives a window a small and a big icon, passes them to the outermost
 * owner when the last argument is true, and returns false for an unknown icon name or a null
 * window.
 */
#include "ui/WindowIcons.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace tw {
namespace {

TEST(WindowIcons, ApplicationIconOnTheWindowAndItsTopOwner) {
  QWidget owner;
  QWidget middle(&owner);
  QWidget window(&middle);
  ASSERT_TRUE(SetWindowIcons(&window, QStringLiteral("AAA"), true));
  // middle is left out: nothing is required of widgets in between.
  for (const QWidget* w : {&window, &owner}) {
    const QList<QSize> sizes = w->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));  // the small icon
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));  // the big icon
  }

  QWidget alone_owner;
  QWidget alone(&alone_owner);
  ASSERT_TRUE(SetWindowIcons(&alone, QStringLiteral("AAA"), false));
  EXPECT_FALSE(alone.windowIcon().availableSizes().isEmpty());
  EXPECT_TRUE(alone_owner.windowIcon().availableSizes().isEmpty());  // the owner was left alone

  EXPECT_FALSE(SetWindowIcons(&alone, QStringLiteral("NoSuchIcon"), false));
  EXPECT_FALSE(SetWindowIcons(nullptr, QStringLiteral("AAA"), true));
}

}  // namespace
}  // namespace tw
