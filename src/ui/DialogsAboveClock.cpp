#include "ui/DialogsAboveClock.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace tw {

namespace {

class DialogFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The show event comes once the native window exists and before it is mapped, so the
    // window manager sees it on top from the start.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow() && (qobject_cast<QDialog*>(widget) != nullptr || widget->isModal()) &&
          !widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        if (QWindow* window = widget->windowHandle()) {
          window->setFlags(window->flags() | Qt::WindowStaysOnTopHint);
        }
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void KeepDialogsAboveClock() {
  static DialogFilter* filter = nullptr;
  if (filter != nullptr || qApp == nullptr) return;
  filter = new DialogFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace tw
