#pragma once
// A popup menu with one optional submenu: items are appended with the menu flags the windows
// use, one item can be the default (drawn bold), and TrackMenu runs the menu at the mouse
// cursor and returns the chosen command.
//
// Driving it in tests: TrackMenu runs QMenu::exec, so a zero-time QTimer started before it fires
// while the menu is open. From there OpenMenu() gives the open QMenu (its actions() are the built
// items: text(), isChecked(), isSeparator(), font().bold() for the default item), and
// ChooseInOpenMenu(command) or DismissOpenMenu() end it as a user would, with the keyboard:
//
//   QTimer::singleShot(0, [] { clsPopupMenu::ChooseInOpenMenu(3); });
//   EXPECT_EQ(menu.TrackMenu(window), 3);
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QWidget;

namespace tw {

// Item flags of AddMenuItem and AddSubmenuItem (the system's menu flags); combinable.
constexpr int kMenuString = 0;
constexpr int kMenuGrayed = 0x1;
constexpr int kMenuDisabled = 0x2;
constexpr int kMenuChecked = 0x8;
constexpr int kMenuSeparator = 0x800;

class clsPopupMenu : public QObject {
  Q_OBJECT

 public:
  clsPopupMenu() { CreateMenu(); }
  ~clsPopupMenu() override { DeleteMenu(); }
  clsPopupMenu(const clsPopupMenu&) = delete;
  clsPopupMenu& operator=(const clsPopupMenu&) = delete;

  // Creates the menu when there is none.
  void CreateMenu();
  // Destroys the menu and its submenu; the object can build a new one with CreateMenu.
  void DeleteMenu();
  // Removes every item and the submenu but keeps the menu itself (one handed on elsewhere).
  void ClearMenu();

  // Appends an item: text, flags (ticked, separator, greyed) and the command it returns.
  void AddMenuItem(const QString& text, int flags, int command);
  // Appends a new submenu under that text; later AddSubmenuItem and CheckRadioItem act on it.
  void CreateSubmenu(const QString& text);
  // Appends an item to the last submenu; nothing when there is none.
  void AddSubmenuItem(const QString& text, int flags, int command);
  // In the last submenu, gives the item at position chosen a radio mark and clears the marks of
  // the other items from position first to last.
  void CheckRadioItem(int first, int last, int chosen);
  // Makes an item the menu's default item (bold): by position from 0, or else by command; -1 (or
  // an item not in the menu) leaves the menu without one.
  void SetMenuDefItem(int item, bool by_position);

  // Shows the menu at the mouse cursor and waits until it closes: the chosen item's command, or
  // 0 when the menu was dismissed (Escape, a click elsewhere) or is empty. The owner is the
  // window the menu belongs to; it may be null.
  int TrackMenu(QWidget* owner);
  // The same with the menu's top left corner at a point of the screen (a menu opened from the
  // keyboard, at the place it belongs to).
  int TrackMenuAt(QWidget* owner, const QPoint& global);

  // The menu as built (null after DeleteMenu) and the last submenu (null when none).
  QMenu* Menu() const { return menu_; }
  QMenu* Submenu() const { return submenu_; }

  // For tests and automation: the popup menu open now (the innermost one), else null.
  static QMenu* OpenMenu();
  // Picks the item with this command in the open menu or in its submenus, with the keyboard;
  // false when no menu is open or none of its enabled items has that command.
  static bool ChooseInOpenMenu(int command);
  // Closes the open menu with Escape, so that TrackMenu returns 0; false when none is open.
  static bool DismissOpenMenu();

 private:
  static void AddItem(QMenu* menu, const QString& text, int flags, int command);

  QPointer<QMenu> menu_;
  QPointer<QMenu> submenu_;
};

}  // namespace tw
