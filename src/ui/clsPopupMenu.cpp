/*
 * Builds a QMenu with an optional submenu, runs it modally and turns the chosen action into an
 * integer command. The command travels in the action's data: AddItem stores it, and CommandOf
 * reads it back once exec returns. Both menus are held through QPointer, so one destroyed
 * elsewhere reads as null and the building methods test for that or create it anew. The static
 * methods work on whichever popup the application has active, not on a particular object.
 */
#include "clsPopupMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

namespace tw {

namespace {

// The command an item returns; 0 for a separator, a submenu or no item.
int CommandOf(const QAction* action) {
  // An action without data holds an invalid QVariant, which toInt turns into 0; an item given
  // command 0 therefore looks like a dismissed menu.
  return action != nullptr ? action->data().toInt() : 0;
}

// sendEvent delivers at once, so callers can ask OpenMenu() straight afterwards whether the key
// had its effect.
void SendKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

}  // namespace

void clsPopupMenu::CreateMenu() {
  if (menu_.isNull()) menu_ = new QMenu();
}

void clsPopupMenu::DeleteMenu() {
  delete menu_.data();  // the submenu is its child
  menu_ = nullptr;
  submenu_ = nullptr;
}

void clsPopupMenu::ClearMenu() {
  if (menu_.isNull()) return;
  // The submenu's entry belongs to the submenu, not to the menu, so clear() alone would leave the
  // submenu alive as a child.
  delete submenu_.data();
  submenu_ = nullptr;
  menu_->clear();
}

void clsPopupMenu::AddItem(QMenu* menu, const QString& text, int flags, int command) {
  if (flags & kMenuSeparator) {
    menu->addSeparator();
    return;
  }
  QAction* action = menu->addAction(text);
  action->setData(command);
  if (flags & kMenuChecked) {
    action->setCheckable(true);
    action->setChecked(true);
  }
  if (flags & (kMenuGrayed | kMenuDisabled)) action->setEnabled(false);
}

void clsPopupMenu::AddMenuItem(const QString& text, int flags, int command) {
  CreateMenu();
  AddItem(menu_, text, flags, command);
}

void clsPopupMenu::CreateSubmenu(const QString& text) {
  CreateMenu();
  submenu_ = menu_->addMenu(text);
}

void clsPopupMenu::AddSubmenuItem(const QString& text, int flags, int command) {
  if (!submenu_.isNull()) AddItem(submenu_, text, flags, command);
}

void clsPopupMenu::CheckRadioItem(int first, int last, int chosen) {
  if (submenu_.isNull()) return;
  const QList<QAction*> items = submenu_->actions();
  // An exclusive group draws its checked item with a radio mark.
  auto* group = new QActionGroup(submenu_);
  group->setExclusive(true);
  // Positions count separators too. With 4 items, first -2 and last 9 visit positions 0 to 3.
  for (int i = std::max(0, first); i <= last && i < items.size(); ++i) {
    QAction* action = items[i];
    if (action->isSeparator()) continue;
    action->setCheckable(true);
    group->addAction(action);
    action->setChecked(i == chosen);
  }
}

void clsPopupMenu::SetMenuDefItem(int item, bool by_position) {
  if (menu_.isNull()) return;
  QAction* chosen = nullptr;
  const QList<QAction*> items = menu_->actions();
  if (by_position) {
    if (item >= 0 && item < items.size()) chosen = items[item];
  } else if (item != -1) {
    for (QAction* action : items) {
      // Separators and submenu entries carry no command and read as 0, so they are passed over
      // before comparing.
      if (!action->isSeparator() && action->menu() == nullptr && CommandOf(action) == item) {
        chosen = action;
        break;
      }
    }
  }
  if (chosen != nullptr && chosen->isSeparator()) chosen = nullptr;
  // Each font is rewritten, so the previous default loses its bold.
  for (QAction* action : items) {
    QFont f = action->font();
    f.setBold(action == chosen);
    action->setFont(f);
  }
  menu_->setDefaultAction(chosen);
}

int clsPopupMenu::TrackMenu(QWidget* owner) { return TrackMenuAt(owner, QCursor::pos()); }

int clsPopupMenu::TrackMenuAt(QWidget* owner, const QPoint& global) {
  static_cast<void>(owner);
  if (menu_.isNull() || menu_->isEmpty()) return 0;
  // exec runs its own event loop, where a handler may destroy this object along with menu_; the
  // local copy can still be asked.
  const QPointer<QMenu> menu = menu_;
  QAction* action = menu->exec(global);
  // The choice is read only while the menu still exists (a handler may have destroyed it).
  return menu.isNull() ? 0 : CommandOf(action);
}

QMenu* clsPopupMenu::OpenMenu() {
  // The active popup may be another kind of widget, such as a combo box list; the cast then gives
  // null.
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

bool clsPopupMenu::ChooseInOpenMenu(int command) {
  QMenu* open = OpenMenu();
  if (open == nullptr) return false;
  for (QAction* action : open->actions()) {
    if (action->isSeparator() || !action->isEnabled()) continue;
    if (QMenu* sub = action->menu()) {
      const bool inside = [&] {
        for (QAction* item : sub->actions()) {
          if (!item->isSeparator() && item->isEnabled() && CommandOf(item) == command) return true;
        }
        return false;
      }();
      if (!inside) continue;
      // Open the submenu as the right arrow does, then choose in it.
      open->setActiveAction(action);
      SendKey(open, Qt::Key_Right);
      return OpenMenu() == sub && ChooseInOpenMenu(command);
    }
    if (CommandOf(action) == command) {
      open->setActiveAction(action);
      SendKey(open, Qt::Key_Return);
      return true;
    }
  }
  return false;
}

bool clsPopupMenu::DismissOpenMenu() {
  // Escape closes one level; a submenu open above the menu goes first.
  bool closed = false;
  while (QMenu* open = OpenMenu()) {
    SendKey(open, Qt::Key_Escape);
    closed = true;
    // Without this check a popup that ignores Escape would keep the loop running for ever.
    if (OpenMenu() == open) break;  // it did not close
  }
  return closed;
}

}  // namespace tw
