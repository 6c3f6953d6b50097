/*
 * Minimises a visible window directly; for a hidden one it first hangs an event filter on the
 * native window, then shows it minimised, and the filter repeats the request at the first real
 * expose and removes itself.
 */
#include "ui/ShowMinimised.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace tw {

namespace {

// Minimises the window at its first expose, then goes.
class MinimiseWhenExposed : public QObject {
 public:
  // Being a child of the window handle, the filter goes with it if no expose ever comes.
  explicit MinimiseWhenExposed(QWidget* window) : QObject(window->windowHandle()), window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && watched == parent()) {
      auto* handle = static_cast<QWindow*>(watched);
      if (handle->isExposed()) {
        if (window_ != nullptr) window_->showMinimized();
        // Deferred, because the filter is still running its own event handler.
        deleteLater();
      }
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
};

}  // namespace

void ShowMinimised(QWidget* window) {
  if (window->isVisible()) {
    window->showMinimized();
    return;
  }
  window->winId();  // makes the window handle
  if (QWindow* handle = window->windowHandle()) handle->installEventFilter(new MinimiseWhenExposed(window));
  window->showMinimized();
}

}  // namespace tw
