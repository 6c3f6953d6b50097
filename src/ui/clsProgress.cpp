/*
 * Turns a PictureBox into a slider by keeping a value between 0 and a maximum, painting it on the
 * host's surface and changing it on user input. Input arrives by two routes: the host's signals,
 * connected in TargetPictureBox, and the events that Create hooks, which reach WndProc. Both
 * routes change the value through SetValue, which clamps, repaints and raises PositionSet before
 * the caller adds PositionSetByMouse. The geometry is worked out from the host's present size at
 * each paint, so nothing has to be updated on a resize. TargetPictureBox must come before Create,
 * which does nothing without a host.
 */
#include "clsProgress.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCursor>
#include <QPointer>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/Number.h"
#include "ui/ModTheme.h"

namespace tw {

namespace {

// The host messages the slider hooks.
constexpr QEvent::Type kHookedMessages[] = {QEvent::Wheel,    QEvent::Leave,   QEvent::MouseMove,
                                            QEvent::FocusOut, QEvent::FocusIn, QEvent::KeyPress};

// A slider as a screen reader sees it: its host's name, the role of a slider, and its value in
// per cent of Max.
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  SliderAccessible(QWidget* host, const clsProgress* slider)
      : QAccessibleWidget(host, QAccessible::Slider), slider_(slider) {}
  // The result is a bare void pointer, so it must be cast to the value interface first: with two
  // base classes, that part of the object has its own address.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QStringLiteral("%1 %").arg(Percent(), 0, 'f', 0);
    return QAccessibleWidget::text(t);
  }
  QVariant currentValue() const override { return Percent(); }
  void setCurrentValue(const QVariant& value) override {
    // Turns per cent back into value units: 40 with a Max of 50 sets 20.
    if (slider_ != nullptr) const_cast<clsProgress*>(slider_.data())->SetValue(value.toDouble() * slider_->Max() / 100);
  }
  QVariant maximumValue() const override { return 100.0; }
  QVariant minimumValue() const override { return 0.0; }
  QVariant minimumStepSize() const override { return 1.0; }

 private:
  double Percent() const { return slider_ == nullptr ? 0 : slider_->Value() * 100 / slider_->Max(); }
  // A screen reader may hold the interface longer than the slider lives; this then reads null,
  // Percent gives 0 and setting a value does nothing.
  QPointer<const clsProgress> slider_;
};

// Links a host to its slider: Create stores the slider under this name and SliderFactory looks it
// up.
constexpr char kSliderProperty[] = "tw_slider";

QAccessibleInterface* SliderFactory(const QString& /*class_name*/, QObject* object) {
  auto* host = qobject_cast<QWidget*>(object);
  if (host == nullptr) return nullptr;
  auto* slider = host->property(kSliderProperty).value<QObject*>();
  if (slider == nullptr) return nullptr;
  // The cast is unchecked, so nothing but a clsProgress may be stored under the property.
  return new SliderAccessible(host, static_cast<const clsProgress*>(slider));
}

}  // namespace

double clsProgress::KeyStep(int key) const {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Down:
      return -kKeyStep;
    case Qt::Key_Right:
    case Qt::Key_Up:
      return kKeyStep;
    case Qt::Key_PageDown:
      return -kPageStep;
    case Qt::Key_PageUp:
      return kPageStep;
    case Qt::Key_Home:
      // A full range down or up lands on the end once SetValue clamps it: 30 - 100 = -70 becomes
      // 0.
      return -max_;
    case Qt::Key_End:
      return max_;
    default:
      return 0;
  }
}

clsProgress::clsProgress(QObject* parent) : QObject(parent) {}

clsProgress::~clsProgress() { Detach(); }

void clsProgress::Detach() {
  if (host_.isNull()) return;
  disconnect(host_, nullptr, this, nullptr);
  // Hooks exist only after a successful Create; the signal connections above are made without it.
  if (created_) {
    for (QEvent::Type message : kHookedMessages) engine_.DeleteMessage(host_, message, kMsgBefore);
    engine_.UnSubclass(host_);
  }
  created_ = false;
  host_ = nullptr;
}

void clsProgress::TargetPictureBox(PictureBox* host) {
  // Setting the same host again must not connect its signals twice or break off a drag.
  if (host == host_) return;
  Detach();
  mouse_driving_ = false;
  tracking_ = false;
  host_ = host;
  if (host == nullptr) return;
  connect(host, &PictureBox::MouseDown, this, &clsProgress::Host_MouseDown);
  connect(host, &PictureBox::MouseMove, this, &clsProgress::Host_MouseMove);
  connect(host, &PictureBox::MouseUp, this, &clsProgress::Host_MouseUp);
  connect(host, &PictureBox::Resize, this, &clsProgress::Host_Resize);
}

void clsProgress::Create() {
  if (host_.isNull()) return;
  // A repeated Create skips the hooking but still renews the property and the focus policy and
  // repaints.
  if (!created_ && engine_.Subclass(host_, this, 0, true)) {
    created_ = true;
    for (QEvent::Type message : kHookedMessages) engine_.AddMessage(host_, message, kMsgBefore);
  }
  // A screen reader finds a slider with its value here.
  static const bool factory = [] {
    // The static initialiser runs once per process, so all sliders share one factory.
    QAccessible::installFactory(SliderFactory);
    return true;
  }();
  static_cast<void>(factory);
  host_->setProperty(kSliderProperty, QVariant::fromValue<QObject*>(this));
  // A click gives the host the focus, so that losing it (another window, a dialog) ends a drag;
  // Tab reaches it too, for the keys.
  if (host_->focusPolicy() == Qt::NoFocus || host_->focusPolicy() == Qt::ClickFocus) {
    host_->setFocusPolicy(Qt::StrongFocus);
  }
  PaintMe();
}

// ---------------------------------------------------------------------------------------------
// Geometry and painting

QRect clsProgress::TrackRect() const {
  if (host_.isNull()) return {};
  const int w = host_->ScaleWidth();
  const int h = host_->ScaleHeight();
  const int d = progress_height_delta_;
  // A 200 x 20 host with d = 5 gives a track at (0, 0) of 195 x 15. With d = 9 it starts at y = 4
  // and is 11 high, so it ends at 15 again: the strip below stays 5 pixels high.
  return {QPoint(0, d - 5), QSize(w - 5, h - d)};
}

QRect clsProgress::FillRect() const {
  const QRect track = TrackRect();
  if (track.isNull()) return {};
  const double right = RoundHalfEven(track.width() * value_ / max_);
  // A host narrower than 5 pixels has a negative track width and gets an empty fill, as does a
  // result that is not finite. Otherwise a 195 pixel track at 25 of 100 gives 48.75, so 49.
  const int p = std::isfinite(right) && right > 0 ? static_cast<int>(std::min<double>(right, track.width())) : 0;
  return {track.topLeft(), QSize(p, track.height())};
}

void clsProgress::Draw(bool grey_when_disabled) {
  host_->Cls();
  QImage& dc = host_->hDC();
  const uint32_t back = host_->BackColor();
  const QRect track = TrackRect();
  if (Enabled()) {
    DrawFrameRect(dc, track.x(), track.y(), track.width(), track.height(), MixColor(kTrackColour, back, kTrackMix));
    const QRect fill = FillRect();
    DrawFrameRect(dc, fill.x(), fill.y(), fill.width(), fill.height(), kFillColour);
  } else {
    // Only PaintDef asks for grey; PaintMe keeps the normal track colour and merely leaves out the
    // fill.
    const uint32_t colour = grey_when_disabled ? kGreyColour : kTrackColour;
    DrawFrameRect(dc, track.x(), track.y(), track.width(), track.height(), MixColor(colour, back, kTrackMix));
  }
  DrawFocusLine();
}

// The keyboard focus: a dotted line in the free strip below the track, nothing without it.
void clsProgress::DrawFocusLine() {
  QImage& dc = host_->hDC();
  const QRect track = TrackRect();
  // Wiping the line first lets focus changes call this without a full repaint. QRect::bottom() is
  // the last row inside, so a track in rows 0 to 14 has its mark in row 16.
  AlphaFill(dc, track.x(), track.bottom() + 2, track.width(), 1, host_->BackColor());
  if (host_->hasFocus()) DrawFocusMark(dc, track.x(), track.bottom() + 2, track.width(), 1, kFocusColour);
}

void clsProgress::PaintMe() {
  if (host_.isNull()) return;
  Draw(false);
  // Raised between drawing and Refresh, so that what the owner adds to the surface is shown in the
  // same update.
  emit PostRender(Enabled());
  Refresh();
}

void clsProgress::PaintDef() {
  if (host_.isNull()) return;
  Draw(true);
  Refresh();
}

void clsProgress::Refresh() {
  if (!host_.isNull()) host_->Refresh();
}

// ---------------------------------------------------------------------------------------------
// Value, range and host properties

double clsProgress::Clamped(double value) const {
  // NaN fails every comparison, so clamp would hand it back unchanged.
  if (std::isnan(value)) return 0;
  return std::clamp(value, 0.0, max_);
}

void clsProgress::ValHit(double value) {
  value_ = Clamped(value);
  PaintMe();
  emit PositionSetByMouse(value_);
}

void clsProgress::SetValue(double value) {
  const double old = value_;
  value_ = Clamped(value);
  PaintMe();
  // Screen readers hear only of real changes, whereas PositionSet below is raised even when the
  // value stays the same.
  if (old != value_ && created_ && QAccessible::isActive()) {
    QAccessibleValueChangeEvent changed(host_.data(), value_ * 100 / max_);
    QAccessible::updateAccessibility(&changed);
  }
  emit PositionSet(value_, CursorOnPos());
}

void clsProgress::SetMax(double max) {
  // Max is a divisor in the fill and in the percentages, so it never drops below 1.
  max_ = std::isnan(max) ? 1 : std::max(max, 1.0);
  value_ = Clamped(value_);
  PaintMe();
}

bool clsProgress::Enabled() const {
  // Qt sets this attribute when the widget itself is disabled, so a host that is greyed only
  // through its parent still counts as enabled here.
  return !host_.isNull() && !host_->testAttribute(Qt::WA_ForceDisabled);
}

void clsProgress::SetEnabled(bool enabled) {
  if (host_.isNull()) return;
  host_->setEnabled(enabled);
  PaintMe();
  if (enabled) emit PositionSet(value_, CursorOnPos());
}

void clsProgress::SetBackColor(uint32_t colour) {
  if (host_.isNull()) return;
  host_->SetBackColor(colour);
  PaintMe();
}

void clsProgress::SetFontSize(double points) {
  if (!host_.isNull()) host_->SetFontSize(points);
}

double clsProgress::TextWidth(const QString& text) const { return host_.isNull() ? 0 : host_->TextWidth(text); }

double clsProgress::TextHeight(const QString& text) const { return host_.isNull() ? 0 : host_->TextHeight(text); }

void clsProgress::text(const QString& s, int x, int y, bool centre, uint32_t colour, bool refresh) {
  if (host_.isNull()) return;
  if (colour != kKeepForeColour) host_->SetForeColor(colour);
  if (centre) {
    const auto width = static_cast<long long>(RoundHalfEven(TextWidth(s)));
    // Both halves are rounded down separately: a width of 101 and a text of 40 give 50 - 20 = 30.
    // Text wider than the host starts at a negative x.
    x = static_cast<int>(host_->ScaleWidth() / 2 - width / 2);
  }
  QImage& dc = host_->hDC();
  // The font as large in pixels as the host measures it, whatever resolution the surface claims.
  QFont font = host_->font();
  if (font.pointSizeF() > 0 && dc.logicalDpiY() > 0) {
    // A 9 point font on a 96 dpi host becomes 12 points on a 72 dpi surface, which is 12 pixels in
    // both. Fonts sized in pixels report no point size and stay as they are.
    font.setPointSizeF(font.pointSizeF() * host_->logicalDpiY() / dc.logicalDpiY());
  }
  QPainter painter(&dc);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font);
  painter.setPen(ToQColor(host_->ForeColor()));
  const QFontMetricsF metrics(painter.font(), &dc);
  // drawText expects the baseline, so the ascent is added to the top edge y.
  painter.drawText(QPointF(static_cast<int16_t>(x), static_cast<int16_t>(y) + metrics.ascent()), s);
  painter.end();
  if (refresh) Refresh();
}

double clsProgress::CursorOnPos() const {
  if (host_.isNull()) return 0;
  const QPoint cursor = QCursor::pos();
  const QPoint origin = host_->mapToGlobal(QPoint(0, 0));
  if (cursor.x() < origin.x()) return 0;
  if (cursor.x() >= origin.x() + host_->width()) return max_;
  return ValueAt(cursor.x() - origin.x());
}

double clsProgress::ValueAt(double x) const {
  const int w = host_.isNull() ? 0 : host_->ScaleWidth();
  // x = 150 on a 200 wide host with Max 100 gives 75. Outside the host the result leaves the
  // range, and SetValue clamps it during a drag.
  return w == 0 ? 0 : x * max_ / w;
}

// ---------------------------------------------------------------------------------------------
// The host's notifications

void clsProgress::Host_MouseDown(int /*button*/, int /*shift*/, float x, float /*y*/) {
  // Set before the signal, so that a handler already sees MouseDriving() as true.
  mouse_driving_ = true;
  emit MouseDown();
  SetValue(ValueAt(x));
  emit PositionSetByMouse(value_);
}

void clsProgress::Host_MouseMove(int button, int /*shift*/, float x, float y) {
  // A move reported again at the same point raises nothing.
  if (x == last_x_ && y == last_y_) return;
  last_x_ = x;
  last_y_ = y;
  const double v = ValueAt(x);
  emit MouseMove(v, CursorOnPos(), x);
  // The held button alone is not enough: the press must have begun on this host, and a loss of
  // focus ends the drag even while the button stays down.
  if ((button & kLeftButton) != 0 && mouse_driving_) {
    SetValue(v);
    emit PositionSetByMouse(value_);
  }
}

void clsProgress::Host_MouseUp(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {
  mouse_driving_ = false;
  emit MouseUp();
}

void clsProgress::Host_Resize() {
  PaintMe();
  emit Resize();
  emit PositionSet(value_, CursorOnPos());
}

// The hooked messages, all before the host's own handling, which still receives them.
void clsProgress::WndProc(bool before, bool& handled, int32_t& /*result*/, QWidget* window, uint32_t message,
                          QEvent* event, int32_t& /*user*/) {
  if (!before || window != host_) return;
  switch (message) {
    case QEvent::FocusIn:
      if (!host_->hasFocus()) host_->setFocus(Qt::OtherFocusReason);
      DrawFocusLine();
      Refresh();
      break;
    case QEvent::FocusOut:
      if (mouse_driving_) {
        mouse_driving_ = false;
        emit MouseUp();
      }
      // Drawn once the focus has gone, so that the mark goes with it.
      QMetaObject::invokeMethod(
          this,
          [this] {
            // The call runs later from the event loop, by which time the host may have gone. If
            // the slider itself is destroyed, Qt drops the call.
            if (host_.isNull()) return;
            DrawFocusLine();
            Refresh();
          },
          Qt::QueuedConnection);
      break;
    case QEvent::KeyPress: {
      if (!Enabled()) break;
      const double step = KeyStep(static_cast<QKeyEvent*>(event)->key());
      if (step == 0) break;
      SetValue(value_ + step);
      emit PositionSetByMouse(value_);
      // Only keys that move the slider are marked as handled; others, such as Tab, leave the flag
      // as it came.
      handled = true;
      break;
    }
    case QEvent::MouseMove:
      // A disabled window gets no mouse input; the hook sees what reaches the host regardless.
      if (!Enabled()) break;
      if (!tracking_) {
        tracking_ = true;
        emit MouseInside(true);
      }
      break;
    case QEvent::Leave:
      // Qt reports every leave; only an armed tracking asked for one.
      if (tracking_) {
        // Not tied to Enabled, so a slider disabled under the mouse still reports the leave that
        // matches its MouseInside(true).
        tracking_ = false;
        emit MouseInside(false);
      }
      break;
    case QEvent::Wheel: {
      if (!Enabled()) break;
      // Only the vertical wheel turns; a horizontal turn or a touchpad's begin and end say nothing.
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      if (delta == 0) break;
      // Only the direction counts: a delta of 120 or of 15 moves the value by the same 2 units.
      // From 99 of 100 it stops at 100.
      SetValue(value_ + (delta < 0 ? -kWheelStep : kWheelStep));
      emit PositionSetByMouse(value_);
      break;
    }
    default:
      break;
  }
}

}  // namespace tw
