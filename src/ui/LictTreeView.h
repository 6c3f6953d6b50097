#pragma once
// The list's view: a tree view that hands its painting and its mouse and keys to the list
// object (clsLictView), and the delegate that gives rows the list's height.
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "ui/PictureBox.h"
#include "ui/clsLictView.h"

namespace tw {

namespace {

// Rows as tall as the list says.
class LictDelegate : public QStyledItemDelegate {
 public:
  LictDelegate(const int* row_height, QObject* parent) : QStyledItemDelegate(parent), row_height_(row_height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(*row_height_);
    return size;
  }
  // Rows that read as checked for a screen reader have no check box to click: the whole row
  // takes the mouse and the keys as any row does.
  bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
    return false;
  }

 private:
  const int* row_height_;
};

}  // namespace

class LictTreeView : public QTreeView {
 public:
  LictTreeView(clsLictView* owner, QWidget* parent) : QTreeView(parent), owner_(owner) {}

  void DefaultDrawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
  }
  int HorizontalOffset() const { return horizontalOffset(); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    list_result_ = 0;
    if (owner_->auto_draw_) {
      QPainter p(viewport());
      owner_->PaintList(&p, viewport()->rect(), kCddsPrePaint, list_result_);
    }
    if (!(list_result_ & kCdrfSkipDefault)) QTreeView::paintEvent(event);
    if (owner_->auto_draw_ && (list_result_ & kCdrfNotifyPostPaint)) {
      QPainter p(viewport());
      int32_t ignored = 0;
      owner_->PaintList(&p, viewport()->rect(), kCddsPostPaint, ignored);
    }
  }

  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    owner_->PaintRow(painter, option, index, list_result_);
  }

  void mousePressEvent(QMouseEvent* event) override {
    const QPoint pos = event->position().toPoint();
    owner_->press_button_ = MouseButtonOf(event->button());
    owner_->press_item_ = owner_->HitTest(pos.x(), pos.y());
    owner_->press_sub_item_ = SubItemAt(pos.x());
    owner_->press_x_ = pos.x();
    owner_->press_y_ = pos.y();
    owner_->dragging_ = false;
    owner_->press_is_double_ = false;
    // A press on no row clears the selection; one beside the columns takes the row.
    if (owner_->press_item_ < 0 && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
      selectionModel()->clearSelection();
    }
    ForwardInColumns(event, [this](QMouseEvent* e) { QTreeView::mousePressEvent(e); });
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (owner_->press_button_ != 0 && owner_->press_item_ >= 0 && !owner_->dragging_ &&
        (event->buttons() & (Qt::LeftButton | Qt::RightButton))) {
      const QPoint d = event->position().toPoint() - QPoint(owner_->press_x_, owner_->press_y_);
      if (d.manhattanLength() >= QApplication::startDragDistance()) {
        // The press becomes a drag; Qt keeps the mouse on this window until the release.
        owner_->dragging_ = true;
        emit owner_->DragBegin(owner_->press_item_, owner_->press_sub_item_,
                               owner_->press_button_ == kRightButton ? 2 : 1);
        return;
      }
    }
    if (owner_->dragging_) return;
    QTreeView::mouseMoveEvent(event);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    ForwardInColumns(event, [this](QMouseEvent* e) { QTreeView::mouseReleaseEvent(e); });
    owner_->NotifyRelease(MouseButtonOf(event->button()));
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    ForwardInColumns(event, [this](QMouseEvent* e) { QTreeView::mouseDoubleClickEvent(e); });
    const QPoint pos = event->position().toPoint();
    owner_->NotifyDoubleClick(MouseButtonOf(event->button()), pos.x(), pos.y());
  }

  void keyPressEvent(QKeyEvent* event) override {
    QTreeView::keyPressEvent(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && owner_->FocusedItem() >= 0) {
      emit owner_->ItemActivate(owner_->FocusedItem());
    }
  }

  void focusOutEvent(QFocusEvent* event) override {
    QTreeView::focusOutEvent(event);
    // A menu that opens over the list does not take the focus from it.
    if (event->reason() != Qt::PopupFocusReason) owner_->NotifyLostFocus();
  }

 private:
  int SubItemAt(int x) const {
    const int column = header()->logicalIndexAt(x);
    return column < 0 ? 0 : column;
  }

  // The view's handling of a mouse event, with a point to the right of the columns moved onto
  // the last column so that the whole width of a row takes the click.
  template <typename Handler>
  void ForwardInColumns(QMouseEvent* event, Handler handler) {
    const QPointF pos = event->position();
    const int right = header()->length() - HorizontalOffset() - 1;
    if (right >= 0 && pos.x() > right) {
      QMouseEvent moved(event->type(), QPointF(right, pos.y()), event->scenePosition(), event->globalPosition(),
                        event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
      handler(&moved);
      event->setAccepted(moved.isAccepted());
      return;
    }
    handler(event);
  }

  clsLictView* owner_;
  mutable int32_t list_result_ = 0;
};

}  // namespace tw
