#include "frmNotesEdit.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <utility>

#include "notes/NoteRules.h"
#include "ui/DialogKeys.h"
#include "ui/FormRuntime.h"
#include "ui/HostBox.h"
#include "ui/NoMinimise.h"
#include "ui/PictureBox.h"
#include "ui/clsControl.h"

namespace tw {

frmNotesEdit::frmNotesEdit(std::u16string source, QWidget* parent)
    : Form(parent), source_(std::move(source)) {
  // A title bar with no text and no buttons, a fixed frame, no task bar entry.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral(" "));
  setFixedSize(TwipsToPixels(5556), TwipsToPixels(2400));
  pic_text_ = HostBox(this, 0, 0, 5556, 1896);
  pic_note_ = HostBox(this, 60, 2028, 3600, 240);
  pic_ok_ = HostBox(this, 3708, 1956, 900, 380);
  pic_cancel_ = HostBox(this, 4620, 1956, 900, 380);
}

frmNotesEdit::~frmNotesEdit() = default;

void frmNotesEdit::Form_Load() {
  SetButtonFaceBack(this);

  lbl_note_ = HostedControl(pic_note_, clsControl::kLabel, tr("撰寫時請勿超過 8 行，每行限制字數為 21 字"));
  cmd_cancel_ = HostedControl(pic_cancel_, clsControl::kPushButton, tr("關 閉"));
  cmd_ok_ = HostedControl(pic_ok_, clsControl::kPushButton, tr("確 定"));
  txt_notes_ = HostedEdit(pic_text_, true);
  // The label names the note for a screen reader; Escape is "關 閉" (Return writes a new line).
  SetBuddy(lbl_note_->hwnd(), txt_notes_->hwnd());
  new DialogKeys(this, nullptr, [this] { return qobject_cast<QAbstractButton*>(cmd_cancel_->hwnd()); });
  // Lines wrap at the last character that fits. Wrapping at word boundaries looks ahead for
  // the next one on every line, so a long run with none (a held key, a pasted string) cost
  // each keystroke the square of its length: typing 10,000 such characters froze the program
  // for a minute. The pop-up shows the lines as they were typed either way.
  if (auto* edit = qobject_cast<QPlainTextEdit*>(txt_notes_->hwnd())) edit->setWordWrapMode(QTextOption::WrapAnywhere);
  txt_notes_->SetText(QString::fromStdU16String(DecodeNoteText(source_)));

  connect(cmd_ok_.get(), &clsControl::Click, this, &frmNotesEdit::cmdOk_Click);
  connect(cmd_cancel_.get(), &clsControl::Click, this, &frmNotesEdit::cmdCancel_Click);
}

void frmNotesEdit::cmdOk_Click() {
  if (txt_notes_ != nullptr) {
    const std::u16string text = txt_notes_->text().toStdU16String();
    if (!text.empty()) result_ = EncodeNoteText(text);
  }
  cmdCancel_Click();
}

void frmNotesEdit::cmdCancel_Click() { Unload(); }

void frmNotesEdit::Form_Unload(bool& cancel) {
  static_cast<void>(cancel);
  txt_notes_.reset();
  lbl_note_.reset();
  cmd_ok_.reset();
  cmd_cancel_.reset();
}

void frmNotesEdit::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  // The caret waits at the end of the note.
  if (txt_notes_ == nullptr || txt_notes_->hwnd() == nullptr) return;
  txt_notes_->hwnd()->setFocus();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(txt_notes_->hwnd())) edit->moveCursor(QTextCursor::End);
}

// A window manager may offer to minimise the window even so; with no task bar entry and the
// job editor waiting on it, it could not be found again, so it comes straight back.
void frmNotesEdit::changeEvent(QEvent* event) {
  Form::changeEvent(event);
  UndoMinimise(this, event);
}

std::optional<std::u16string> frmNotesEdit::EditNote(QWidget* owner, const std::u16string& source) {
  frmNotesEdit editor(source);
  editor.Load();
  // Centred on the window that opens it, else on the screen.
  QRect over;
  if (owner != nullptr) over = owner->window()->frameGeometry();
  if (over.isEmpty() && QGuiApplication::primaryScreen() != nullptr) {
    over = QGuiApplication::primaryScreen()->geometry();
  }
  if (!over.isEmpty()) editor.move(over.center() - QPoint(editor.width() / 2, editor.height() / 2));
  editor.Show(kModal, owner);
  return editor.Result();
}

}  // namespace tw
