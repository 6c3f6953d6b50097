#include "clsToolbar.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>

#include "ui/ModTheme.h"
#include "ui/PictureBox.h"

namespace tw {

namespace {

// A toolbar button that Tab reaches, with the program's focus mark under its image while it
// has the keyboard focus.
class ToolbarButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (hasFocus()) {
      QImage mark = CreateMemDC(width(), height());
      mark.fill(Qt::transparent);
      DrawFocusMark(mark, 1, 1, width() - 2, height() - 2, kFocusColour);
      QPainter(this).drawImage(0, 0, mark);
    }
    QToolButton::paintEvent(event);
  }
};

// The bitmap cut left to right into squares of `size` x `size` pixels, every pixel of the mask
// colour made transparent; each square keeps the bitmap's device pixel ratio.
QList<QImage> CutSquares(const QImage& bitmap, QRgb mask_colour, int size) {
  QList<QImage> squares;
  if (bitmap.isNull() || size <= 0) return squares;
  QImage strip = bitmap.convertToFormat(QImage::Format_ARGB32);
  const QRgb mask = mask_colour | 0xFF000000u;
  for (int y = 0; y < strip.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x) {
      if ((line[x] | 0xFF000000u) == mask) line[x] = 0;
    }
  }
  for (int x = 0; x + size <= strip.width(); x += size) {
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    // A strip shorter than the square leaves the rest transparent.
    for (int y = 0; y < std::min(size, strip.height()); ++y) {
      std::copy_n(reinterpret_cast<const QRgb*>(strip.constScanLine(y)) + x, size,
                  reinterpret_cast<QRgb*>(square.scanLine(y)));
    }
    square.setDevicePixelRatio(bitmap.devicePixelRatio());
    squares.append(square);
  }
  return squares;
}

}  // namespace

clsToolbar::~clsToolbar() {
  engine_.Terminate();
  delete bar_.data();
}

void clsToolbar::Create(int size) {
  if (host_.isNull() || !bar_.isNull() || size <= 0) return;
  image_size_ = size;
  // The classic flat toolbar button: 7 pixels wider and 6 taller than its image.
  button_size_ = QSize(size + 7, size + 6);
  bar_ = new QWidget(host_);
  bar_->setObjectName(QStringLiteral("ToolbarWindow32"));
  bar_->setBackgroundRole(QPalette::Button);
  bar_->setAutoFillBackground(true);
  bar_->setGeometry(0, 0, host_->width(), host_->height());
  bar_->show();
  engine_.Subclass(host_, this, 0, true);
  engine_.AddMessage(host_, QEvent::Resize, kMsgBefore);
}

void clsToolbar::SetImageList(const QList<QImage>& images) {
  images_ = images;
  images_2x_.clear();
  for (const Entry& entry : buttons_) ShowImage(entry);
}

void clsToolbar::AddBitmap(const QImage& bitmap, QRgb mask_colour, const QImage& bitmap_2x) {
  if (bitmap.isNull()) return;
  const int size = image_size_ > 0 ? image_size_ : bitmap.height();
  // The 2x drawings line up with the images they stand for; a missing one leaves a gap.
  while (images_2x_.size() < images_.size()) images_2x_.append(QImage());
  images_.append(CutSquares(bitmap, mask_colour, size));
  if (!bitmap_2x.isNull()) {
    QImage sharp = bitmap_2x;
    sharp.setDevicePixelRatio(2.0);
    images_2x_.append(CutSquares(sharp, mask_colour, 2 * size));
  }
  for (const Entry& entry : buttons_) ShowImage(entry);
}

int clsToolbar::AddButton(const QString& text, int image, int style) {
  Entry entry;
  entry.image = image;
  entry.tip = text.left(kMaxToolTip);
  entry.separator = style == kToolButtonSeparator;
  const int command = ButtonCount() + 1;
  if (!entry.separator && !bar_.isNull()) {
    auto* button = new ToolbarButton(bar_);
    button->setObjectName(QStringLiteral("ToolButton%1").arg(command));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Tab reaches it; a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setIconSize(QSize(image_size_, image_size_));
    button->setFixedSize(button_size_);
    if (!entry.tip.isEmpty()) button->setToolTip(entry.tip);
    // A screen reader speaks the caption as the button's name.
    button->setAccessibleName(entry.tip);
    connect(button, &QToolButton::clicked, this, [this, command] { emit ButtonClick(command); });
    entry.widget = button;
  }
  buttons_.push_back(entry);
  ShowImage(buttons_.back());
  Layout();
  return command;
}

const clsToolbar::Entry* clsToolbar::Find(int command) const {
  if (command < 1 || command > ButtonCount()) return nullptr;
  return &buttons_[static_cast<size_t>(command - 1)];
}

clsToolbar::Entry* clsToolbar::Find(int command) {
  return const_cast<Entry*>(static_cast<const clsToolbar*>(this)->Find(command));
}

int clsToolbar::ButtonImage(int command) const {
  const Entry* entry = Find(command);
  return entry != nullptr ? entry->image : -1;
}

void clsToolbar::SetButtonImage(int command, int image) {
  Entry* entry = Find(command);
  if (entry == nullptr) return;
  entry->image = image;
  ShowImage(*entry);
}

bool clsToolbar::Visible(int command) const {
  const Entry* entry = Find(command);
  return entry != nullptr && entry->visible;
}

void clsToolbar::SetVisible(int command, bool visible) {
  Entry* entry = Find(command);
  if (entry == nullptr || entry->visible == visible) return;
  entry->visible = visible;
  Layout();
}

bool clsToolbar::Enabled(int command) const {
  const Entry* entry = Find(command);
  return entry != nullptr && (entry->widget == nullptr || entry->widget->isEnabled());
}

void clsToolbar::SetEnabled(int command, bool enabled) {
  Entry* entry = Find(command);
  if (entry != nullptr && entry->widget != nullptr) entry->widget->setEnabled(enabled);
}

QString clsToolbar::ToolTip(int command) const {
  const Entry* entry = Find(command);
  return entry != nullptr ? entry->tip : QString();
}

QToolButton* clsToolbar::Button(int command) const {
  const Entry* entry = Find(command);
  return entry != nullptr ? entry->widget : nullptr;
}

void clsToolbar::ShowImage(const Entry& entry) const {
  if (entry.widget == nullptr) return;
  if (entry.image >= 0 && entry.image < images_.size()) {
    QIcon icon(QPixmap::fromImage(images_[entry.image]));
    // The icon chooses the drawing that matches the screen's scale.
    if (entry.image < images_2x_.size() && !images_2x_[entry.image].isNull()) {
      icon.addPixmap(QPixmap::fromImage(images_2x_[entry.image]));
    }
    entry.widget->setIcon(icon);
  } else {
    entry.widget->setIcon(QIcon());
  }
}

// Buttons side by side from the left edge; a hidden button or separator takes no room.
void clsToolbar::Layout() {
  int x = 0;
  for (const Entry& entry : buttons_) {
    if (entry.separator) {
      if (entry.visible) x += kSeparatorWidth;
      continue;
    }
    if (entry.widget == nullptr) continue;
    if (entry.visible) {
      entry.widget->move(x, 0);
      x += button_size_.width();
    }
    entry.widget->setVisible(entry.visible);
  }
}

void clsToolbar::WndProc(bool before, bool& handled, int32_t& result, QWidget* window, uint32_t message,
                         QEvent* event, int32_t& user) {
  static_cast<void>(handled);
  static_cast<void>(result);
  static_cast<void>(event);
  static_cast<void>(user);
  // The toolbar fills its host; the host's own handling of the size change still runs.
  if (before && window == host_ && message == QEvent::Resize && !bar_.isNull()) {
    bar_->setGeometry(0, 0, host_->width(), host_->height());
  }
}

}  // namespace tw
