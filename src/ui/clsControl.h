#pragma once
// One native control inside a host box: a check box, button, label, edit field, combo box or
// list box that fills its box and follows its size, behind one object interface (text,
// enabled and check state, list items) with its events as signals.
//
// The control sits in a frame that fills the host; the frame draws the border chosen by
// BorderStyle. Settings that shape the control (BorderStyle, Multilin, FontRightLeading,
// PushLike) act at Create. Members called before Create, or on a kind they do not apply to, do nothing and
// return 0, false or an empty text.
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "ui/PictureBox.h"

namespace tw {

class clsControl : public QObject {
  Q_OBJECT

 public:
  // The kinds Create takes. 6 to 8 are the combo kinds, 9 to 11 and 13 the list kinds.
  // Kind 8 (the simple combo box with its list always open) is not offered: Create(8) makes
  // no control.
  enum Kind : int32_t {
    kCheckBox = 1,        // automatic check box
    kPushButton = 2,
    kRadioButton = 3,     // automatic radio button
    kLabel = 4,           // left-aligned, no word wrap, clicks reported
    kEdit = 5,            // single-line with horizontal scrolling, or multi-line (Multilin)
    kComboEdit = 6,       // drop-down combo box with an edit field
    kDropDownList = 7,    // drop-down list
    kSimpleCombo = 8,
    kListBox = 9,         // list box, clicks reported
    kListBoxExtended = 10,  // as 9, extended selection
    kListBoxMulti = 11,   // as 9, multiple selection
    kRichEdit = 12,       // as 5
    kSortedListBox = 13,  // sorted list box, no clicks reported
  };

  explicit clsControl(QObject* parent = nullptr);
  ~clsControl() override;
  clsControl(const clsControl&) = delete;
  clsControl& operator=(const clsControl&) = delete;

  // The host box; the control is created in it and follows its resize (a box resized while
  // hidden passes its size on when it is shown).
  PictureBox* TargetPictureBox() const { return host_; }
  void SetTargetPictureBox(PictureBox* host);

  // 0 none, 1 raised edge with a thin border, 2 static edge (a thin sunken line), 3 sunken
  // client edge, 4 all edges with a thin border. A combo kind given 1, 3 or 4 gets the
  // static edge instead (keeping the thin border of 1 and 4).
  int32_t BorderStyle() const { return border_style_; }
  void SetBorderStyle(int32_t style) { border_style_ = style; }
  // Multi-line choice for kinds 5 and 12.
  bool Multilin() const { return multi_line_; }
  void SetMultilin(bool on) { multi_line_ = on; }
  // Kind 1 drawn as a button that stays down while checked, its caption centred (a toggle).
  bool PushLike() const { return push_like_; }
  void SetPushLike(bool on) { push_like_ = on; }
  // Right-to-left reading order.
  bool FontRightLeading() const { return right_leading_; }
  void SetFontRightLeading(bool on) { right_leading_ = on; }

  // Creates the control of the kind in the host box, filling it, with the font "Tahoma"
  // 8 pt (or its substitute). A second Create replaces the first control.
  void Create(int32_t kind);
  int32_t Kind() const { return kind_; }
  // The control widget (what takes the focus and the input); null before Create.
  QWidget* hwnd() const { return control_; }
  // The frame around the control that fills the host and draws the border.
  QFrame* Frame() const { return frame_; }

  // Kinds 1 to 5 and 12: the caption or the whole text (a multi-line edit gives and takes its
  // line breaks as CR LF); kind 6: its edit field; other kinds: empty, and setting does nothing.
  // Setting the text raises no event.
  QString text() const;
  void SetText(const QString& text);

  // Set: enables or disables the control and keeps the value; get: the value kept (true
  // until first set).
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);

  // The check state of kinds 1 and 3.
  bool Checked() const;
  void SetChecked(bool on);

  // The host box's visibility and colours (colour values as PictureBox takes them). The
  // controls draw with their own colours; a label shows the host's background.
  bool Visible() const;
  void SetVisible(bool on);
  uint32_t BackColor() const;
  void SetBackColor(uint32_t colour);
  uint32_t ForeColor() const;
  void SetForeColor(uint32_t colour);

  // List members, for the combo and list kinds. AddItem: index -1 appends (a sorted list box
  // puts it in its sorted place), 0 to ListCount inserts there, below -1 or past the end adds
  // nothing and returns -1. Item data other than 0 is set on the new item. Returns NewIndex.
  int32_t AddItem(const QString& text, int32_t index = -1, int32_t item_data = 0);
  // True when the item was there and is removed.
  bool RemoveItem(int32_t index);
  void Clear();
  int32_t ListCount() const;
  // The current item, -1 for none. Setting an index that is not there selects none. Setting
  // it raises no event.
  int32_t ListIndex() const;
  void SetListIndex(int32_t index);
  // The item's data value; -1 for an item that is not there.
  int32_t ItemData(int32_t index) const;
  void SetItemData(int32_t index, int32_t value);
  // The item's text; empty for an item that is not there.
  QString List(int32_t index) const;
  // Replaces the item's text, keeping its place and data.
  void SetList(int32_t index, const QString& text);
  // The index the last AddItem gave its item.
  int32_t NewIndex() const { return new_index_; }

 signals:
  // Raised synchronously, as the user acts; none is raised by the members above.
  // Buttons and labels: a click (a label's double click also clicks). Edits: every change the
  // user makes to the text, and the focus coming or going. Combo and list kinds: the user
  // chose an item.
  void Click();
  // Combo and list kinds: an item double-clicked.
  void DblClick();
  // Combo kinds: the list is about to open.
  void DropDown();
  // Kind 6: the user changed the edit field's text. List kinds: the list lost the focus.
  void Change();
  // A key pressed or released in the control: the virtual-key code (letters and digits as
  // their capital character code) and the key data (repeat count 1, scan code in bits 16-23,
  // bit 30 set on a repeat, bit 31 on release).
  void KeyDown(int32_t& KeyCode, int32_t& KeyData);
  void KeyUp(int32_t& KeyCode, int32_t& KeyData);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsComboKind() const { return kind_ >= 6 && kind_ <= 8; }
  bool IsListKind() const { return (kind_ >= 9 && kind_ <= 11) || kind_ == 13; }
  bool IsTextKind() const { return (kind_ >= 1 && kind_ <= 5) || kind_ == 12; }
  bool IsEditKind() const { return kind_ == 5 || kind_ == 12; }
  void Destroy();
  void FitToHost();
  void ShowBorder();
  void Connect();

  QPointer<PictureBox> host_;
  QPointer<QFrame> frame_;
  QPointer<QWidget> control_;
  int32_t kind_ = 0;
  int32_t border_style_ = 0;
  bool multi_line_ = false;
  bool push_like_ = false;
  bool right_leading_ = false;
  bool enabled_ = true;
  int32_t new_index_ = 0;
  bool setting_ = false;  // true while a member changes the control, so no event is raised
};

}  // namespace tw
