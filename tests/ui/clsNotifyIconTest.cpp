#include "ui/clsNotifyIcon.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

namespace tw {
namespace {

TEST(NotifyIcon, LeftPressAndContextRequestEachRaiseOneEventOnly) {
  QWidget owner;
  clsNotifyIcon icon;
  icon.IconInit(&owner);
  QSignalSpy left(&icon, &clsNotifyIcon::LButtonDown);
  QSignalSpy right(&icon, &clsNotifyIcon::RButtonDown);
  struct Case {
    QSystemTrayIcon::ActivationReason reason;
    int left;
    int right;
  };
  for (const Case& c : {Case{QSystemTrayIcon::Trigger, 1, 0}, Case{QSystemTrayIcon::Context, 0, 1},
                        Case{QSystemTrayIcon::DoubleClick, 0, 0}, Case{QSystemTrayIcon::MiddleClick, 0, 0},
                        Case{QSystemTrayIcon::Unknown, 0, 0}}) {
    icon.Activate(c.reason);
    EXPECT_EQ(left.count(), c.left) << c.reason;
    EXPECT_EQ(right.count(), c.right) << c.reason;
    left.clear();
    right.clear();
  }
}

TEST(NotifyIcon, TipKeepsItsFirst127Characters) {
  clsNotifyIcon icon;
  icon.IconInit(nullptr);
  const QString long_tip = QString(120, u'提') + QString(80, u'x');
  icon.IconTip(long_tip);
  EXPECT_EQ(icon.Tip(), long_tip.left(127));
  icon.IconTip(QString(127, u'y'));
  EXPECT_EQ(icon.Tip().size(), 127);
  icon.IconTip(QStringLiteral("Tidewarden"));
  EXPECT_EQ(icon.Tip(), QStringLiteral("Tidewarden"));
}

// Without a tray (the offscreen platform has none) the icon waits: added, in no tray, and no Qt
// icon made yet, so that the kind of tray is chosen when one appears.
TEST(NotifyIcon, WithoutATrayAnAddedIconWaits) {
  QWidget owner;
  clsNotifyIcon icon;
  icon.IconAdd();  // before IconInit: nothing
  EXPECT_FALSE(icon.Added());
  icon.IconInit(&owner);
  EXPECT_EQ(icon.Owner(), &owner);
  ASSERT_FALSE(icon.TrayAvailable());
  icon.IconAdd();
  EXPECT_TRUE(icon.Added());
  EXPECT_FALSE(icon.InTray());
  EXPECT_EQ(icon.SystemTrayIcon(), nullptr);
  icon.IconDelete();
  EXPECT_FALSE(icon.Added());
}

}  // namespace
}  // namespace tw
