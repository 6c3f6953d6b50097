#include "notes/frmNotesEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "notes/NoteRules.h"
#include "ui/FormRuntime.h"
#include "ui/PictureBox.h"
#include "ui/WindowStyle.h"
#include "ui/clsControl.h"

namespace tw {
namespace {

void EnsureApp() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "notes_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Types the text into the widget key by key, a line feed as the Return key.
void Type(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    const bool enter = ch == QLatin1Char('\n');
    const int key = enter ? static_cast<int>(Qt::Key_Return) : static_cast<int>(ch.toUpper().unicode());
    const QString typed = enter ? QStringLiteral("\r") : QString(ch);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, typed);
    QApplication::sendEvent(widget, &down);
    QApplication::sendEvent(widget, &up);
  }
}

QPlainTextEdit* EditOf(const frmNotesEdit& form) {
  return qobject_cast<QPlainTextEdit*>(form.txtNotes()->hwnd());
}

class frmNotesEditTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
};

TEST_F(frmNotesEditTest, WindowAndItsFourControlsStandWhereTheyBelong) {
  frmNotesEdit form(u"");
  form.Load();
  EXPECT_EQ(form.windowTitle(), " ");
  EXPECT_EQ(form.size(), QSize(TwipsToPixels(5556), TwipsToPixels(2400)));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);

  struct Box {
    PictureBox* box;
    clsControl* control;
    int left, top, width, height;
    int32_t kind;
    const char* caption;
  };
  const Box boxes[] = {
      {form.picText(), form.txtNotes(), 0, 0, 5556, 1896, clsControl::kEdit, ""},
      {form.picNote(), form.lblNote(), 60, 2028, 3600, 240, clsControl::kLabel,
       "撰寫時請勿超過 8 行，每行限制字數為 21 字"},
      {form.picOK(), form.cmdOk(), 3708, 1956, 900, 380, clsControl::kPushButton, "確 定"},
      {form.picCancel(), form.cmdCancel(), 4620, 1956, 900, 380, clsControl::kPushButton, "關 閉"},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.caption);
    EXPECT_EQ(b.box->geometry(), QRect(TwipsToPixels(b.left), TwipsToPixels(b.top), TwipsToPixels(b.width),
                                       TwipsToPixels(b.height)));
    ASSERT_NE(b.control, nullptr);
    EXPECT_EQ(b.control->Kind(), b.kind);
    EXPECT_EQ(b.control->Frame()->geometry(), QRect(QPoint(0, 0), b.box->size()));
    EXPECT_EQ(b.control->text(), QString::fromUtf8(b.caption));
  }
  EXPECT_TRUE(form.txtNotes()->Multilin());
  EXPECT_EQ(WindowStyleBits(form.txtNotes()->Frame(), GWL_EXSTYLE), WS_EX_CLIENTEDGE);
  EXPECT_NE(EditOf(form), nullptr);
}

TEST_F(frmNotesEditTest, StoredBreaksShowAsLinesAndComeBackStored) {
  struct Case {
    std::u16string source;
    QString shown;
    int lines;
  };
  const Case cases[] = {
      {u"買牛奶\\r\\n繳電費\\r\\n回電話", "買牛奶\r\n繳電費\r\n回電話", 3},
      {u"one line", "one line", 1},
      // Typed by the user as four characters, it is a line break from now on.
      {u"a\\r\\n\\r\\nb\\rc\\n", "a\r\n\r\nb\\rc\\n", 3},
      {u"1\\r\\n2\\r\\n3\\r\\n4\\r\\n5\\r\\n6\\r\\n7\\r\\n8\\r\\n9", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9", 9},
      {u"這一行遠遠超過了二十一個字的建議長度，但照樣收下不會被截斷或拒絕", "", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(QString::fromStdU16String(k.source).toStdString());
    frmNotesEdit form(k.source);
    form.Load();
    const QString expected = k.shown.isEmpty() ? QString::fromStdU16String(k.source) : k.shown;
    EXPECT_EQ(form.txtNotes()->text(), expected);
    EXPECT_EQ(EditOf(form)->document()->blockCount(), k.lines);
    form.cmdOk_Click();
    EXPECT_FALSE(form.IsLoaded());
    const std::u16string stored = EncodeNoteText(DecodeNoteText(k.source));
    EXPECT_EQ(form.Result(), std::optional<std::u16string>(stored));
  }
}

TEST_F(frmNotesEditTest, ThreeTypedLinesBecomeOneLineWithTwoStoredBreaks) {
  frmNotesEdit form(u"");
  form.Load();
  Type(EditOf(form), QString::fromUtf8("buy milk\npay 電費\ncall mum"));
  form.cmdOk_Click();
  ASSERT_TRUE(form.Result().has_value());
  EXPECT_EQ(*form.Result(), u"buy milk\\r\\npay 電費\\r\\ncall mum");

  // Opened again on that text, the editor shows the three lines.
  frmNotesEdit again(*form.Result());
  again.Load();
  EXPECT_EQ(EditOf(again)->document()->blockCount(), 3);
  EXPECT_EQ(EditOf(again)->toPlainText(), QString::fromUtf8("buy milk\npay 電費\ncall mum"));
}

// A long run with no place to break (a held key, a pasted string) wraps at the last character
// that fits, without the look-ahead for a word boundary that word wrapping makes on every
// line: with it each keystroke cost the square of the run's length, and 10,000 typed letters
// kept the program busy long after the typing ended. The lines still fill the field's width
// and show the whole text.
TEST_F(frmNotesEditTest, LongRunWrapsWithoutLookingAheadAndStaysWhole) {
  const QString run = QString(10000, QLatin1Char('a'));
  frmNotesEdit form(run.toStdU16String());
  form.Load();
  form.show();
  QPlainTextEdit* edit = EditOf(form);
  EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAnywhere);
  EXPECT_EQ(edit->document()->defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);

  edit->moveCursor(QTextCursor::End);
  Type(edit, "b");
  EXPECT_EQ(form.txtNotes()->text(), run + "b");
  const QTextLayout* layout = edit->document()->firstBlock().layout();
  ASSERT_GT(layout->lineCount(), 50);
  // The width inside the field's margins.
  const qreal width = edit->viewport()->width() - 2 * edit->document()->documentMargin();
  const int letter = edit->fontMetrics().horizontalAdvance('a');
  int shown = 0;
  for (int i = 0; i < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    EXPECT_LE(line.naturalTextWidth(), width) << i;
    if (i + 1 < layout->lineCount()) {
      EXPECT_GT(line.naturalTextWidth(), width - 2 * letter) << i;
    }
    shown += line.textLength();
  }
  EXPECT_EQ(shown, run.size() + 1);
}

TEST_F(frmNotesEditTest, EmptyTextOrCloseLeavesTheSourceAlone) {
  frmNotesEdit emptied(u"earlier\\r\\nnote");
  emptied.Load();
  emptied.txtNotes()->SetText("");
  emptied.cmdOk_Click();
  EXPECT_FALSE(emptied.Result().has_value());
  EXPECT_FALSE(emptied.IsLoaded());

  frmNotesEdit closed(u"earlier");
  closed.Load();
  Type(EditOf(closed), "changed");
  closed.cmdCancel_Click();
  EXPECT_FALSE(closed.Result().has_value());
  EXPECT_FALSE(closed.IsLoaded());
  EXPECT_EQ(closed.txtNotes(), nullptr);  // released with the window
}

TEST_F(frmNotesEditTest, MinimisedItComesStraightBack) {
  frmNotesEdit form(u"note");
  form.Load();
  form.show();
  form.SetWindowState(Form::kMinimized);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.WindowState(), Form::kNormal);
  form.Unload();
}

// Runs the step once the modal editor is up, then closes it by the button the step names.
void WhenEditorOpens(std::function<QPushButton*(frmNotesEdit&)> step, bool* seen) {
  QTimer::singleShot(0, [step, seen] {
    for (Form* f : Form::Forms()) {
      auto* editor = qobject_cast<frmNotesEdit*>(f);
      if (editor == nullptr || !editor->isVisible()) continue;
      *seen = editor->windowModality() == Qt::ApplicationModal;
      step(*editor)->click();
    }
  });
}

TEST_F(frmNotesEditTest, EditNoteRunsModallyOverItsOwnerAndGivesTheStoredText) {
  QWidget owner;
  owner.setGeometry(100, 100, 600, 400);
  owner.show();
  bool modal = false;
  QPoint centre;
  WhenEditorOpens(
      [&](frmNotesEdit& editor) {
        centre = editor.frameGeometry().center();
        Type(EditOf(editor), "one\ntwo\nthree");
        return static_cast<QPushButton*>(editor.cmdOk()->hwnd());
      },
      &modal);
  const std::optional<std::u16string> written = frmNotesEdit::EditNote(&owner, u"old");
  EXPECT_TRUE(modal);
  EXPECT_EQ(written, std::optional<std::u16string>(u"oldone\\r\\ntwo\\r\\nthree"));
  EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 4);
  EXPECT_TRUE(Form::Forms().isEmpty());

  WhenEditorOpens(
      [](frmNotesEdit& editor) {
        Type(EditOf(editor), "lost");
        return static_cast<QPushButton*>(editor.cmdCancel()->hwnd());
      },
      &modal);
  EXPECT_EQ(frmNotesEdit::EditNote(&owner, u"old"), std::nullopt);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tw
