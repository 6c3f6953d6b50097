/*
 * Takes a form from load to unload: Show loads it first, and both Unload and the close box go
 * through the same unload handler. A static list holds the loaded forms; a form enters it before
 * its load handler runs and leaves it once the unload is accepted or the form is destroyed. A
 * modal Show waits in a local event loop that a hide or the destructor stops. The load and unload
 * handlers may delete the form, so a QPointer is checked after them before members are touched.
 */
#include "Form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "ui/AccessibleText.h"
#include "ui/FormRuntime.h"

namespace tw {

namespace {
std::vector<Form*>& LoadedForms() {
  static std::vector<Form*> forms;
  return forms;
}

void Forget(Form* form) {
  auto& forms = LoadedForms();
  forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}
}  // namespace

// A screen reader finds each form as a window, named by its title.
Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) { SetAccessibleRole(this, QAccessible::Window); }

Form::~Form() {
  Forget(this);
  if (modal_loop_ != nullptr) modal_loop_->quit();
}

QList<Form*> Form::Forms() {
  const auto& forms = LoadedForms();
  return QList<Form*>(forms.begin(), forms.end());
}

void Form::Load() {
  if (loaded_) return;
  // Set before the handler runs, so a Load or Show from inside Form_Load does not run it again.
  loaded_ = true;
  LoadedForms().push_back(this);
  Form_Load();
}

void Form::Show(ShowMode mode, QWidget* owner) {
  QPointer<Form> self(this);
  Load();
  if (self.isNull() || !loaded_) return;  // the load handler unloaded it
  if (owner != nullptr) {
    QWidget* top = owner->window();
    owner_ = top;
    // winId creates the native windows; without them windowHandle could be null and the owner link
    // would be lost.
    winId();
    top->winId();
    if (windowHandle() != nullptr) windowHandle()->setTransientParent(top->windowHandle());
  }
  if (mode == kModal) {
    // Qt applies a changed modality only at the next show, so a visible form is hidden first.
    if (isVisible()) hide();
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modal_loop_ = &loop;
    // If a handler hid the form during show, the loop would wait for a hide that has already
    // happened.
    if (isVisible()) loop.exec(QEventLoop::DialogExec);
    if (self.isNull()) return;
    modal_loop_ = nullptr;
    setWindowModality(Qt::NonModal);
    return;
  }
  show();
}

void Form::Hide() { hide(); }

bool Form::Unload() {
  if (!loaded_) return true;
  // An Unload from inside the unload handler is turned down while the outer one decides.
  if (unloading_) return false;
  unloading_ = true;
  bool cancel = false;
  QPointer<Form> self(this);
  Form_Unload(cancel);
  if (self.isNull()) return true;
  unloading_ = false;
  if (cancel) return false;
  // Flag and list change before the hide and the signal, so code run by either already finds the
  // form unloaded.
  loaded_ = false;
  Forget(this);
  hide();
  emit Unloaded();
  // Inside a close event Qt itself deletes a WA_DeleteOnClose form once the event is accepted.
  if (!in_close_event_ && testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
  return true;
}

void Form::closeEvent(QCloseEvent* event) {
  if (!loaded_) {
    event->accept();
    return;
  }
  in_close_event_ = true;
  QPointer<Form> self(this);
  const bool unloaded = Unload();
  if (self.isNull()) return;
  in_close_event_ = false;
  event->setAccepted(unloaded);
}

void Form::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A minimised window reports a spontaneous hide; only a real hide ends a modal show.
  if (!event->spontaneous() && modal_loop_ != nullptr) modal_loop_->quit();
}

Form::State Form::WindowState() const {
  const Qt::WindowStates s = windowState();
  if (s & Qt::WindowMinimized) return kMinimized;
  if (s & Qt::WindowMaximized) return kMaximized;
  return kNormal;
}

void Form::SetWindowState(State state) {
  Qt::WindowStates s = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == kMinimized) s |= Qt::WindowMinimized;
  if (state == kMaximized) s |= Qt::WindowMaximized;
  setWindowState(s);
}

QSize Form::FrameExtra() const {
  const QSize extra = frameGeometry().size() - geometry().size();
  if (!isVisible() || extra.width() < 0 || extra.height() < 0) return QSize(0, 0);
  return extra;
}

double Form::LeftTwips() const { return PixelsToTwips(frameGeometry().x()); }
double Form::TopTwips() const { return PixelsToTwips(frameGeometry().y()); }
double Form::WidthTwips() const { return PixelsToTwips(size().width() + FrameExtra().width()); }
double Form::HeightTwips() const { return PixelsToTwips(size().height() + FrameExtra().height()); }

void Form::MoveTwips(double left, double top, double width, double height) {
  move(TwipsToPixels(left), TwipsToPixels(top));
  const QSize extra = FrameExtra();
  // The width given is the outer one: at 96 dpi 3000 twips are 200 pixels, so with a frame adding
  // 8 the inside becomes 192.
  const int w = width < 0 ? size().width() : std::max(0, TwipsToPixels(width) - extra.width());
  const int h = height < 0 ? size().height() : std::max(0, TwipsToPixels(height) - extra.height());
  if (w != size().width() || h != size().height()) resize(w, h);
}

}  // namespace tw
