// The main window from the keyboard: its shortcuts, the order Tab goes round in, removing a job.
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>
#include <QToolButton>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "core/Jobs.h"
#include "core/RepeatText.h"
#include "main/FrmMain.h"
#include "ui/AccessibleText.h"
#include "ui/FormRuntime.h"

namespace tw {

namespace {

// Shown or enabled again (after the editor, from the tray), the window has the keys on its
// list; made active with the keys nowhere, the same.
class FocusListWhenShown : public QObject {
 public:
  FocusListWhenShown(QWidget* window, clsLictView& list) : QObject(window), list_(list) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent()) return false;
    auto* window = static_cast<QWidget*>(parent());
    if (event->type() == QEvent::Show) list_.SetFocus();
    if (event->type() == QEvent::EnabledChange && window->isEnabled() && window->isVisible()) list_.SetFocus();
    if (event->type() == QEvent::WindowActivate && QApplication::focusWidget() == nullptr) list_.SetFocus();
    return false;
  }

 private:
  clsLictView& list_;
};

}  // namespace

void FrmMain::SetUpAccessibility() {
  // Each row as it reads: its name, its next run, its repeat and whether it is on.
  ListView_.AccessibleText = [](int row) {
    if (row < 0 || row >= static_cast<int>(Jobs.size())) return QString();
    const ScheduleJob& job = Jobs[static_cast<size_t>(row)];
    return QCoreApplication::translate("tw::FrmMain", "%1，下次執行 %2，%3，%4")
        .arg(QString::fromStdU16String(job.Name), QString::fromStdU16String(NextRunText(job)),
             QString::fromStdU16String(RepeatText(job.TimeType, job.Interval)),
             job.Enabled ? QCoreApplication::translate("tw::FrmMain", "已啟動") : QCoreApplication::translate("tw::FrmMain", "已關閉"));
  };
  // A window to a screen reader, named by its title, as the other forms are.
  SetAccessibleRole(this, QAccessible::Window);
  ListView_.AccessibleOn = [](int row) {
    return row >= 0 && row < static_cast<int>(Jobs.size()) && Jobs[static_cast<size_t>(row)].Enabled;
  };
  ListView_.hwnd()->setAccessibleName(QCoreApplication::translate("tw::FrmMain", "排程任務"));
  picSliderH->setAccessibleName(QCoreApplication::translate("tw::FrmMain", "播放進度"));
  picSliderVolH->setAccessibleName(QCoreApplication::translate("tw::FrmMain", "音量"));
  // The status line reads as what it shows (each tick sets it); what it is, as its description.
  SetAccessibleRole(picStatusBar, QAccessible::StatusBar);
  picStatusBar->setAccessibleDescription(QCoreApplication::translate("tw::FrmMain", "狀態列"));
}

void FrmMain::SetUpKeys() {
  // Tab goes from the list through each toolbar button to the two sliders and round again (the
  // position slider while it is on, that is while something plays).
  QWidget* previous = ListView_.hwnd();
  for (int command = 1; command <= ToolBar_.ButtonCount(); ++command) {
    QWidget* button = ToolBar_.Button(command);
    if (button == nullptr) continue;
    setTabOrder(previous, button);
    previous = button;
  }
  for (QWidget* slider : {static_cast<QWidget*>(picSliderH), static_cast<QWidget*>(picSliderVolH)}) {
    setTabOrder(previous, slider);
    previous = slider;
  }
  // The keys start on the list, whatever took the focus last.
  ListView_.SetFocus();
  new FocusListWhenShown(this, ListView_);

  auto on = [this](const QKeySequence& keys, auto action) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::Key_Insert)}) {
    on(keys, [this] { OpenNewJob(); });
  }
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    on(keys, [this] {
      // A focused button takes Return as its own click.
      if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) button->click();
      else RunSelectedJob();
    });
  }
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_E)}) {
    on(keys, [this] { OpenJobEditor(ListView_.SelCount() > 0 ? ListView_.NextSelected(-1) : -1); });
  }
  on(QKeySequence(Qt::Key_Delete), [this] { RemoveSelectedJob(); });
  on(QKeySequence(Qt::Key_Space), [this] { PlayOrStop(); });
  // As the tray menu's exit: once the key's own handling is behind us.
  on(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { QTimer::singleShot(0, this, &FrmMain::RequestExit); });
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
    on(keys, [this] { ContextMenu(KeyMenuPoint()); });
  }
  on(QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
    QWidget* button = ToolBar_.Button(kOptionsButton);
    OptionsMenu(button != nullptr ? button->mapToGlobal(QPoint(0, button->height())) : KeyMenuPoint());
  });
  on(QKeySequence(Qt::Key_Escape), [this] {
    if (isVisible() && !isMinimized()) FormMin();
  });
}

QPoint FrmMain::KeyMenuPoint() const {
  QTreeView* view = ListView_.hwnd();
  if (view == nullptr) return mapToGlobal(QPoint(0, 0));
  const int row = ListView_.SelCount() > 0 ? ListView_.NextSelected(-1) : -1;
  const QRect rect = ListView_.GetItemRect(row);
  QPoint at = rect.isEmpty() ? QPoint(16, 16) : rect.topLeft() + QPoint(38, 20);
  at.setY(std::clamp(at.y(), 0, std::max(0, view->viewport()->height() - 1)));
  return view->viewport()->mapToGlobal(at);
}

void FrmMain::PlayOrStop() {
  // A focused button takes Space as its own click, as everywhere on the desktop.
  if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
    button->click();
    return;
  }
  ToolBar_ButtonClick(ToolBar_.Visible(Playback::kStopButton) ? Playback::kStopButton : Playback::kPlayButton);
}

void FrmMain::OpenNewJob() {
  open_new_ = true;
  OpenJobEditor(-1);
  open_new_ = false;
}

void FrmMain::RemoveSelectedJob() {
  if (editing_ || scheduler_->JobsBusy()) return;
  const int r = ListView_.SelCount() > 0 ? ListView_.NextSelected(-1) : -1;
  if (r < 0 || r >= static_cast<int>(Jobs.size())) return;
  // The editor's question, owned by this window, Yes the default.
  QMessageBox box(QMessageBox::NoIcon, App::Title(), QString::fromStdU16String(RemoveJobQuestion(Jobs[r].Name)),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::Yes);
  if (box.exec() != QMessageBox::Yes) return;
  // The table may have moved on while the question was open: the same job only.
  if (r >= static_cast<int>(Jobs.size())) return;
  MarkJobRemoved(Jobs[r]);
  scheduler_->SaveTable();  // a failure is told, and retried by the next pass
  DropRemovedJobs(Jobs);
  FillJobList();
  if (ListView_.ListCount() > 0) ListView_.SelectOnly(std::min(r, ListView_.ListCount() - 1));
  else EnableJobTimer(false);
  scheduler_->ArmDueTimer();
}

}  // namespace tw
