// Typing a long note: the cost of one keystroke at the end of a note of 2,500, 5,000 and
// 10,000 characters, with the repaint that follows it, in the note editor's text field and in
// the job editor's source field. Two kinds of note: words of Chinese and Latin text, and one
// long run of letters with no place to break a line (what a held key or a pasted string
// gives). Runs on the offscreen platform unless another is set.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/Jobs.h"
#include "editor/FrmSet.h"
#include "notes/frmNotesEdit.h"
#include "ui/Fonts.h"
#include "ui/clsControl.h"

namespace {

// A note of that many characters made of the piece repeated.
QString Note(const char* piece, int64_t length) {
  const QString p = QString::fromUtf8(piece);
  QString text;
  while (text.size() < length) text += p;
  text.truncate(static_cast<qsizetype>(length));
  return text;
}

const char kWords[] = "記得帶傘 and call mum, 明天早上八點開會。";
const char kOneRun[] = "abcdefghij";

void SendKey(QWidget* widget, int key, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &down);
  QApplication::sendEvent(widget, &up);
  QApplication::processEvents();  // the repaint
}

// Types one letter at the end and takes it back, so that the text keeps its length: two
// keystrokes a round. "keystroke" is the time of one.
void TypeAtTheEnd(benchmark::State& state, QWidget* edit) {
  edit->setFocus();
  QApplication::processEvents();
  for (auto _ : state) {
    SendKey(edit, Qt::Key_X, QStringLiteral("x"));
    SendKey(edit, Qt::Key_Backspace, QString());
  }
  state.counters["keystroke"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NoteEditor(benchmark::State& state, const char* piece) {
  tw::frmNotesEdit form(Note(piece, state.range(0)).toStdU16String());
  form.Load();
  form.show();
  auto* edit = qobject_cast<QPlainTextEdit*>(form.txtNotes()->hwnd());
  edit->moveCursor(QTextCursor::End);
  TypeAtTheEnd(state, edit);
  form.Unload();
}
BENCHMARK_CAPTURE(BM_NoteEditor, words, kWords)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NoteEditor, one_run, kOneRun)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The source field of a note job in the job editor, typed into directly.
void BM_JobEditorSource(benchmark::State& state, const char* piece) {
  tw::JobListPath.clear();  // no table file
  tw::FrmSet form;
  form.Open(-1);
  form.show();
  static_cast<QAbstractButton*>(form.HostedControl("cmdNew")->hwnd())->click();
  form.HostedControl("cboMediaType")->SetListIndex(tw::kMediaNote);
  auto* edit = qobject_cast<QLineEdit*>(form.HostedControl("txtSrc")->hwnd());
  edit->setText(Note(piece, state.range(0)));
  edit->end(false);
  TypeAtTheEnd(state, edit);
  form.Unload();
}
BENCHMARK_CAPTURE(BM_JobEditorSource, words, kWords)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JobEditorSource, one_run, kOneRun)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tw::RegisterFontSubstitutes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
