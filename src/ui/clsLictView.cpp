// The list object: creation and styles, items and columns, state, geometry and painting. Its
// rows are in LictModel, its view is LictTreeView; selection and input have files of their own.
#include "clsLictView.h"

#include <QAccessible>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QItemSelectionModel>
#include <QRegion>
#include <algorithm>
#include <utility>

#include "ui/LictModel.h"
#include "ui/LictTreeView.h"
#include "ui/ModTheme.h"
#include "ui/PictureBox.h"

namespace tw {

// The list object

clsLictView::clsLictView(QObject* parent) : QObject(parent) {}

clsLictView::~clsLictView() { Teardown(); }

// Order matters here: the message hooks end while the view still exists, and the signals are cut
// before the delete so that destruction raises no ItemChanged or ColumnClick. Deleting the
// container also deletes the view, its child. The model is left in place, and a later Create picks
// it up again.
void clsLictView::Teardown() {
  gx_.Terminate();
  if (view_ != nullptr) {
    if (view_->selectionModel() != nullptr) view_->selectionModel()->disconnect(this);
    view_->header()->disconnect(this);
  }
  delete container_.data();
  view_ = nullptr;
}

bool clsLictView::Create(QWidget* host, uint32_t style, int x, int y, int width, int height, int image_width,
                         int image_height, uint32_t ex_style, double font_size) {
  // A second Create does not replace the list; it fails until Teardown has removed the container.
  if (host == nullptr || container_ != nullptr) return false;
  LoadCommonControls(0x1);
  // The report bit is forced on whatever the caller passes, as rows and columns are the only
  // layout built below.
  style_ = style | kLvsReport;
  ex_window_style_ = ex_style;

  container_ = new QWidget(host);
  container_->setGeometry(x, y, width, height);
  view_ = new LictTreeView(this, container_);
  view_->setGeometry(0, 0, width, height);

  if (model_ == nullptr) model_ = new LictModel(this);
  view_->setModel(model_);
  // The delegate holds the address of row_height_, not a copy, so the member must stay valid for
  // as long as the view lives.
  view_->setItemDelegate(new LictDelegate(&row_height_, view_));
  view_->setRootIsDecorated(false);
  view_->setItemsExpandable(false);
  view_->setIndentation(0);
  // One height for all rows is also what ItemCountPage relies on when it divides by row_height_.
  view_->setUniformRowHeights(true);
  view_->setAllColumnsShowFocus(true);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setTabKeyNavigation(false);
  view_->setFocusPolicy(Qt::StrongFocus);
  view_->setMouseTracking(true);
  view_->viewport()->setMouseTracking(true);
  view_->header()->setStretchLastSection(false);
  view_->header()->setSectionsMovable(false);
  view_->header()->setSectionsClickable(true);
  view_->header()->setMinimumSectionSize(0);  // data-carrying columns of width 0

  QFont font(QStringLiteral("Tahoma"));
  // A size of zero or less falls back to 9 points, since QFont does not accept such sizes.
  font.setPointSizeF(font_size > 0 ? font_size : 9);
  view_->setFont(font);

  // Images set before Create are dropped here. A width or height of 0 stays 0 and makes AddBitmap
  // use the bitmap's own measure.
  images_.size = QSize(std::max(0, image_width), std::max(0, image_height));
  images_.images.clear();
  ApplyStyles();
  // Must follow the font and the image size, as the row height is computed from both.
  ApplyRowHeight();

  // Connected only after setModel, which gives the view a new selection model. Moving the current
  // row reports the row left, then the row reached; the selection handler below can report the
  // same rows again, so receivers must cope with repeats.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            if (before.isValid()) emit ItemChanged(before.row());
            if (now.isValid()) emit ItemChanged(now.row());
          });
  // Deselected rows are reported before newly selected ones, one signal per row of each range.
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& on, const QItemSelection& off) {
            for (const QItemSelectionRange& r : off) {
              for (int i = r.top(); i <= r.bottom(); ++i) emit ItemChanged(i);
            }
            for (const QItemSelectionRange& r : on) {
              for (int i = r.top(); i <= r.bottom(); ++i) emit ItemChanged(i);
            }
          });
  connect(view_->header(), &QHeaderView::sectionClicked, this, [this](int column) { emit ColumnClick(column); });

  // Mouse messages reach the client area, key messages the list itself.
  QWidget* client = view_->viewport();
  gx_.Subclass(client, this, 0, true);
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove}) {
    gx_.AddMessage(client, t, kMsgBefore);
  }
  gx_.Subclass(view_, this, 0, true);
  for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) gx_.AddMessage(view_, t, kMsgBefore);

  container_->show();
  view_->show();
  return true;
}

// Turns the kept style bits into view settings. Before Create it does nothing, and Create calls it
// once the view exists. If both edge bits are set, the client edge wins.
void clsLictView::ApplyStyles() {
  if (view_ == nullptr) return;
  view_->setHeaderHidden((style_ & kLvsNoColumnHeader) != 0);
  view_->setSelectionMode((style_ & kLvsSingleSel) ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
  if (ex_window_style_ & kWsExClientEdge) {
    view_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    view_->setLineWidth(2);
  } else if (ex_window_style_ & kWsExStaticEdge) {
    view_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    view_->setLineWidth(1);
  } else {
    view_->setFrameStyle(QFrame::NoFrame);
  }
}

// The row is as tall as the larger of the image and the text line plus 2 pixels: a 14 pixel font
// gives 16 without images and 32 with 32 pixel images. The new layout makes the view drop the
// heights it had measured. Call it again whenever the image size or the font changes.
void clsLictView::ApplyRowHeight() {
  if (view_ == nullptr) return;
  const int text_height = view_->fontMetrics().height() + 2;
  row_height_ = std::max(images_.size.height(), text_height);
  view_->setIconSize(images_.size);
  view_->doItemsLayout();
}

QTreeView* clsLictView::hwnd() const { return view_.data(); }

QHeaderView* clsLictView::HeaderhWnd() const { return view_ != nullptr ? view_->header() : nullptr; }

// ---- image list

void clsLictView::SetImageList(const LvImageList& images) {
  images_ = images;
  ApplyRowHeight();
  if (view_ != nullptr) view_->viewport()->update();
}

// Adds one image or a strip and returns the index of the first image added, or -1 for a null
// bitmap or before Create.
int clsLictView::AddBitmap(const QImage& bitmap) {
  if (view_ == nullptr || bitmap.isNull()) return -1;
  // Converted first so that each pixel is a 32-bit QRgb, which the cast of the scan line below
  // depends on.
  QImage masked = bitmap.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < masked.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x) {
      // Magenta is the mask colour: such a pixel becomes fully transparent, whatever its alpha
      // was.
      if ((line[x] & 0xFFFFFF) == 0xFF00FF) line[x] = 0;
    }
  }
  const int w = images_.size.width() > 0 ? images_.size.width() : masked.width();
  const int h = images_.size.height() > 0 ? images_.size.height() : masked.height();
  const int first = static_cast<int>(images_.images.size());
  // A strip wider than one image gives one image per width.
  for (int x = 0; x + w <= masked.width() || x == 0; x += w) {
    images_.images.push_back(masked.copy(x, 0, w, h));
    if (x + w >= masked.width()) break;
  }
  view_->viewport()->update();
  return first;
}

// ---- items

int clsLictView::Add(const QString& text, int image) {
  if (view_ == nullptr) return -1;
  const int at = model_->Append(text, image);
  model_->SetCell(at, 0, text);
  // Records the first text and state without raising events, so a later RedrawItem announces only
  // real changes.
  TellReader(at, false);
  return at;
}

// Fills a cell of the last row, so it belongs right after the Add of that row; a further Add in
// between moves the target.
bool clsLictView::AddSub(int sub_item, const QString& text) {
  if (view_ == nullptr) return false;
  return model_->SetCell(ListCount() - 1, sub_item, text);
}

QString clsLictView::CellText(int item, int sub_item) const {
  const LictModel::Row* row = model_ != nullptr ? model_->At(item) : nullptr;
  if (row == nullptr || sub_item < 0) return {};
  QString text = static_cast<size_t>(sub_item) < row->cells.size() ? row->cells[static_cast<size_t>(sub_item)] : QString();
  if (text == kLvTextCallback) {
    QString supplied;
    // The placeholder text is replaced by what an OnData handler writes into supplied. It is read
    // as soon as emit returns, so the handler must be connected directly; with no handler the cell
    // is empty. The cast is needed because a signal is not const.
    emit const_cast<clsLictView*>(this)->OnData(supplied, item, sub_item);
    text = supplied;
  }
  return text.left(kMaxCellText);
}

QString clsLictView::text(int item, int sub_item) const {
  if (view_ == nullptr) return {};
  return CellText(item, sub_item);
}

void clsLictView::SetText(int item, int sub_item, const QString& text) {
  if (view_ != nullptr) model_->SetCell(item, sub_item, text);
}

// An item that is not there gives 0, the same as an item whose data is 0.
intptr_t clsLictView::ItemData(int item) const {
  const LictModel::Row* row = model_ != nullptr ? model_->At(item) : nullptr;
  return row != nullptr ? row->data : 0;
}

void clsLictView::SetItemData(int item, intptr_t data) {
  LictModel::Row* row = model_ != nullptr ? model_->At(item) : nullptr;
  if (row != nullptr) row->data = data;
}

bool clsLictView::Clear() {
  if (view_ == nullptr) return false;
  model_->Clear();
  return true;
}

bool clsLictView::Remove(int item) {
  if (view_ == nullptr) return false;
  return model_->RemoveRow(item);
}

// Counts 0 without a view, even if the model still holds rows after Teardown.
int clsLictView::ListCount() const { return (view_ != nullptr) ? model_->rowCount() : 0; }

// ---- columns

bool clsLictView::ColumnAdd(int column, int width, const QString& text, int alignment) {
  if (view_ == nullptr || column < 0) return false;
  // An index past the end appends: with 3 columns, 10 becomes 3.
  const int at = std::min(column, model_->Columns());
  if (!model_->InsertColumn(at, text, alignment)) return false;
  // The width can be set only now, as the header has no section for the column before the insert.
  view_->header()->resizeSection(at, std::max(0, width));
  return true;
}

int clsLictView::ColumnsCount() const { return view_ != nullptr ? model_->Columns() : 0; }

int clsLictView::ColumnWidth(int column) const {
  if (view_ == nullptr || column < 0 || column >= ColumnsCount()) return 0;
  return view_->header()->sectionSize(column);
}

void clsLictView::SetColumnWidth(int column, int width) {
  if (view_ == nullptr || column < 0 || column >= ColumnsCount()) return;
  view_->header()->resizeSection(column, std::max(0, width));
}

// ---- state

void clsLictView::SetVisible(bool visible) {
  visible_ = visible;
  if (container_ == nullptr) return;
  container_->setVisible(visible);
  // Paints at once instead of waiting for the event loop.
  if (visible) container_->repaint();
}

bool clsLictView::Enabled() const { return view_ != nullptr && view_->isEnabled(); }

void clsLictView::SetEnabled(bool enabled) {
  if (view_ == nullptr) return;
  // Switched off for a moment (a job run), the list takes the keyboard back when it comes on.
  if (!enabled && view_->isEnabled()) focus_when_enabled_ = view_->hasFocus();
  view_->setEnabled(enabled);
  // The exchange clears the memory, so enabling the list again later does not pull the focus back.
  if (enabled && std::exchange(focus_when_enabled_, false)) view_->setFocus(Qt::OtherFocusReason);
}

// The new index is stored before either row is redrawn, so both repaint against the new state. An
// index outside the list has no rectangle and paints nothing.
void clsLictView::SetPlaying(int32_t item) {
  const int32_t old = playing_;
  playing_ = item;
  RedrawItem(old);
  RedrawItem(item);
}

// State image 2 means checked and SetChecked writes 1 for unchecked; any other value also reads as
// unchecked.
bool clsLictView::Checked(int item) const {
  const LictModel::Row* row = model_ != nullptr ? model_->At(item) : nullptr;
  return row != nullptr && row->state_image == 2;
}

void clsLictView::SetChecked(int item, bool checked) {
  LictModel::Row* row = model_ != nullptr ? model_->At(item) : nullptr;
  if (row == nullptr) return;
  row->state_image = checked ? 2 : 1;
  model_->Changed(item);
}

// ---- geometry

int clsLictView::ItemCountPage() const {
  if (view_ == nullptr || row_height_ <= 0) return 0;
  return view_->viewport()->height() / row_height_;
}

bool clsLictView::ItemVisible(int item) const {
  const QRect r = GetItemRect(item);
  if (!r.isValid() || container_ == nullptr) return false;
  // A row cut by the top edge still counts: top -10 with height 16 ends at 6, which is greater
  // than 0.
  return r.top() + r.height() > 0 && container_->height() > r.top();
}

QRect clsLictView::GetItemRect(int item) const {
  if (view_ == nullptr || item < 0 || item >= ListCount()) return {};
  const QRect cell = view_->visualRect(model_->index(item, 0));
  if (!cell.isValid()) return {};
  // In client area coordinates and as wide as all columns together. Scrolled right by 40 with 300
  // pixels of columns, it starts at -40 and is 300 wide.
  return QRect(-view_->HorizontalOffset(), cell.top(), view_->header()->length(), cell.height());
}

int clsLictView::HitTest(int x, int y) const {
  if (view_ == nullptr) return -1;
  const QWidget* client = view_->viewport();
  if (x < 0 || y < 0 || x >= client->width() || y >= client->height()) return -1;
  const int left = view_->columnViewportPosition(0);
  // Only y picks the row. The x used is the left edge of the first column, or 0 when that is
  // scrolled off, so the lookup lands on a cell even if the point lies right of the last column.
  // Below the last row the result is -1.
  const QModelIndex index = view_->indexAt(QPoint(std::max(left, 0), y));
  // Beside the columns the row still takes the point, as a whole-row list does.
  return index.isValid() ? index.row() : -1;
}

int clsLictView::TopItem() const {
  if (view_ == nullptr) return 0;
  const QModelIndex index = view_->indexAt(QPoint(std::max(view_->columnViewportPosition(0), 0), 0));
  // An empty list also gives 0, so check ListCount before using the result as an item.
  return index.isValid() ? index.row() : 0;
}

int clsLictView::Bottom() const { return view_ != nullptr ? view_->viewport()->height() : 0; }

// Calls are not counted: one Block(false) turns painting on again after any number of Block(true).
void clsLictView::Block(bool on) {
  if (view_ == nullptr) return;
  view_->setUpdatesEnabled(!on);
  if (!on) view_->viewport()->update();
}

void clsLictView::RedrawItem(int item) {
  if (view_ == nullptr) return;
  const QRect r = GetItemRect(item);
  // Spans the whole client width, as a row's drawing also covers the space beside the columns.
  if (r.isValid()) view_->viewport()->update(QRect(0, r.top(), view_->viewport()->width(), r.height()));
  TellReader(item, true);
}

// Compares the row's accessible text and on state with what was last recorded, and tells a screen
// reader about the differences when raise_events is set.
void clsLictView::TellReader(int item, bool raise_events) {
  LictModel::Row* row = model_ != nullptr ? model_->At(item) : nullptr;
  if (row == nullptr || view_ == nullptr) return;
  const QString text = model_->data(model_->index(item, 0), Qt::AccessibleTextRole).toString();
  const int on = AccessibleOn ? (AccessibleOn(item) ? 1 : 0) : -1;
  const bool text_changed = text != row->told_text;
  // -1 stands for no known state, so going from -1 to 1 is silent while 0 to 1 is announced.
  const bool on_changed = on != row->told_on && row->told_on >= 0;
  row->told_text = text;
  row->told_on = on;
  // Remembered even while no reader listens: Qt's bridge may come on after the rows are filled.
  if (!raise_events || !QAccessible::isActive() || !(text_changed || on_changed)) return;
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view_.data());
  QAccessibleTableInterface* table = list != nullptr ? list->tableInterface() : nullptr;
  QAccessibleInterface* cell = table != nullptr ? table->cellAt(item, 0) : nullptr;
  if (cell == nullptr) return;
  if (text_changed) {
    QAccessibleEvent named(cell, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
  }
  if (on_changed) {
    QAccessible::State changed;
    // Names which state bit changed, not its new value; the reader asks the cell for that.
    changed.checked = true;
    QAccessibleStateChangeEvent switched(cell, changed);
    QAccessible::updateAccessibility(&switched);
  }
}

void clsLictView::RedrawVisibleItems() {
  if (view_ != nullptr) view_->viewport()->update();
}

void clsLictView::SetFocus() {
  if (view_ != nullptr) view_->setFocus(Qt::OtherFocusReason);
}

void clsLictView::Move(int x, int y, int width, int height) {
  if (container_ == nullptr || view_ == nullptr) return;
  // A width or height of 0 keeps the present one, so a call can move the list without resizing it.
  if (width == 0) width = container_->width();
  if (height == 0) height = container_->height();
  container_->setGeometry(x, y, width, height);
  view_->setGeometry(0, 0, width, height);
}

void clsLictView::SetLVStyle(bool extended, uint32_t add, uint32_t remove) {
  uint32_t& bits = extended ? style_ex_ : style_;
  // Bits are removed before others are added, so a bit in both masks ends up set: 0x5 with remove
  // 0x4 and add 0x2 gives 0x3.
  bits = (bits & ~remove) | add;
  if (!extended) ApplyStyles();
}

// ---- painting

void clsLictView::PaintList(QPainter* painter, const QRect& area, uint32_t stage, int32_t& result) {
  LvCustomDraw record;
  record.stage = stage;
  record.painter = painter;
  record.rect = area;
  emit CustomDraw(&record, result);
}

// Offers one row to the CustomDraw handlers in a fixed order: the row, its cells if asked for, the
// default drawing of what nobody took, then the stage after painting if asked for.
void clsLictView::PaintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                           int32_t list_result) {
  if (!auto_draw_ || !(list_result & kCdrfNotifyItemDraw)) {
    view_->DefaultDrawRow(painter, option, index);
    return;
  }
  const int row = index.row();
  LvCustomDraw record;
  record.stage = kCddsItemPrePaint;
  record.painter = painter;
  record.rect = QRect(-view_->HorizontalOffset(), option.rect.top(), view_->header()->length(), option.rect.height());
  record.item = row;
  if (Selected(row)) record.state |= kCdisSelected;
  if (!view_->isEnabled()) record.state |= kCdisDisabled;
  if (FocusedItem() == row && view_->hasFocus()) record.state |= kCdisFocus;
  if (option.state & QStyle::State_MouseOver) record.state |= kCdisHot;
  record.itemData = ItemData(row);
  // Copied before the signal, as a handler can write to the record; the cells and the clip below
  // keep the true row position.
  const QRect row_rect = record.rect;

  int32_t item_result = 0;
  emit CustomDraw(&record, item_result);
  // A handler that skips the default has drawn the whole row, so no cells are offered, yet it can
  // still ask for the stage after painting.
  if (!(item_result & kCdrfSkipDefault)) {
    QRegion owned;
    if (item_result & kCdrfNotifySubItemDraw) {
      for (int column = 0; column < model_->columnCount(); ++column) {
        // Each cell starts from a copy, so changes the row handler made to the record carry over
        // to every cell, while changes made for one cell do not reach the next.
        LvCustomDraw cell = record;
        cell.stage = kCddsSubItemPrePaint;
        cell.rect = QRect(view_->columnViewportPosition(column), row_rect.top(), view_->columnWidth(column),
                          row_rect.height());
        cell.subItem = column;
        int32_t cell_result = 0;
        emit CustomDraw(&cell, cell_result);
        if (cell_result & kCdrfSkipDefault) owned += cell.rect;
      }
    }
    // What the default drawing still has to cover. In a 400 pixel client area with two 100 pixel
    // columns, the second one owned, that is 0 to 100 and 200 to 400.
    const QRegion rest = QRegion(QRect(0, row_rect.top(), view_->viewport()->width(), row_rect.height())) - owned;
    if (owned.isEmpty()) {
      view_->DefaultDrawRow(painter, option, index);
    } else if (!rest.isEmpty()) {
      painter->save();
      // Keeps the default drawing off the owned cells, which are already painted by now. A clip
      // already on the painter is narrowed, not replaced, so nothing is drawn outside it.
      painter->setClipRegion(rest, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
      view_->DefaultDrawRow(painter, option, index);
      painter->restore();
    }
  }
  if (item_result & kCdrfNotifyPostPaint) {
    record.stage = kCddsItemPostPaint;
    int32_t ignored = 0;
    emit CustomDraw(&record, ignored);
  }
}

}  // namespace tw
