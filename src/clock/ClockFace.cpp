#include "ClockFace.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/ModTheme.h"

namespace tw {

namespace {

constexpr double kPi = 3.14159265;
constexpr double kDialRadius = 32;

QRgb Rgb(uint32_t colour) { return ToQColor(colour).rgb(); }

int StripScale(const QImage& strip) { return strip.devicePixelRatio() > 1.0 ? 2 : 1; }

// The cell's pixels from (left, top) to (right, bottom), ends included, in cell units; at 2x
// each unit is 2 x 2 pixels and the shape's four corner pixels are left out.
void FillCellRect(QImage& strip, int cell, int left, int top, int right, int bottom, QRgb colour) {
  const int s = StripScale(strip);
  const int x0 = (cell * kDigitCellWidth + left) * s, x1 = (cell * kDigitCellWidth + right + 1) * s - 1;
  const int y0 = top * s, y1 = (bottom + 1) * s - 1;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const bool corner = s > 1 && (x == x0 || x == x1) && (y == y0 || y == y1);
      if (!corner) strip.setPixel(x, y, colour);
    }
  }
}

// A lit shape of the glyph: its unlit shadow one pixel right and down is painted by the caller
// first, for every shape of the cell.
void PaintShadow(QImage& strip, int cell, const Segment& s) {
  FillCellRect(strip, cell, s.left + 1, s.top + 1, s.right + 1, s.bottom + 1, Rgb(kClockUnlitColour));
}

void PaintLit(QImage& strip, int cell, const Segment& s) {
  FillCellRect(strip, cell, s.left, s.top, s.right, s.bottom, Rgb(kClockLitColour));
}

void SetPixelClipped(QImage& surface, int x, int y, QRgb colour) {
  if (x >= 0 && y >= 0 && x < surface.width() && y < surface.height()) surface.setPixel(x, y, colour);
}

// A one-pixel line, both ends included.
void DrawLine(QImage& surface, QPoint from, QPoint to, QRgb colour) {
  int x = from.x(), y = from.y();
  const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
  const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    SetPixelClipped(surface, x, y, colour);
    if (x == to.x() && y == to.y()) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace

const std::array<Segment, 7>& DigitSegments() {
  static const std::array<Segment, 7> segments = {{
      {2, 11, 1, 2},    // a, top
      {12, 13, 3, 10},  // b, upper right
      {12, 13, 13, 20}, // c, lower right
      {2, 11, 21, 22},  // d, bottom
      {0, 1, 13, 20},   // e, lower left
      {0, 1, 3, 10},    // f, upper left
      {2, 11, 11, 12},  // g, middle
  }};
  return segments;
}

const std::array<uint8_t, 10>& DigitSegmentMask() {
  // Bits: a 1, b 2, c 4, d 8, e 16, f 32, g 64.
  static const std::array<uint8_t, 10> masks = {
      0x3F,  // 0 abcdef
      0x06,  // 1 bc
      0x5B,  // 2 abdeg
      0x4F,  // 3 abcdg
      0x66,  // 4 bcfg
      0x6D,  // 5 acdfg
      0x7D,  // 6 acdefg
      0x07,  // 7 abc
      0x7F,  // 8 abcdefg
      0x6F,  // 9 abcdfg
  };
  return masks;
}

QImage DigitStrip(int scale) {
  const int s = scale == 2 ? 2 : 1;
  QImage strip(kDigitCellWidth * kDigitStripCells * s, kDigitCellHeight * s, QImage::Format_RGB888);
  strip.setDevicePixelRatio(s);
  strip.fill(ToQColor(kClockFaceColour));
  const auto& segments = DigitSegments();
  for (int digit = 0; digit <= 9; ++digit) {
    for (const Segment& s : segments) PaintShadow(strip, digit, s);
    for (int i = 0; i < 7; ++i) {
      if (DigitSegmentMask()[digit] & (1u << i)) PaintLit(strip, digit, segments[i]);
    }
  }
  const Segment dots[2] = {{6, 7, 6, 7}, {6, 7, 16, 17}};
  for (const Segment& dot : dots) PaintShadow(strip, kColonCell, dot);
  for (const Segment& dot : dots) PaintLit(strip, kColonCell, dot);
  for (const Segment& s : segments) PaintShadow(strip, kGhostCell, s);
  return strip;
}

void DrawDigit(const QImage& strip, QImage& target, int digit, int row, int position) {
  const int s = StripScale(strip);
  const QRect source(digit * kDigitCellWidth * s, (row - 1) * kDigitCellHeight * s, kDigitCellWidth * s,
                     kDigitCellHeight * s);
  if (digit < 0 || row < 1 || !strip.rect().contains(source)) return;
  QPainter p(&target);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // A 2x strip on a screen at 125 % or 150 % is brought down to its pixels smoothly.
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QPoint((position - 1) * kDigitCellWidth, 0), strip, source);
}

QImage GhostDigits(const QImage& strip, int cells) {
  const int s = StripScale(strip);
  QImage box(cells * kDigitCellWidth * s, kDigitCellHeight * s, QImage::Format_ARGB32_Premultiplied);
  box.setDevicePixelRatio(s);
  box.fill(ToQColor(kClockFaceColour));
  for (int position = 1; position <= cells; ++position) DrawDigit(strip, box, kGhostCell, 1, position);
  return box;
}

DigitPair SplitDigits(int value) {
  if (value >= 10) {
    const int tens = value / 10;
    return {tens, value - 10 * tens};
  }
  return {0, value};
}

std::array<int, 4> YearDigits(int year) {
  const QString text = QString::number(year).trimmed();
  std::array<int, 4> digits{};
  for (int i = 0; i < 4; ++i) {
    const QChar c = i < text.size() ? text[i] : QChar();
    digits[static_cast<size_t>(i)] = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
  }
  return digits;
}

QString AmPmDesignator(const QTime& time) {
  return time.hour() < 12 ? QCoreApplication::translate("tw::ClockFace", "上午")
                          : QCoreApplication::translate("tw::ClockFace", "下午");
}

QString ClockFaceText(const QDateTime& now) {
  const QDate date = now.date();
  const QTime time = now.time();
  return QCoreApplication::translate("tw::ClockFace", "%1年%2月%3日 %4 %5時%6分%7秒")
      .arg(date.year())
      .arg(date.month())
      .arg(date.day())
      .arg(AmPmDesignator(time))
      .arg(time.hour(), 2, 10, QLatin1Char('0'))
      .arg(time.minute(), 2, 10, QLatin1Char('0'))
      .arg(time.second(), 2, 10, QLatin1Char('0'));
}

int DialCentre(int twips_per_pixel) { return twips_per_pixel == 12 ? 37 : 36; }

QPoint DialPoint(int centre, double distance, double degrees) {
  const double a = degrees * kPi / 180.0;
  // Halves go to the even neighbour, as the whole-number conversion of the drawing calls does.
  return QPoint(static_cast<int>(std::nearbyint(centre + distance * std::cos(a))),
                static_cast<int>(std::nearbyint(centre + distance * std::sin(a))));
}

void DrawDial(QImage& surface, int centre, int hour, int minute, int second) {
  surface.fill(ToQColor(kClockFaceColour));
  const QRgb black = qRgb(0, 0, 0);
  if (surface.devicePixelRatio() != 1.0) {
    // A scaled screen: the same dots, marks and one-pixel hands, with the hands' steps in the
    // screen's own finer pixels.
    QPainter p(&surface);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int a = 0; a <= 360; a += 6) p.fillRect(QRect(DialPoint(centre, kDialRadius, a), QSize(1, 1)), QColor(black));
    for (int a = 0; a <= 360; a += 30) {
      p.fillRect(QRect(DialPoint(centre, kDialRadius, a) - QPoint(1, 1), QSize(3, 3)), QColor(black));
    }
    const QPointF c(centre + 0.5, centre + 0.5);
    const auto hand = [&](double length, double degrees, QRgb colour) {
      p.setPen(QPen(QColor(colour), 1.0, Qt::SolidLine, Qt::SquareCap));
      p.drawLine(c, QPointF(DialPoint(centre, length, degrees)) + QPointF(0.5, 0.5));
    };
    hand(kDialRadius / 1.4, (hour - 3) * 30.0, black);
    hand(kDialRadius, (minute - 15) * 6.0, qRgb(0, 0, 255));
    hand(kDialRadius, (second - 15) * 6.0, qRgb(255, 0, 0));
    return;
  }
  for (int a = 0; a <= 360; a += 6) {
    const QPoint p = DialPoint(centre, kDialRadius, a);
    SetPixelClipped(surface, p.x(), p.y(), black);
  }
  for (int a = 0; a <= 360; a += 30) {
    const QPoint p = DialPoint(centre, kDialRadius, a);
    for (int y = p.y() - 1; y <= p.y() + 1; ++y) {
      for (int x = p.x() - 1; x <= p.x() + 1; ++x) SetPixelClipped(surface, x, y, black);
    }
  }
  const QPoint c(centre, centre);
  DrawLine(surface, c, DialPoint(centre, kDialRadius / 1.4, (hour - 3) * 30.0), black);
  DrawLine(surface, c, DialPoint(centre, kDialRadius, (minute - 15) * 6.0), qRgb(0, 0, 255));
  DrawLine(surface, c, DialPoint(centre, kDialRadius, (second - 15) * 6.0), qRgb(255, 0, 0));
}

}  // namespace tw
