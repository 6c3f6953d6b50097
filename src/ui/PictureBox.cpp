/*
 * Keeps a picture in an off-screen image and copies it to the widget on each paint, and turns Qt
 * mouse events into signals with integer button and shift arguments. hDC and the paint and resize
 * handlers first bring the image to the widget's current size and pixel ratio, keeping its
 * contents, whereas Cls starts it over in the back colour. Drawing changes the image alone, so it
 * shows at the next paint. A flag set by a left press and read at the release decides whether a
 * click follows the mouse up.
 */
#include "PictureBox.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "ui/ModTheme.h"

namespace tw {

int MouseButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return kLeftButton;
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    // The list view's drag check takes 0 as no button pressed.
    default: return 0;
  }
}

// Buttons held together add up: left and right give 1 | 2 = 3.
int MouseButtonsOf(Qt::MouseButtons buttons) {
  int mask = 0;
  if (buttons & Qt::LeftButton) mask |= kLeftButton;
  if (buttons & Qt::RightButton) mask |= kRightButton;
  if (buttons & Qt::MiddleButton) mask |= kMiddleButton;
  return mask;
}

int ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  int mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= kShiftMask;
  if (modifiers & Qt::ControlModifier) mask |= kCtrlMask;
  if (modifiers & Qt::AltModifier) mask |= kAltMask;
  return mask;
}

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent), back_color_(kSysButtonFace), fore_color_(kSysWindowText) {
  // Without tracking, Qt sends moves only while a button is held.
  setMouseTracking(true);
  // Qt no longer erases the background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  Cls();
}

void PictureBox::SetBackColor(uint32_t colour) {
  back_color_ = colour;
  Cls();
  update();
}

void PictureBox::SetFontSize(double points) {
  QFont f = font();
  f.setPointSizeF(std::max(1.0, points));
  setFont(f);
}

QImage& PictureBox::hDC() {
  SyncSurface();
  return surface_;
}

void PictureBox::SyncSurface() {
  // As large as the box in the screen's own pixels: on a scaled screen what is drawn here is as
  // sharp as the screen, and is still drawn in the box's coordinates.
  const double ratio = devicePixelRatioF();
  // CreateMemDC returns a null image for an empty size, hence at least 1 x 1.
  const QSize logical(std::max(1, width()), std::max(1, height()));
  // The rounding matters: a width of 101 at ratio 1.5 is stored as 152 pixels, which is 101.33 and
  // rounds back to 101.
  if (surface_.deviceIndependentSize().toSize() == logical && surface_.devicePixelRatio() == ratio) return;
  QImage grown = CreateMemDC(logical.width(), logical.height(), ratio);
  grown.fill(ToQColor(back_color_));
  if (!surface_.isNull()) {
    QPainter p(&grown);
    // Copies pixels with their alpha instead of blending them; area gained by growing keeps the
    // back colour, and what lies outside a smaller box is lost.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, surface_);
  }
  surface_ = grown;
}

void PictureBox::Cls() {
  const double ratio = devicePixelRatioF();
  const QSize logical(std::max(1, width()), std::max(1, height()));
  if (surface_.deviceIndependentSize().toSize() != logical || surface_.devicePixelRatio() != ratio) {
    surface_ = CreateMemDC(logical.width(), logical.height(), ratio);
  }
  surface_.fill(ToQColor(back_color_));
}

double PictureBox::TextWidth(const QString& text) const {
  const QFontMetricsF metrics(font(), this);
  double widest = 0;
  for (const QString& line : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return widest;
}

double PictureBox::TextHeight(const QString& text) const {
  const QFontMetricsF metrics(font(), this);
  // Empty text still measures one line.
  const auto lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).count(u'\n') + 1;
  return metrics.height() * static_cast<double>(lines);
}

void PictureBox::PaintPicture(const QImage& picture, int x, int y) {
  QPainter p(&hDC());
  p.drawImage(x, y, picture);
}

void PictureBox::paintEvent(QPaintEvent*) {
  SyncSurface();
  QPainter p(this);
  // The back colour replaces what was there; the surface is then blended over it, so its
  // transparent pixels show the back colour.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(rect(), ToQColor(back_color_));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(0, 0, surface_);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Done before the signal, so that handlers draw on a surface of the new size.
  SyncSurface();
  emit Resize();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  // The second press of a double click is reported as the double click alone.
  if (event->flags() & Qt::MouseEventCreatedDoubleClick) return;
  if (event->button() == Qt::LeftButton) click_pending_ = true;
  const QPointF pos = event->position();
  emit MouseDown(MouseButtonOf(event->button()), ShiftStateOf(event->modifiers()),
                 static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  emit MouseMove(MouseButtonsOf(event->buttons()), ShiftStateOf(event->modifiers()),
                 static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  // Worked out before the flag is cleared; a release outside the box gives a mouse up without a
  // click.
  const bool click = event->button() == Qt::LeftButton && click_pending_ && rect().contains(pos.toPoint());
  if (event->button() == Qt::LeftButton) click_pending_ = false;
  emit MouseUp(MouseButtonOf(event->button()), ShiftStateOf(event->modifiers()),
               static_cast<float>(pos.x()), static_cast<float>(pos.y()));
  if (click) emit Click();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // A left double click reports the double click; its release then gives a mouse up, no click.
  if (event->button() == Qt::LeftButton) {
    click_pending_ = false;
    emit DblClick();
    return;
  }
  // For the other buttons the flagged second press was dropped, so this reports it as a mouse
  // down.
  mousePressEvent(event);
}

}  // namespace tw
