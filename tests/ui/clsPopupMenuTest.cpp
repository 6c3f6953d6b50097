#include "ui/clsPopupMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tw {
namespace {

// The visible state of one item of a built menu.
struct Item {
  QString text;
  bool separator;
  bool checked;
  bool bold;
  bool operator==(const Item&) const = default;
};

std::vector<Item> ItemsOf(const QMenu* menu) {
  std::vector<Item> items;
  for (const QAction* a : menu->actions()) {
    items.push_back({a->text(), a->isSeparator(), a->isChecked(), a->font().bold()});
  }
  return items;
}

// Runs TrackMenu with `act` done to the open menu as soon as it is open. A menu that `act` leaves
// open is closed after a while, so that a fault ends the test instead of hanging it.
int TrackWith(clsPopupMenu& menu, const std::function<void()>& act, bool* saw_menu = nullptr) {
  QTimer::singleShot(0, [&] {
    if (saw_menu != nullptr) *saw_menu = clsPopupMenu::OpenMenu() == menu.Menu();
    act();
  });
  QTimer guard;
  guard.setInterval(5000);
  QObject::connect(&guard, &QTimer::timeout, [] {
    while (QWidget* w = QApplication::activePopupWidget()) w->close();
  });
  guard.start();
  return menu.TrackMenu(nullptr);
}

TEST(PopupMenu, ItemsCarryTheirFlagsAndOneDefaultIsBold) {
  clsPopupMenu menu;
  menu.AddMenuItem(QStringLiteral("plain"), kMenuString, 1);
  menu.AddMenuItem(QStringLiteral("ticked"), kMenuChecked, 2);
  menu.AddMenuItem(QString(), kMenuSeparator, 0);
  menu.AddMenuItem(QStringLiteral("greyed"), kMenuGrayed, 3);
  menu.SetMenuDefItem(0, true);
  EXPECT_EQ(ItemsOf(menu.Menu()), (std::vector<Item>{{"plain", false, false, true},
                                                     {"ticked", false, true, false},
                                                     {"", true, false, false},
                                                     {"greyed", false, false, false}}));
  EXPECT_EQ(menu.Menu()->defaultAction(), menu.Menu()->actions()[0]);
  EXPECT_FALSE(menu.Menu()->actions()[3]->isEnabled());

  // By command: the default moves, the old one is no longer bold.
  menu.SetMenuDefItem(2, false);
  EXPECT_FALSE(menu.Menu()->actions()[0]->font().bold());
  EXPECT_TRUE(menu.Menu()->actions()[1]->font().bold());
  // A separator or an item not there leaves no default.
  for (const auto& [item, by_position] : {std::pair{2, true}, std::pair{-1, false}, std::pair{9, true}}) {
    menu.SetMenuDefItem(item, by_position);
    EXPECT_EQ(menu.Menu()->defaultAction(), nullptr) << item;
    for (const Item& i : ItemsOf(menu.Menu())) EXPECT_FALSE(i.bold) << item;
  }
}

TEST(PopupMenu, CheckRadioItemMarksOneItemOfTheLastSubmenu) {
  clsPopupMenu menu;
  menu.AddMenuItem(QStringLiteral("top"), 0, 1);
  menu.AddSubmenuItem(QStringLiteral("no submenu yet"), 0, 9);  // ignored
  EXPECT_EQ(menu.Submenu(), nullptr);
  menu.CreateSubmenu(QStringLiteral("sizes"));
  for (int i = 0; i < 3; ++i) menu.AddSubmenuItem(QStringLiteral("s%1").arg(i), i == 0 ? kMenuChecked : 0, 10 + i);
  menu.CheckRadioItem(0, 2, 1);
  ASSERT_NE(menu.Submenu(), nullptr);
  EXPECT_EQ(menu.Menu()->actions().size(), 2);
  EXPECT_EQ(menu.Menu()->actions()[1]->menu(), menu.Submenu());
  const QList<QAction*> items = menu.Submenu()->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_FALSE(items[2]->isChecked());
  // Drawn as radio marks: the items are one exclusive group.
  ASSERT_NE(items[1]->actionGroup(), nullptr);
  EXPECT_TRUE(items[1]->actionGroup()->isExclusive());
  EXPECT_EQ(items[0]->actionGroup(), items[1]->actionGroup());
}

TEST(PopupMenu, TrackMenuReturnsTheChosenCommandOrZero) {
  clsPopupMenu menu;
  menu.AddMenuItem(QStringLiteral("one"), 0, 1);
  menu.AddMenuItem(QString(), kMenuSeparator, 0);
  menu.AddMenuItem(QStringLiteral("three"), kMenuChecked, 3);
  menu.AddMenuItem(QStringLiteral("off"), kMenuGrayed, 4);
  menu.CreateSubmenu(QStringLiteral("more"));
  menu.AddSubmenuItem(QStringLiteral("seven"), 0, 7);
  menu.SetMenuDefItem(0, true);

  bool saw_menu = false;
  EXPECT_EQ(TrackWith(menu, [] { EXPECT_TRUE(clsPopupMenu::ChooseInOpenMenu(3)); }, &saw_menu), 3);
  EXPECT_TRUE(saw_menu);
  // Again with the same menu, and an item of the submenu.
  EXPECT_EQ(TrackWith(menu, [] { EXPECT_TRUE(clsPopupMenu::ChooseInOpenMenu(7)); }), 7);
  EXPECT_EQ(TrackWith(menu, [] { EXPECT_TRUE(clsPopupMenu::ChooseInOpenMenu(1)); }), 1);
  // Escape.
  EXPECT_EQ(TrackWith(menu, [] { EXPECT_TRUE(clsPopupMenu::DismissOpenMenu()); }), 0);
  // A click outside the menu.
  EXPECT_EQ(TrackWith(menu,
                      [] {
                        QMenu* open = clsPopupMenu::OpenMenu();
                        ASSERT_NE(open, nullptr);
                        QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(-20, -20));
                      }),
            0);
  // A greyed item or a command not in the menu cannot be chosen.
  EXPECT_EQ(TrackWith(menu,
                      [] {
                        EXPECT_FALSE(clsPopupMenu::ChooseInOpenMenu(4));
                        EXPECT_FALSE(clsPopupMenu::ChooseInOpenMenu(42));
                        clsPopupMenu::DismissOpenMenu();
                      }),
            0);
  EXPECT_EQ(clsPopupMenu::OpenMenu(), nullptr);
  EXPECT_FALSE(clsPopupMenu::DismissOpenMenu());
}

TEST(PopupMenu, EmptyOrDeletedMenuReturnsZeroAtOnce) {
  clsPopupMenu menu;
  EXPECT_EQ(menu.TrackMenu(nullptr), 0);
  menu.AddMenuItem(QStringLiteral("x"), 0, 1);
  menu.DeleteMenu();
  EXPECT_EQ(menu.Menu(), nullptr);
  EXPECT_EQ(menu.TrackMenu(nullptr), 0);
  // Adding builds a new menu.
  menu.AddMenuItem(QStringLiteral("y"), 0, 2);
  ASSERT_NE(menu.Menu(), nullptr);
  EXPECT_EQ(menu.Menu()->actions().size(), 1);
}

}  // namespace
}  // namespace tw
