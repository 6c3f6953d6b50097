/*
 * Puts one of several Qt widgets, chosen by a kind number, inside a host picture box and gives
 * them all one set of properties and signals. Create builds a frame in the host, the widget in the
 * frame, then wires it up; Destroy undoes this and runs before each new build. User actions arrive
 * through Qt signals or the event filter and leave as Click, Change or key signals. While the
 * class itself changes text or items, `setting_` silences those Qt signals that do not tell the
 * user from the program.
 */
#include "clsControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <utility>

#include "ui/Fonts.h"
#include "ui/PictureBox.h"
#include "ui/WindowStyle.h"

namespace tw {

namespace {

constexpr uint32_t WS_BORDER = 0x00800000u;

// A combo box that says when its list is about to open.
class DropDownCombo : public QComboBox {
 public:
  // `opening` runs before the list is shown, so whoever handles it can still fill the items that
  // are about to appear.
  DropDownCombo(QWidget* parent, std::function<void()> opening)
      : QComboBox(parent), opening_(std::move(opening)) {}
  void showPopup() override {
    opening_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> opening_;
};

// Check boxes and radio buttons that take a click anywhere in their area, caption or not.
template <typename Button>
class WholeAreaButton : public Button {
 public:
  using Button::Button;

 protected:
  // Qt's own test for these buttons takes just the indicator and the caption, which would leave
  // the rest of the area dead.
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// A check box drawn as a button: raised while off, filled with the selection colour while
// on, so that a row of them reads at a glance. Drawn from the palette, so it holds under a
// dark one; the caption is centred and may be as wide as the button.
class ToggleButton : public QAbstractButton {
 public:
  explicit ToggleButton(QWidget* parent) : QAbstractButton(parent) { setCheckable(true); }
  QSize sizeHint() const override {
    const QFontMetrics m = fontMetrics();
    // Leaves three pixels on each side: a caption 40 wide asks for a button 46 wide.
    return {m.horizontalAdvance(text()) + 6, m.height() + 6};
  }

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QPalette& pal = palette();
    // Shows the state a release would lead to: an unchecked button held down looks on, and a
    // checked one held down looks off.
    const bool on = isChecked() != isDown();
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    // The half-pixel inset puts the one-pixel outline on whole pixels; with antialiasing it would
    // otherwise smear over two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pal.color(group, on ? QPalette::Highlight : QPalette::Mid));
    p.setBrush(pal.color(group, on ? QPalette::Highlight : QPalette::Button));
    p.drawRoundedRect(box, 2, 2);
    if (hasFocus()) {
      p.setPen(QPen(pal.color(group, on ? QPalette::HighlightedText : QPalette::Highlight), 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 1, 1);
    }
    p.setPen(pal.color(group, on ? QPalette::HighlightedText : QPalette::ButtonText));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextDontClip, text());
  }
};

// A label that keeps the mouse to itself, as a control of its own: presses, moves and the
// context menu over it do not reach the host box or the window behind.
class NotifyingLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // Accepting the event stops Qt from passing it on to the parent. Click is still raised, because
  // the event filter sees the press before this handler does.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
  void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
  void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
};

// The virtual-key code of a key: letters and digits are their capital character codes, the
// common named keys their usual codes; other keys their Qt key value.
int32_t VirtualKeyOf(const QKeyEvent* key) {
  const int k = key->key();
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
  // The function keys run on from 0x70, so F5 gives 0x70 + 4 = 0x74.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 0x70 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return k;
  }
}

// Packs the key details as in a Windows key message: repeat count 1 in the low bits, the scan code
// in bits 16 to 23, bit 30 for a key that was already down and bit 31 for a release. Scan code
// 0x26 gives 0x00260001 on the first press and 0xC0260001 on release, which is negative as a
// signed number.
int32_t KeyDataOf(const QKeyEvent* key, bool released) {
  uint32_t data = 1u | ((key->nativeScanCode() & 0xFFu) << 16);
  if (key->isAutoRepeat() || released) data |= 1u << 30;
  if (released) data |= 1u << 31;
  return static_cast<int32_t>(data);
}

// Extended style bits of a border style; combo kinds take the static edge for 1, 3 and 4.
uint32_t EdgeBits(int32_t style, bool combo) {
  if (combo && (style == 1 || style == 3 || style == 4)) style = 2;
  switch (style) {
    case 1: return WS_EX_WINDOWEDGE;
    case 2: return WS_EX_STATICEDGE;
    case 3: return WS_EX_CLIENTEDGE;
    case 4: return WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE;
    default: return 0;
  }
}

}  // namespace

clsControl::clsControl(QObject* parent) : QObject(parent) {}

// The frame belongs to the host box as its Qt child, so it would stay there after this object if
// it were not removed here.
clsControl::~clsControl() { Destroy(); }

void clsControl::SetTargetPictureBox(PictureBox* host) {
  // Cuts the old host's resize signal, so that a box no longer in use cannot resize the control.
  if (host_ != nullptr) disconnect(host_, nullptr, this, nullptr);
  host_ = host;
  if (host_ != nullptr) connect(host_, &PictureBox::Resize, this, &clsControl::FitToHost);
}

void clsControl::Destroy() {
  // Deleted once the present event is done: a window may release its controls from one of
  // their own clicks.
  // Unhooked first, so that the focus leaving a control that goes raises nothing.
  if (control_ != nullptr) {
    control_->removeEventFilter(this);
    disconnect(control_, nullptr, this, nullptr);
  }
  if (frame_ != nullptr) {
    // Hidden and detached at once, so the host is free for a new control while the old one waits
    // for its deletion. The inner control is a child of the frame and goes with it.
    frame_->hide();
    frame_->setParent(nullptr);
    frame_->deleteLater();
  }
  frame_ = nullptr;
  control_ = nullptr;
  kind_ = 0;
}

// Builds the control for `kind` from the settings held at this moment: push_like_, multi_line_,
// right_leading_, border_style_ and enabled_. The old control goes first in any case, so without a
// host, or with an unknown kind, there is none afterwards and kind_ stays 0.
void clsControl::Create(int32_t kind) {
  Destroy();
  if (host_ == nullptr) return;
  QWidget* control = nullptr;
  auto* frame = new QFrame(host_);
  switch (kind) {
    case kCheckBox:
      if (push_like_) control = new ToggleButton(frame);
      else control = new WholeAreaButton<QCheckBox>(frame);
      break;
    case kPushButton: control = new QPushButton(frame); break;
    case kRadioButton: control = new WholeAreaButton<QRadioButton>(frame); break;
    case kLabel: {
      auto* label = new NotifyingLabel(frame);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(false);
      control = label;
      break;
    }
    case kEdit:
    case kRichEdit:
      if (multi_line_) {
        auto* edit = new QPlainTextEdit(frame);
        // The inner widgets draw no frame of their own; the outer QFrame shows the border.
        edit->setFrameStyle(QFrame::NoFrame);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Tab moves on to the next control, as in a single-line field, instead of being typed into
        // the text.
        edit->setTabChangesFocus(true);
        // A kRichEdit shows a vertical bar once its text is too long; a kEdit scrolls without one.
        const bool bars = kind == kRichEdit;
        edit->setVerticalScrollBarPolicy(bars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        control = edit;
      } else {
        auto* edit = new QLineEdit(frame);
        edit->setFrame(false);
        control = edit;
      }
      break;
    case kComboEdit:
    case kDropDownList: {
      // The callback is no Qt connection, so disconnect does not reach it. As the combo box is
      // deleted late, it may outlive this object, and the guarded pointer then turns the call into
      // nothing.
      auto* combo = new DropDownCombo(frame, [self = QPointer<clsControl>(this)] {
        if (self != nullptr) emit self->DropDown();
      });
      combo->setEditable(kind == kComboEdit);
      // Otherwise Enter in the field would add the typed text to the list.
      if (combo->isEditable()) combo->setInsertPolicy(QComboBox::NoInsert);
      control = combo;
      break;
    }
    case kListBox:
    case kListBoxExtended:
    case kListBoxMulti:
    case kSortedListBox: {
      auto* list = new QListWidget(frame);
      list->setFrameStyle(QFrame::NoFrame);
      list->setSelectionMode(kind == kListBoxExtended ? QAbstractItemView::ExtendedSelection
                             : kind == kListBoxMulti  ? QAbstractItemView::MultiSelection
                                                      : QAbstractItemView::SingleSelection);
      control = list;
      break;
    }
    default: break;
  }
  if (control == nullptr) {
    delete frame;
    return;
  }
  // These three are set before the calls below, which read them: ShowBorder asks for the kind and
  // the frame, Connect for the control and the kind.
  kind_ = kind;
  frame_ = frame;
  control_ = control;
  ShowBorder();
  if (right_leading_) control->setLayoutDirection(Qt::RightToLeft);
  RegisterFontSubstitutes();
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(8);
  control->setFont(font);
  control->setEnabled(enabled_);
  Connect();
  // Comes after ShowBorder, because the room left for the control depends on the frame's line
  // width.
  FitToHost();
  frame->show();
}

// Runs in two passes: ChangeWindowStyle stores the bits and draws the edge they stand for, then
// styles 1 and 4 replace that drawing. Style 4 ends as a sunken frame 3 wide, and style 1 as a
// plain line of 1.
void clsControl::ShowBorder() {
  const uint32_t edges = EdgeBits(border_style_, IsComboKind());
  // Tests the style as it was set, not the one EdgeBits swaps in for combo kinds. A combo with
  // style 4 thus has the static edge alone and ends with the plain line.
  const bool thin = border_style_ == 1 || border_style_ == 4;
  // Removing all bits first lets no edge of an earlier style remain.
  ChangeWindowStyle(frame_, GWL_EXSTYLE, edges, 0xFFFFFFFFu);
  ChangeWindowStyle(frame_, GWL_STYLE, thin ? WS_BORDER : 0, WS_BORDER);
  // The thin border is a plain line; around a client edge it makes a deeper sunken frame.
  if (thin && (edges & WS_EX_CLIENTEDGE) != 0) {
    frame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame_->setLineWidth(3);
  } else if (thin) {
    frame_->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame_->setLineWidth(1);
  }
}

void clsControl::FitToHost() {
  if (host_ == nullptr || frame_ == nullptr) return;
  frame_->setGeometry(0, 0, host_->width(), host_->height());
  // contentsRect is what the frame's lines leave free: in a host of 100 x 22 with a line width of
  // 2, the control gets 96 x 18 at (2, 2).
  if (control_ != nullptr) control_->setGeometry(frame_->contentsRect());
}

// Links the widget's signals to this class's own. clicked, textEdited and activated come from the
// user and are passed on as they are; textChanged and itemSelectionChanged also follow changes by
// the program, so they are checked against `setting_`.
void clsControl::Connect() {
  QWidget* c = control_;
  c->installEventFilter(this);
  if (auto* button = qobject_cast<QAbstractButton*>(c)) {
    connect(button, &QAbstractButton::clicked, this, &clsControl::Click);
  } else if (auto* line = qobject_cast<QLineEdit*>(c)) {
    connect(line, &QLineEdit::textEdited, this, &clsControl::Click);
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(c)) {
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
      if (!setting_) emit Click();
    });
  } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
    connect(combo, &QComboBox::activated, this, &clsControl::Click);
    // In an editable combo box, typing raises Change and choosing an item raises Click. A
    // drop-down list has no line edit, hence the test.
    if (QLineEdit* field = combo->lineEdit()) connect(field, &QLineEdit::textEdited, this, &clsControl::Change);
  } else if (auto* list = qobject_cast<QListWidget*>(c)) {
    // A kSortedListBox raises neither Click nor DblClick.
    if (kind_ != kSortedListBox) {
      connect(list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!setting_) emit Click();
      });
      connect(list, &QListWidget::itemDoubleClicked, this, &clsControl::DblClick);
    }
  }
}

// Watches the control's events and always returns false, so the control still handles each one.
// The signals go out before it does: a KeyDown handler that reads text() gets the text without the
// new character.
bool clsControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != control_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool up = event->type() == QEvent::KeyRelease;
      int32_t code = VirtualKeyOf(key);
      int32_t data = KeyDataOf(key, up);
      if (up) {
        emit KeyUp(code, data);
      } else {
        emit KeyDown(code, data);
      }
      break;
    }
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so two quick clicks on a label raise
    // Click twice.
    case QEvent::MouseButtonDblClick:
      if (kind_ == kLabel && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) emit Click();
      break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      // Edit kinds raise Click when focus comes and when it goes, besides the Click for each edit.
      if (IsEditKind()) emit Click();
      if (event->type() == QEvent::FocusOut && IsListKind()) emit Change();
      break;
    default: break;
  }
  return false;
}

// Tries the widget types in turn. Line breaks of a multi-line edit come out as CR LF, so "a" and
// "b" on two lines take four characters. A drop-down list gives an empty text; its choice is read
// with ListIndex and List.
QString clsControl::text() const {
  if (control_ == nullptr) return {};
  if (auto* button = qobject_cast<QAbstractButton*>(control_)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(control_)) return label->text();
  if (auto* line = qobject_cast<QLineEdit*>(control_)) return line->text();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(control_)) {
    return edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  }
  if (kind_ == kComboEdit) return static_cast<QComboBox*>(control_.data())->currentText();
  return {};
}

void clsControl::SetText(const QString& text) {
  if (control_ == nullptr) return;
  // setPlainText raises textChanged, which would otherwise come out as a Click nobody made.
  setting_ = true;
  if (auto* button = qobject_cast<QAbstractButton*>(control_)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(control_)) {
    label->setText(text);
  } else if (auto* line = qobject_cast<QLineEdit*>(control_)) {
    line->setText(text);
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(control_)) {
    QString plain = text;
    // Turns CR LF into the single line feed Qt uses, the reverse of text(), so that such a text
    // reads back unchanged.
    edit->setPlainText(plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  } else if (kind_ == kComboEdit) {
    static_cast<QComboBox*>(control_.data())->setEditText(text);
  }
  setting_ = false;
}

void clsControl::SetEnabled(bool on) {
  // Remembered even without a control, for Create to apply later.
  enabled_ = on;
  if (control_ != nullptr) control_->setEnabled(on);
}

bool clsControl::Checked() const {
  auto* button = qobject_cast<QAbstractButton*>(control_);
  // A plain push button is not checkable and always reads as unchecked.
  return button != nullptr && button->isCheckable() && button->isChecked();
}

void clsControl::SetChecked(bool on) {
  auto* button = qobject_cast<QAbstractButton*>(control_);
  // setChecked does not raise clicked, so a change made here gives no Click.
  if (button != nullptr && button->isCheckable()) button->setChecked(on);
}

// isHidden asks about the host's own setting; isVisible would also be false while a parent window
// is not shown.
bool clsControl::Visible() const { return host_ != nullptr && !host_->isHidden(); }

void clsControl::SetVisible(bool on) {
  if (host_ != nullptr) host_->setVisible(on);
}

// The colours are kept by the host box, not by the control, so they outlast Destroy and Create.
uint32_t clsControl::BackColor() const { return host_ != nullptr ? host_->BackColor() : 0; }

void clsControl::SetBackColor(uint32_t colour) {
  if (host_ == nullptr) return;
  host_->SetBackColor(colour);
  host_->Refresh();
}

uint32_t clsControl::ForeColor() const { return host_ != nullptr ? host_->ForeColor() : 0; }

void clsControl::SetForeColor(uint32_t colour) {
  if (host_ == nullptr) return;
  host_->SetForeColor(colour);
  host_->Refresh();
}

// Inserts at `index`, or for -1 at the end or the sorted place, and returns the position. With
// three items, index 3 appends, while 4 returns -1 and sets new_index_ to -1. An index below -1
// also returns -1 but leaves new_index_ alone; a control without items gives 0.
int32_t clsControl::AddItem(const QString& text, int32_t index, int32_t item_data) {
  if (control_ == nullptr || !(IsComboKind() || IsListKind())) return 0;
  if (index < -1) return -1;
  const int32_t count = ListCount();
  int32_t at = index;
  if (index == -1) {
    at = count;
    if (kind_ == kSortedListBox) {
      // Sorted place: after every item that does not sort after the new one.
      auto* list = static_cast<QListWidget*>(control_.data());
      // Case is ignored and equal texts keep their order of arrival: "Pear" added to "apple",
      // "pear" goes to position 2.
      at = 0;
      while (at < count && list->item(at)->text().compare(text, Qt::CaseInsensitive) <= 0) ++at;
    }
  }
  if (at > count) {
    new_index_ = -1;
    return new_index_;
  }
  setting_ = true;
  if (auto* combo = qobject_cast<QComboBox*>(control_)) {
    // Read before the insert, because Qt makes the first item put into an empty combo box the
    // current one.
    const int current = combo->currentIndex();
    combo->insertItem(at, text);
    // A combo box keeps no selection until one is made.
    if (current < 0 && combo->currentIndex() >= 0) combo->setCurrentIndex(-1);
  } else {
    static_cast<QListWidget*>(control_.data())->insertItem(at, text);
  }
  setting_ = false;
  new_index_ = at;
  // An item without data reads back as 0, so 0 need not be stored.
  if (item_data != 0) SetItemData(at, item_data);
  return new_index_;
}

bool clsControl::RemoveItem(int32_t index) {
  if (control_ == nullptr || index < 0 || index >= ListCount()) return false;
  setting_ = true;
  if (auto* combo = qobject_cast<QComboBox*>(control_)) {
    const bool was_current = combo->currentIndex() == index;
    // Saved before the removal, since Qt puts a neighbouring item's text into the field when the
    // current item goes.
    const QString edit_text = combo->currentText();
    combo->removeItem(index);
    // Removing the chosen item leaves no choice (an edit field keeps its text).
    if (was_current) {
      combo->setCurrentIndex(-1);
      if (combo->isEditable()) combo->setEditText(edit_text);
    }
  } else {
    auto* list = static_cast<QListWidget*>(control_.data());
    const bool was_selected = list->item(index)->isSelected();
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete list->takeItem(index);
    // Qt moves on to a neighbouring row after a removal; a single-selection list is cleared
    // instead. The multi-selection kinds keep their other chosen rows.
    if (was_selected && list->selectionMode() == QAbstractItemView::SingleSelection) {
      list->clearSelection();
      list->setCurrentRow(-1);
    }
  }
  setting_ = false;
  return true;
}

void clsControl::Clear() {
  if (control_ == nullptr) return;
  // Emptying a list with a chosen row changes its selection, which must not come out as a Click.
  setting_ = true;
  if (auto* combo = qobject_cast<QComboBox*>(control_)) {
    combo->clear();
  } else if (auto* list = qobject_cast<QListWidget*>(control_)) {
    list->clear();
  }
  setting_ = false;
}

int32_t clsControl::ListCount() const {
  if (auto* combo = qobject_cast<QComboBox*>(control_)) return combo->count();
  if (auto* list = qobject_cast<QListWidget*>(control_)) return list->count();
  return 0;
}

int32_t clsControl::ListIndex() const {
  if (auto* combo = qobject_cast<QComboBox*>(control_)) return combo->currentIndex();
  if (auto* list = qobject_cast<QListWidget*>(control_)) {
    // The multi-selection kinds report the row with the focus, chosen or not. A single-selection
    // list reports its chosen row, or -1 without one, even if some row is current.
    if (list->selectionMode() != QAbstractItemView::SingleSelection) return list->currentRow();
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    return chosen.isEmpty() ? -1 : list->row(chosen.first());
  }
  // Controls without items answer 0, not the -1 that means no choice.
  return 0;
}

void clsControl::SetListIndex(int32_t index) {
  if (control_ == nullptr) return;
  // An index out of range clears the choice instead of being ignored.
  if (index < 0 || index >= ListCount()) index = -1;
  setting_ = true;
  if (auto* combo = qobject_cast<QComboBox*>(control_)) {
    combo->setCurrentIndex(index);
  } else if (auto* list = qobject_cast<QListWidget*>(control_)) {
    if (index < 0) list->clearSelection();
    list->setCurrentRow(index);
  }
  setting_ = false;
}

int32_t clsControl::ItemData(int32_t index) const {
  if (control_ == nullptr || !(IsComboKind() || IsListKind())) return 0;
  // -1 marks a bad index here, but an item may hold -1 as its own data too.
  if (index < 0 || index >= ListCount()) return -1;
  if (auto* combo = qobject_cast<QComboBox*>(control_)) return combo->itemData(index).toInt();
  // Qt::UserRole is also the default role of the combo box's itemData, so both kinds keep the
  // number in the same place.
  return static_cast<QListWidget*>(control_.data())->item(index)->data(Qt::UserRole).toInt();
}

void clsControl::SetItemData(int32_t index, int32_t value) {
  if (control_ == nullptr || index < 0 || index >= ListCount()) return;
  if (auto* combo = qobject_cast<QComboBox*>(control_)) {
    combo->setItemData(index, value);
  } else if (auto* list = qobject_cast<QListWidget*>(control_)) {
    list->item(index)->setData(Qt::UserRole, value);
  }
}

QString clsControl::List(int32_t index) const {
  if (control_ == nullptr || index < 0 || index >= ListCount()) return {};
  if (auto* combo = qobject_cast<QComboBox*>(control_)) return combo->itemText(index);
  // The cast holds because ListCount is 0 for anything but a combo box or a list, and such a
  // control has already returned above.
  return static_cast<QListWidget*>(control_.data())->item(index)->text();
}

// Replaces the text alone: the item keeps its place, even in a sorted list, and its data.
void clsControl::SetList(int32_t index, const QString& text) {
  if (control_ == nullptr || index < 0 || index >= ListCount()) return;
  setting_ = true;
  if (auto* combo = qobject_cast<QComboBox*>(control_)) {
    combo->setItemText(index, text);
  } else if (auto* list = qobject_cast<QListWidget*>(control_)) {
    list->item(index)->setText(text);
  }
  setting_ = false;
}

}  // namespace tw
