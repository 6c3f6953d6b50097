#include "clsLictView.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <utility>
#include <QPixmap>
#include <QRegion>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>

#include "ui/ModTheme.h"
#include "ui/PictureBox.h"

namespace tw {

namespace {

constexpr int kMaxCellText = 259;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The rows and columns

class LictModel : public QAbstractTableModel {
 public:
  struct Row {
    std::vector<QString> cells;
    intptr_t data = 0;
    int image = -1;
    int state_image = 0;
    // What a screen reader was last told of the row: its words, and 1 on, 0 off, -1 not told.
    QString told_text;
    int told_on = -1;
  };
  struct Column {
    QString text;
    int alignment = 0;
  };

  explicit LictModel(clsLictView* owner) : QAbstractTableModel(owner), owner_(owner) {}

  // Always at least one column, so that rows can be selected before the first ColumnAdd.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : std::max(1, static_cast<int>(columns_.size()));
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
        return owner_->CellText(index.row(), index.column());
      case Qt::AccessibleTextRole:
        // What a screen reader speaks for the row: the owner's words for what it draws.
        if (owner_->AccessibleText) return owner_->AccessibleText(index.row());
        return owner_->CellText(index.row(), index.column());
      case Qt::DecorationRole:
        if (index.column() == 0 && !owner_->images_.images.empty()) {
          const size_t image = row.image < 0 ? 0 : static_cast<size_t>(row.image);
          if (image < owner_->images_.images.size()) return QPixmap::fromImage(owner_->images_.images[image]);
        }
        return {};
      case Qt::CheckStateRole:
        if (index.column() == 0 && owner_->AccessibleOn) {
          return owner_->AccessibleOn(index.row()) ? Qt::Checked : Qt::Unchecked;
        }
        if (index.column() == 0 && row.state_image != 0) return row.state_image == 2 ? Qt::Checked : Qt::Unchecked;
        return {};
      case Qt::TextAlignmentRole: {
        const int a = index.column() < static_cast<int>(columns_.size())
                          ? columns_[static_cast<size_t>(index.column())].alignment
                          : 0;
        return static_cast<int>((a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) |
                                Qt::AlignVCenter);
      }
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= static_cast<int>(columns_.size())) return {};
    return columns_[static_cast<size_t>(section)].text;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Rows that are on or off read as checked or not.
    if (owner_->AccessibleOn) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

  int Append(const QString& text, int image) {
    const int at = rowCount();
    beginInsertRows(QModelIndex(), at, at);
    Row row;
    row.cells.push_back(text);
    row.image = image;
    row.data = at;
    rows_.push_back(std::move(row));
    endInsertRows();
    return at;
  }

  bool SetCell(int item, int sub_item, const QString& text) {
    Row* row = At(item);
    if (row == nullptr || sub_item < 0) return false;
    if (row->cells.size() <= static_cast<size_t>(sub_item)) row->cells.resize(static_cast<size_t>(sub_item) + 1);
    row->cells[static_cast<size_t>(sub_item)] = text;
    if (sub_item < columnCount()) {
      const QModelIndex i = index(item, sub_item);
      emit dataChanged(i, i);
    }
    return true;
  }

  void Changed(int item) {
    if (At(item) != nullptr) emit dataChanged(index(item, 0), index(item, columnCount() - 1));
  }

  bool InsertColumn(int at, const QString& text, int alignment) {
    at = std::clamp(at, 0, static_cast<int>(columns_.size()));
    if (columns_.empty()) {
      // The implicit first column becomes this one.
      columns_.push_back({text, alignment});
      emit headerDataChanged(Qt::Horizontal, 0, 0);
      return true;
    }
    beginInsertColumns(QModelIndex(), at, at);
    columns_.insert(columns_.begin() + at, Column{text, alignment});
    for (Row& row : rows_) {
      if (row.cells.size() > static_cast<size_t>(at)) row.cells.insert(row.cells.begin() + at, QString());
    }
    endInsertColumns();
    return true;
  }

  bool RemoveRow(int item) {
    if (At(item) == nullptr) return false;
    beginRemoveRows(QModelIndex(), item, item);
    rows_.erase(rows_.begin() + item);
    endRemoveRows();
    return true;
  }

  void Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
  }

  Row* At(int item) { return (item >= 0 && item < rowCount()) ? &rows_[static_cast<size_t>(item)] : nullptr; }
  const Row* At(int item) const {
    return (item >= 0 && item < rowCount()) ? &rows_[static_cast<size_t>(item)] : nullptr;
  }
  int Columns() const { return static_cast<int>(columns_.size()); }

 private:
  clsLictView* owner_;
  std::vector<Row> rows_;
  std::vector<Column> columns_;
};

// ---------------------------------------------------------------------------------------------
// The view: its own processing of paint and input, reported to the list object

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

// ---------------------------------------------------------------------------------------------
// The list object

clsLictView::clsLictView(QObject* parent) : QObject(parent) {}

clsLictView::~clsLictView() { Teardown(); }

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
  if (host == nullptr || container_ != nullptr) return false;
  LoadCommonControls(0x1);
  style_ = style | kLvsReport;
  ex_window_style_ = ex_style;

  container_ = new QWidget(host);
  container_->setGeometry(x, y, width, height);
  view_ = new LictTreeView(this, container_);
  view_->setGeometry(0, 0, width, height);

  if (model_ == nullptr) model_ = new LictModel(this);
  view_->setModel(model_);
  view_->setItemDelegate(new LictDelegate(&row_height_, view_));
  view_->setRootIsDecorated(false);
  view_->setItemsExpandable(false);
  view_->setIndentation(0);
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
  font.setPointSizeF(font_size > 0 ? font_size : 9);
  view_->setFont(font);

  images_.size = QSize(std::max(0, image_width), std::max(0, image_height));
  images_.images.clear();
  ApplyStyles();
  ApplyRowHeight();

  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            if (before.isValid()) emit ItemChanged(before.row());
            if (now.isValid()) emit ItemChanged(now.row());
          });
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

int clsLictView::AddBitmap(const QImage& bitmap) {
  if (view_ == nullptr || bitmap.isNull()) return -1;
  QImage masked = bitmap.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < masked.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x) {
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
  TellReader(at, false);
  return at;
}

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

int clsLictView::ListCount() const { return (view_ != nullptr) ? model_->rowCount() : 0; }

// ---- columns

bool clsLictView::ColumnAdd(int column, int width, const QString& text, int alignment) {
  if (view_ == nullptr || column < 0) return false;
  const int at = std::min(column, model_->Columns());
  if (!model_->InsertColumn(at, text, alignment)) return false;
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
      sel->select(QItemSelection(model_->index(0, 0), model_->index(ListCount() - 1, 0)),
                  QItemSelectionModel::Select | rows);
    }
    return;
  }
  if (item < 0 || item >= ListCount()) return;
  const QModelIndex index = model_->index(item, 0);
  if (selected) {
    const bool single = view_->selectionMode() == QAbstractItemView::SingleSelection;
    sel->select(index, (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) | rows);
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
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view_->scrollTo(index, QAbstractItemView::EnsureVisible);
  }
  emit Click(item, kLeftButton);
}

int clsLictView::FocusedItem() const {
  if (view_ == nullptr) return -1;
  const QModelIndex current = view_->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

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
  if (r.isValid() && r.bottom() >= 0 && r.top() < view_->viewport()->height()) return;
  view_->scrollTo(model_->index(item, 0), QAbstractItemView::EnsureVisible);
}

// ---- state

void clsLictView::SetVisible(bool visible) {
  visible_ = visible;
  if (container_ == nullptr) return;
  container_->setVisible(visible);
  if (visible) container_->repaint();
}

bool clsLictView::Enabled() const { return view_ != nullptr && view_->isEnabled(); }

void clsLictView::SetEnabled(bool enabled) {
  if (view_ == nullptr) return;
  // Switched off for a moment (a job run), the list takes the keyboard back when it comes on.
  if (!enabled && view_->isEnabled()) focus_when_enabled_ = view_->hasFocus();
  view_->setEnabled(enabled);
  if (enabled && std::exchange(focus_when_enabled_, false)) view_->setFocus(Qt::OtherFocusReason);
}

void clsLictView::SetPlaying(int32_t item) {
  const int32_t old = playing_;
  playing_ = item;
  RedrawItem(old);
  RedrawItem(item);
}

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
  return r.top() + r.height() > 0 && container_->height() > r.top();
}

QRect clsLictView::GetItemRect(int item) const {
  if (view_ == nullptr || item < 0 || item >= ListCount()) return {};
  const QRect cell = view_->visualRect(model_->index(item, 0));
  if (!cell.isValid()) return {};
  return QRect(-view_->HorizontalOffset(), cell.top(), view_->header()->length(), cell.height());
}

int clsLictView::HitTest(int x, int y) const {
  if (view_ == nullptr) return -1;
  const QWidget* client = view_->viewport();
  if (x < 0 || y < 0 || x >= client->width() || y >= client->height()) return -1;
  const int left = view_->columnViewportPosition(0);
  const QModelIndex index = view_->indexAt(QPoint(std::max(left, 0), y));
  // Beside the columns the row still takes the point, as a whole-row list does.
  return index.isValid() ? index.row() : -1;
}

int clsLictView::TopItem() const {
  if (view_ == nullptr) return 0;
  const QModelIndex index = view_->indexAt(QPoint(std::max(view_->columnViewportPosition(0), 0), 0));
  return index.isValid() ? index.row() : 0;
}

int clsLictView::Bottom() const { return view_ != nullptr ? view_->viewport()->height() : 0; }

void clsLictView::Block(bool on) {
  if (view_ == nullptr) return;
  view_->setUpdatesEnabled(!on);
  if (!on) view_->viewport()->update();
}

void clsLictView::RedrawItem(int item) {
  if (view_ == nullptr) return;
  const QRect r = GetItemRect(item);
  if (r.isValid()) view_->viewport()->update(QRect(0, r.top(), view_->viewport()->width(), r.height()));
  TellReader(item, true);
}

void clsLictView::TellReader(int item, bool raise_events) {
  LictModel::Row* row = model_ != nullptr ? model_->At(item) : nullptr;
  if (row == nullptr || view_ == nullptr) return;
  const QString text = model_->data(model_->index(item, 0), Qt::AccessibleTextRole).toString();
  const int on = AccessibleOn ? (AccessibleOn(item) ? 1 : 0) : -1;
  const bool text_changed = text != row->told_text;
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
  if (width == 0) width = container_->width();
  if (height == 0) height = container_->height();
  container_->setGeometry(x, y, width, height);
  view_->setGeometry(0, 0, width, height);
}

void clsLictView::SetLVStyle(bool extended, uint32_t add, uint32_t remove) {
  uint32_t& bits = extended ? style_ex_ : style_;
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
  const QRect row_rect = record.rect;

  int32_t item_result = 0;
  emit CustomDraw(&record, item_result);
  if (!(item_result & kCdrfSkipDefault)) {
    QRegion owned;
    if (item_result & kCdrfNotifySubItemDraw) {
      for (int column = 0; column < model_->columnCount(); ++column) {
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
    const QRegion rest = QRegion(QRect(0, row_rect.top(), view_->viewport()->width(), row_rect.height())) - owned;
    if (owned.isEmpty()) {
      view_->DefaultDrawRow(painter, option, index);
    } else if (!rest.isEmpty()) {
      painter->save();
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
