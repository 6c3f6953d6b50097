// The list object's input: the view's mouse and keys turned into the list's own events (item
// clicks, double clicks, key downs, focus).
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/LictModel.h"
#include "ui/LictTreeView.h"
#include "ui/PictureBox.h"
#include "ui/clsLictView.h"

namespace tw {

// ---- input

void clsLictView::NotifyRelease(int button) {
  const bool click = press_button_ == button && !dragging_ && !press_is_double_;
  const int item = press_item_;
  if (press_button_ == button) {
    press_button_ = 0;
    dragging_ = false;
    press_is_double_ = false;
  }
  if (click && (button == kLeftButton || button == kRightButton)) emit Click(item, button);
}

void clsLictView::NotifyDoubleClick(int button, int x, int y) {
  press_is_double_ = true;
  press_button_ = button;
  if (button != kLeftButton && button != kRightButton) return;
  const int item = HitTest(x, y);
  emit DblClick(item, button);
  if (button == kLeftButton && item >= 0) emit ItemActivate(item);
}

void clsLictView::WndProc(bool before, bool& handled, int32_t& result, QWidget* window, uint32_t message,
                          QEvent* event, int32_t& user) {
  static_cast<void>(message);
  static_cast<void>(user);
  if (!before || view_ == nullptr) return;
  if (window == view_->viewport()) {
    OnMouse(handled, event);
  } else if (window == view_) {
    OnKey(handled, event);
    if (handled) result = 0;
  }
}

void clsLictView::OnMouse(bool& handled, QEvent* event) {
  auto* me = static_cast<QMouseEvent*>(event);
  const QPoint pos = me->position().toPoint();
  const int shift = ShiftStateOf(me->modifiers());
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      // The second press of a double click is reported as the double click.
      if (me->flags() & Qt::MouseEventCreatedDoubleClick) return;
      const int button = MouseButtonOf(me->button());
      if (button == 0) return;
      if (button == kLeftButton) view_->setFocus(Qt::MouseFocusReason);
      emit MouseDown(button, pos.x(), pos.y(), shift);
      return;
    }
    case QEvent::MouseButtonRelease: {
      const int button = MouseButtonOf(me->button());
      if (button != 0) emit MouseUp(button, pos.x(), pos.y(), shift);
      return;
    }
    case QEvent::MouseMove:
      emit MouseMove(pos.x(), pos.y(), shift);
      // While an item is dragged the list does not follow the mouse.
      if (dragging_) handled = true;
      return;
    default:
      return;
  }
}

void clsLictView::OnKey(bool& handled, QEvent* event) {
  auto* ke = static_cast<QKeyEvent*>(event);
  const int shift = ShiftStateOf(ke->modifiers());
  if (event->type() == QEvent::KeyRelease) {
    if (!ke->isAutoRepeat()) emit KeyUp(ke->key(), shift);
    return;
  }
  if (event->type() != QEvent::KeyPress) return;
  if (block_key_) {
    handled = true;
    return;
  }
  emit KeyDown(ke->key(), shift);
  const int count = ListCount();
  if (count == 0) return;
  // The arrows wrap around from the first item to the last and back; the list itself then
  // does nothing with the key.
  if (ke->key() == Qt::Key_Up && FocusedItem() == 0) {
    SelectAndShow(count - 1);
    handled = true;
  } else if (ke->key() == Qt::Key_Down && FocusedItem() == count - 1) {
    SelectAndShow(0);
    handled = true;
  }
}

}  // namespace tw
