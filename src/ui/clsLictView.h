#pragma once
// The list view of the job lists and the station list: a report view of rows and columns in a
// container widget inside its host box, drawn by its owner through CustomDraw, with the mouse and
// key events raised before the list acts on them, and the up and down arrows wrapping around.
// Items and columns count from 0; -1 means none. Operations called before Create act on nothing
// and return 0, false or -1.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/GXMSubclass.h"

class QEvent;
class QHeaderView;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class QTreeView;
class QWidget;

namespace tw {

class LictModel;
class LictTreeView;

// List styles given to Create and SetLVStyle (window style bits).
constexpr uint32_t kLvsReport = 0x1;
constexpr uint32_t kLvsSingleSel = 0x4;
constexpr uint32_t kLvsNoColumnHeader = 0x4000;
// Extended list style.
constexpr uint32_t kLvsExFullRowSelect = 0x20;
// Extended window styles for the frame: static edge (1 pixel), client edge (2 pixels).
constexpr uint32_t kWsExStaticEdge = 0x20000;
constexpr uint32_t kWsExClientEdge = 0x200;

// Drawing stages of a custom-draw record.
constexpr uint32_t kCddsPrePaint = 0x1;
constexpr uint32_t kCddsPostPaint = 0x2;
constexpr uint32_t kCddsItem = 0x10000;
constexpr uint32_t kCddsSubItem = 0x20000;
constexpr uint32_t kCddsItemPrePaint = kCddsItem | kCddsPrePaint;
constexpr uint32_t kCddsItemPostPaint = kCddsItem | kCddsPostPaint;
constexpr uint32_t kCddsSubItemPrePaint = kCddsSubItem | kCddsItemPrePaint;
// Answers of the owner.
constexpr int32_t kCdrfDoDefault = 0x0;
constexpr int32_t kCdrfSkipDefault = 0x4;
constexpr int32_t kCdrfNotifyPostPaint = 0x10;
constexpr int32_t kCdrfNotifyItemDraw = 0x20;
constexpr int32_t kCdrfNotifySubItemDraw = 0x20;
// Item state bits of the record.
constexpr uint32_t kCdisSelected = 0x1;
constexpr uint32_t kCdisDisabled = 0x4;
constexpr uint32_t kCdisFocus = 0x10;
constexpr uint32_t kCdisHot = 0x40;

// One custom-draw notification. The painter paints on the list's client area (its viewport);
// rect is the area of the stage in client coordinates: the whole client area for the list
// stages, the whole row (every column) for the item stages, the cell for the sub-item stage.
struct LvCustomDraw {
  uint32_t stage = 0;
  QPainter* painter = nullptr;
  QRect rect;
  int32_t item = -1;
  uint32_t state = 0;
  intptr_t itemData = 0;
  int32_t subItem = 0;
};

// The small image list: images of one size; the row height follows its height.
struct LvImageList {
  QSize size;
  std::vector<QImage> images;
};

// Cell text that the owner supplies when the cell is shown, through OnData.
inline const QString kLvTextCallback = QStringLiteral("\uFFFF");

class clsLictView : public QObject, private GXISubclass {
  Q_OBJECT

 public:
  explicit clsLictView(QObject* parent = nullptr);
  ~clsLictView() override;
  clsLictView(const clsLictView&) = delete;
  clsLictView& operator=(const clsLictView&) = delete;

  // Creates the container at (x, y, width, height) in the host and the list filling it. The
  // style bits choose the header (kLvsNoColumnHeader hides it) and the selection (kLvsSingleSel);
  // the image height is the row height; the extended style chooses the frame; the font is
  // "Tahoma" at the size in points. A second call does nothing and returns false.
  bool Create(QWidget* host, uint32_t style, int x, int y, int width, int height, int image_width,
              int image_height, uint32_t ex_style, double font_size);

  // The list window (a report view) and its header; null before Create.
  QTreeView* hwnd() const;
  QHeaderView* HeaderhWnd() const;
  QWidget* Container() const { return container_; }

  const LvImageList& ImageList() const { return images_; }
  void SetImageList(const LvImageList& images);
  // Adds a picture to the image list with magenta (255, 0, 255) transparent; its index, or -1.
  int AddBitmap(const QImage& bitmap);

  // Appends an item (image -1 shows image 0) with item data = its index; the new index.
  int Add(const QString& text, int image = -1);
  // Sets the text of a sub-item of the last item.
  bool AddSub(int sub_item, const QString& text);
  // The cell text, at most 259 characters.
  QString text(int item, int sub_item) const;
  void SetText(int item, int sub_item, const QString& text);
  // The value an item carries for its owner (its index at insertion unless set).
  intptr_t ItemData(int item) const;
  void SetItemData(int item, intptr_t data);

  // Inserts a column at the index; alignment 0 left, 1 right, 2 centre.
  bool ColumnAdd(int column, int width, const QString& text, int alignment = 0);
  int ColumnsCount() const;
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);

  bool Selected(int item) const;
  // Item -1: every item. Selecting one item also gives it the focus; false clears the selection
  // only. A single-selection list keeps one selected item.
  void SetSelected(int item, bool selected);
  void SetSelectList(bool selected) { SetSelected(-1, selected); }
  // Item >= 0 adds the item to the selection; -1 clears the selection of every item.
  void SelectItem(int item);
  // Makes the item the only selected item, with the focus.
  void SelectOnly(int item);
  // Clears the selection, selects and focuses the item (-1: none), scrolls it fully into view
  // and raises Click(item, 1).
  void SelectAndShow(int item);
  // The item with the focus, -1 if none.
  int FocusedItem() const;
  // The next selected item after start (-1 searches from the beginning), -1 if none.
  int NextSelected(int start) const;
  int SelCount() const;
  int ListCount() const;
  // Scrolls the item into view; an item partly visible stays where it is.
  void EnsureVisible(int item);

  bool Clear();
  bool Remove(int item);

  bool Visible() const { return visible_; }
  // Shows or hides the list and repaints it at once.
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);

  // While true, CustomDraw reaches the owner; while false the list draws its rows itself.
  bool AutoDraw() const { return auto_draw_; }
  void SetAutoDraw(bool on) { auto_draw_ = on; }
  bool LockColumn() const { return lock_column_; }
  void SetLockColumn(bool on) { lock_column_ = on; }
  int32_t SortOrder() const { return sort_order_; }
  void SetSortOrder(int32_t order) { sort_order_ = order; }
  // While true, key presses are swallowed: the list never sees them and no KeyDown is raised.
  bool BlockKey() const { return block_key_; }
  void SetBlockKey(bool on) { block_key_ = on; }
  // The item marked as playing; the setter redraws the old and the new item.
  int32_t Playing() const { return playing_; }
  void SetPlaying(int32_t item);

  // True when the state image is 2; the setter sets state image 2 (true) or 1 (false).
  bool Checked(int item) const;
  void SetChecked(int item, bool checked);

  // Items that fit wholly in the visible area.
  int ItemCountPage() const;
  // A vertical test: the item's bottom below 0 and its top above the container's client height.
  bool ItemVisible(int item) const;
  // The item's whole row in client coordinates (empty for no such item).
  QRect GetItemRect(int item) const;
  int GetItemTop(int item) const { return GetItemRect(item).top(); }
  int GetItemHeight(int item) const { return GetItemRect(item).height(); }
  // The item at a point of the client area, -1 when there is none.
  int HitTest(int x, int y) const;
  int TopItem() const;
  int BottomItem() const { return TopItem() + ItemCountPage() - 1; }
  // Height of the client area.
  int Bottom() const;
  // True stops the list from redrawing, false lets it redraw again.
  void Block(bool on);
  void RedrawItem(int item);
  void RedrawVisibleItems();
  void SetFocus();
  // Moves the container to (x, y) and sizes container and list; a width or height of 0 keeps
  // the current one.
  void Move(int x, int y, int width, int height);
  void SetStyleEx(uint32_t bits) { SetLVStyle(true, bits, 0); }
  // new = (current AND NOT remove) OR add, on the extended list style or on the list style.
  void SetLVStyle(bool extended, uint32_t add, uint32_t remove);
  uint32_t Style() const { return style_; }
  uint32_t StyleEx() const { return style_ex_; }
  int RowHeight() const { return row_height_; }
  // The text a screen reader gives a row (the owner draws its rows, so their cells are empty);
  // without it, the cell's own text.
  std::function<QString(int item)> AccessibleText;
  // Whether a row is on, for a screen reader: set, the rows read as checked or not. RedrawItem
  // tells a reader of a row whose words or whose on or off have changed since it was last told.
  std::function<bool(int item)> AccessibleOn;

 signals:
  // Buttons 1 left, 2 right, 4 middle; shift bits 1 Shift, 2 Control, 4 Alt; x and y in client
  // coordinates; keys are Qt key codes. Mouse and key events come before the list acts on them,
  // so at MouseDown the selection is still the old one; Click follows the release.
  void Click(int item, int button);
  void DblClick(int item, int button);
  void ColumnClick(int column);
  void ItemChanged(int item);
  void ItemActivate(int item);
  void DragBegin(int item, int sub_item, int button);
  void OnData(QString& text, int item, int sub_item);
  void MouseDown(int button, int x, int y, int shift);
  void MouseMove(int x, int y, int shift);
  void MouseUp(int button, int x, int y, int shift);
  void KeyDown(int key, int shift);
  void KeyUp(int key, int shift);
  void CustomDraw(tw::LvCustomDraw* record, int32_t& result);
  void LostFocus();

 private:
  friend class LictTreeView;
  friend class LictModel;

  void WndProc(bool before, bool& handled, int32_t& result, QWidget* window, uint32_t message,
               QEvent* event, int32_t& user) override;
  void OnMouse(bool& handled, QEvent* event);
  void OnKey(bool& handled, QEvent* event);

  // Called by the view while it paints and processes input.
  void PaintList(QPainter* painter, const QRect& area, uint32_t stage, int32_t& result);
  void PaintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                int32_t list_result);
  void NotifyRelease(int button);
  void NotifyDoubleClick(int button, int x, int y);
  void NotifyLostFocus() { emit LostFocus(); }
  QString CellText(int item, int sub_item) const;
  // Remembers what a reader hears of the row; with raise_events, tells it what changed.
  void TellReader(int item, bool raise_events);
  void ApplyStyles();
  void ApplyRowHeight();
  void Teardown();

  QPointer<QWidget> container_;
  QPointer<LictTreeView> view_;  // owned by the container
  LictModel* model_ = nullptr;    // owned by this
  GXMSubclass gx_;
  LvImageList images_;
  int row_height_ = 0;
  uint32_t style_ = 0;
  uint32_t style_ex_ = 0;
  uint32_t ex_window_style_ = 0;
  bool auto_draw_ = false;
  bool lock_column_ = false;
  bool block_key_ = false;
  bool visible_ = true;
  int32_t sort_order_ = 0;
  int32_t playing_ = -1;
  bool focus_when_enabled_ = false;  // the list had the keyboard when it was switched off

  // The press being followed: its button and item, and whether a drag or a double click took it.
  int press_button_ = 0;
  int press_item_ = -1;
  int press_sub_item_ = -1;
  int press_x_ = 0;
  int press_y_ = 0;
  bool dragging_ = false;
  bool press_is_double_ = false;
};

}  // namespace tw
