// The list object's selection: which rows are selected, the focused row, and keeping a row in
// view.
#include <QItemSelectionModel>
#include <algorithm>

#include "ui/LictModel.h"
#include "ui/LictTreeView.h"
#include "ui/PictureBox.h"
#include "ui/clsLictView.h"

namespace tw {

// ---- selection

bool clsLictView::Selected(int item) const {
  if (view_ == nullptr || item < 0 || item >= ListCount()) return false;
  return view_->selectionModel()->isRowSelected(item, QModelIndex());
}

void clsLictView::SetSelected(int item, bool selected) {
  if (view_ == nullptr) return;
  QItemSelectionModel* sel = view_->selectionModel();
  const auto rows = QItemSelectionModel::Rows;
  if (item == -1) {
    if (!selected) {
      sel->clearSelection();
    } else if (ListCount() > 0) {
      // The Rows flag widens this column-0 range to whole rows, so five items give rows 0 to 4. An
      // empty list must not get here, since its last row would be -1, which is no valid index.
      sel->select(QItemSelection(model_->index(0, 0), model_->index(ListCount() - 1, 0)),
                  QItemSelectionModel::Select | rows);
    }
    return;
  }
  if (item < 0 || item >= ListCount()) return;
  const QModelIndex index = model_->index(item, 0);
  if (selected) {
    const bool single = view_->selectionMode() == QAbstractItemView::SingleSelection;
    // The selection model does not enforce the view's single-selection mode by itself, so the
    // earlier row has to be dropped here.
    sel->select(index, (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) | rows);
    // NoUpdate moves the focus without touching the selection just made.
    sel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  } else {
    sel->select(index, QItemSelectionModel::Deselect | rows);
  }
}

void clsLictView::SelectItem(int item) {
  if (view_ == nullptr) return;
  QItemSelectionModel* sel = view_->selectionModel();
  if (item == -1) {
    sel->clearSelection();
    return;
  }
  if (item < 0 || item >= ListCount()) return;
  const bool single = view_->selectionMode() == QAbstractItemView::SingleSelection;
  sel->select(model_->index(item, 0),
              (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) | QItemSelectionModel::Rows);
}

void clsLictView::SelectOnly(int item) {
  if (view_ == nullptr) return;
  view_->selectionModel()->clearSelection();
  SetSelected(item, true);
}

void clsLictView::SelectAndShow(int item) {
  if (view_ == nullptr) return;
  view_->selectionModel()->clearSelection();
  if (item != -1 && item >= 0 && item < ListCount()) {
    const QModelIndex index = model_->index(item, 0);
    // Focus and selection move in one call; plain Select is enough because the selection was
    // cleared above.
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view_->scrollTo(index, QAbstractItemView::EnsureVisible);
  }
  // Raised even when the item is -1 or out of range, after the selection has been cleared.
  emit Click(item, kLeftButton);
}

int clsLictView::FocusedItem() const {
  if (view_ == nullptr) return -1;
  const QModelIndex current = view_->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// Feeding each result back in as start walks the selection: with rows 2 and 5 selected, -1 gives
// 2, 2 gives 5 and 5 gives -1.
int clsLictView::NextSelected(int start) const {
  if (view_ == nullptr) return -1;
  const QItemSelectionModel* sel = view_->selectionModel();
  for (int i = std::max(start + 1, 0); i < ListCount(); ++i) {
    if (sel->isRowSelected(i, QModelIndex())) return i;
  }
  return -1;
}

int clsLictView::SelCount() const {
  if (view_ == nullptr) return 0;
  return static_cast<int>(view_->selectionModel()->selectedRows(0).size());
}

void clsLictView::EnsureVisible(int item) {
  if (view_ == nullptr || item < 0 || item >= ListCount()) return;
  const QRect r = GetItemRect(item);
  // QRect's bottom is top + height - 1, so a 20-pixel row at top -19 has bottom 0 and stays, its
  // last pixel line still showing. In a viewport 100 high, a row at top 99 stays too, while one at
  // 100 is scrolled in.
  if (r.isValid() && r.bottom() >= 0 && r.top() < view_->viewport()->height()) return;
  view_->scrollTo(model_->index(item, 0), QAbstractItemView::EnsureVisible);
}

}  // namespace tw
