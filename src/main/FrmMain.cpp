#include "FrmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSystemTrayIcon>

#include "core/Settings.h"
#include "platform/Platform.h"
#include "ui/FormRuntime.h"

namespace tw {

namespace {
constexpr double kOuterWidthTwips = 5000;
constexpr double kOuterHeightTwips = 5320;
}  // namespace

FrmMain::FrmMain(SingleInstanceLock* instance_lock) : instance_lock_(instance_lock) {
  setObjectName(QStringLiteral("FrmMain"));
}

FrmMain::~FrmMain() = default;

void FrmMain::Load() {
  setWindowTitle(App::Title());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);
  KeepOuterSize();
}

void FrmMain::RequestExit() {
  if (shut_down_) return;
  ExitRequested = true;
  close();
  // A hidden window gets no close event of its own; make sure the shutdown runs.
  if (!shut_down_) Shutdown();
}

void FrmMain::FormMin() {
  // The tray icon arrives with its own window code; until one shows, minimising keeps the
  // program reachable from the task bar.
  showMinimized();
}

void FrmMain::closeEvent(QCloseEvent* event) {
  if (!ExitRequested) {
    FormMin();
    event->ignore();
    return;
  }
  Shutdown();
  event->accept();
}

void FrmMain::Shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  // Playback and the job table are stopped and written here as they arrive.
  WriteIniValue(u"Setting", u"FilesPath", FilesPath, IniPath);
  if (instance_lock_ != nullptr) instance_lock_->Release();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != this) w->close();
  }
  QCoreApplication::quit();
}

void FrmMain::KeepOuterSize() {
  const QSize outer(TwipsToPixels(kOuterWidthTwips), TwipsToPixels(kOuterHeightTwips));
  QSize frame = frameGeometry().size() - geometry().size();
  if (!isVisible() || frame.width() < 0 || frame.height() < 0) frame = QSize(0, 0);
  const QSize client = outer - frame;
  if (size() != client || minimumSize() != client || maximumSize() != client) setFixedSize(client);
}

void FrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  KeepOuterSize();
}

void FrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  KeepOuterSize();
}

void FrmMain::moveEvent(QMoveEvent* event) {
  // The frame's size is known only once the window manager has framed the window.
  QWidget::moveEvent(event);
  KeepOuterSize();
}

}  // namespace tw
