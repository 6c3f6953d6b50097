#include "ModTheme.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Number.h"

namespace tw {

namespace {

// The palette colour that stands for a system colour index; false for an unknown index.
bool SystemColour(int index, QColor& out) {
  const QPalette pal = QGuiApplication::palette();
  QPalette::ColorGroup group = QPalette::Active;
  QPalette::ColorRole role;
  switch (index) {
    case 0: role = QPalette::Button; break;            // scroll bar
    case 1: role = QPalette::Dark; break;              // desktop
    case 2: role = QPalette::Highlight; break;         // active caption
    case 3: role = QPalette::Mid; break;               // inactive caption
    case 4: role = QPalette::Window; break;            // menu
    case 5: role = QPalette::Base; break;              // window
    case 6: role = QPalette::Shadow; break;            // window frame
    case 7: role = QPalette::WindowText; break;        // menu text
    case 8: role = QPalette::Text; break;              // window text
    case 9: role = QPalette::HighlightedText; break;   // caption text
    case 10: role = QPalette::Window; break;           // active border
    case 11: role = QPalette::Window; break;           // inactive border
    case 12: role = QPalette::Mid; break;              // application workspace
    case 13: role = QPalette::Highlight; break;        // highlight
    case 14: role = QPalette::HighlightedText; break;  // highlighted text
    case 15: role = QPalette::Button; break;           // button face
    case 16: role = QPalette::Dark; break;             // button shadow
    case 17: role = QPalette::Text; group = QPalette::Disabled; break;  // grey text
    case 18: role = QPalette::ButtonText; break;       // button text
    case 19: role = QPalette::WindowText; break;       // inactive caption text
    case 20: role = QPalette::Light; break;            // button highlight
    case 21: role = QPalette::Shadow; break;           // 3-D dark shadow
    case 22: role = QPalette::Midlight; break;         // 3-D light
    case 23: role = QPalette::ToolTipText; break;      // tip text
    case 24: role = QPalette::ToolTipBase; break;      // tip background
    case 26: role = QPalette::Link; break;             // hot-tracked item
    case 27: role = QPalette::Highlight; break;        // active caption gradient
    case 28: role = QPalette::Mid; break;              // inactive caption gradient
    case 29: role = QPalette::Highlight; break;        // menu highlight
    case 30: role = QPalette::Window; break;           // menu bar
    default: return false;
  }
  out = pal.color(group, role);
  return true;
}

constexpr int Red(uint32_t c) { return static_cast<int>(c & 0xFF); }
constexpr int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int Blue(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }

// The opaque pixel of a colour value.
QRgb Pixel(uint32_t rgb) { return qRgb(Red(rgb), Green(rgb), Blue(rgb)); }

int Nearest(double v) { return static_cast<int>(RoundHalfEven(v)); }

// num / den to the nearest whole number, halves to the even one, without a rounding error on
// the way (den > 0).
int NearestRatio(long long num, long long den) {
  long long q = num / den;
  long long r = num % den;
  if (r < 0) r += den, --q;
  if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
  return static_cast<int>(q);
}

// Surfaces are written pixel by pixel; anything that is not a 32-bit surface is turned into one.
bool PrepareSurface(QImage& dc) {
  if (dc.isNull()) return false;
  switch (dc.format()) {
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:
      return true;
    default:
      dc = dc.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      return !dc.isNull();
  }
}

// Surfaces drawn at a device pixel ratio above 1 (a scaled screen) keep their coordinates in
// the surface's own pixels: the device pixels of the logical pixel x are [Dev(x), Dev(x + 1)),
// so that a line one pixel wide is as wide as the screen scales it, with nothing in between.
int Dev(int logical, double ratio) {
  return ratio == 1.0 ? logical : static_cast<int>(std::ceil(logical * ratio - 1e-9));
}

// Fills the device pixels of the logical rectangle [x0, x1) x [y0, y1), clipped to the surface.
void FillLogical(QImage& dc, int x0, int y0, int x1, int y1, QRgb value) {
  const double r = dc.devicePixelRatio();
  const int dx0 = std::max(Dev(x0, r), 0);
  const int dx1 = std::min(Dev(x1, r), dc.width());
  const int dy1 = std::min(Dev(y1, r), dc.height());
  for (int py = std::max(Dev(y0, r), 0); py < dy1; ++py) {
    QRgb* line = reinterpret_cast<QRgb*>(dc.scanLine(py));
    if (dx1 > dx0) std::fill(line + dx0, line + dx1, value);
  }
}

// Pixel writes clipped to the surface (opaque pixels are the same in every 32-bit format).
void PutRaw(QImage& dc, int x, int y, QRgb value) { FillLogical(dc, x, y, x + 1, y + 1, value); }

// One rectangle outline of the pen colour from (x0, y0) to (x1, y1), right and bottom
// exclusive, with its inside taken from fill_row(row). With cut_corners the four corner pixels
// of the outline are left as they are (the outline of a small rounded corner passes inside them).
template <typename FillRow>
void PaintBox(QImage& dc, int ox, int oy, int x0, int y0, int x1, int y1, QRgb pen, bool cut_corners,
              FillRow fill_row) {
  if (x1 <= x0 || y1 <= y0) return;
  const double r = dc.devicePixelRatio();
  for (int yy = y0; yy < y1; ++yy) {
    const bool edge_row = yy == y0 || yy == y1 - 1;
    const QRgb inside = (edge_row || x1 - x0 < 3) ? pen : fill_row(yy);
    const int py1 = std::min(Dev(oy + yy + 1, r), dc.height());
    for (int py = std::max(Dev(oy + yy, r), 0); py < py1; ++py) {
      // One look-up of the line per row: scanLine checks for a shared copy each time it is asked.
      QRgb* line = reinterpret_cast<QRgb*>(dc.scanLine(py));
      for (int xx = x0; xx < x1; ++xx) {
        const bool edge = edge_row || xx == x0 || xx == x1 - 1;
        if (cut_corners && edge_row && (xx == x0 || xx == x1 - 1)) continue;
        const int px1 = std::min(Dev(ox + xx + 1, r), dc.width());
        for (int px = std::max(Dev(ox + xx, r), 0); px < px1; ++px) line[px] = edge ? pen : inside;
      }
    }
  }
}

}  // namespace

uint32_t TranslateColor(uint32_t colour) {
  if ((colour & 0x80000000u) == 0) return colour & 0xFFFFFFu;
  QColor c;
  if (!SystemColour(static_cast<int>(colour & 0xFF), c)) return 0;
  return RGB(c.red(), c.green(), c.blue());
}

QColor ToQColor(uint32_t colour) {
  const uint32_t rgb = TranslateColor(colour);
  return QColor(Red(rgb), Green(rgb), Blue(rgb));
}

uint32_t FromQColor(const QColor& colour) { return RGB(colour.red(), colour.green(), colour.blue()); }

QImage CreateMemDC(int width, int height, double device_pixel_ratio) {
  if (width <= 0 || height <= 0) return QImage();
  const double r = device_pixel_ratio > 0 ? device_pixel_ratio : 1.0;
  QImage img(Dev(width, r), Dev(height, r), QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) return QImage();
  img.setDevicePixelRatio(r);
  img.fill(Qt::transparent);
  return img;
}

bool AlphaFill(QImage& dc, int x, int y, int width, int height, uint32_t colour) {
  if (width <= 0 || height <= 0 || !PrepareSurface(dc)) return false;
  FillLogical(dc, x, y, x + width, y + height, Pixel(TranslateColor(colour)));
  return true;
}

uint32_t MixColor(uint32_t a, uint32_t b, int weight) {
  const uint32_t ca = TranslateColor(a);
  const uint32_t cb = TranslateColor(b);
  auto channel = [weight](int va, int vb) {
    const double v = (static_cast<double>(va) * weight + static_cast<double>(vb) * (255 - weight)) / 255.0;
    return std::clamp(Nearest(v), 0, 255);
  };
  return RGB(channel(Red(ca), Red(cb)), channel(Green(ca), Green(cb)), channel(Blue(ca), Blue(cb)));
}

void DrawFrameRect(QImage& dc, int x, int y, int width, int height, uint32_t colour) {
  if (width <= 0 || height <= 0 || !PrepareSurface(dc)) return;
  const QRgb pen = Pixel(TranslateColor(colour));
  const QRgb fill = Pixel(MixColor(colour, 0xFFFFFF, 100));
  PaintBox(dc, x, y, 0, 0, width, height, pen, false, [fill](int) { return fill; });
}

void DrawFocusMark(QImage& dc, int x, int y, int width, int height, uint32_t colour) {
  if (width <= 0 || height <= 0 || !PrepareSurface(dc)) return;
  const QRgb pen = Pixel(TranslateColor(colour));
  auto dot = [&](int px, int py) {
    if (((px - x) + (py - y)) % 2 != 0) return;
    PutRaw(dc, px, py, pen);
  };
  for (int i = 0; i < width; ++i) {
    dot(x + i, y);
    dot(x + i, y + height - 1);
  }
  for (int j = 0; j < height; ++j) {
    dot(x, y + j);
    dot(x + width - 1, y + j);
  }
}

void DrawGradientBox(QImage& dc, int x, int y, int width, int height, uint32_t light, uint32_t base) {
  if (width <= 0 || height <= 0 || !PrepareSurface(dc)) return;
  const QRgb outer = Pixel(MixColor(0x000000, base, 10));
  const QRgb inner = Pixel(MixColor(light, 0xFFFFFF, 10));
  const uint32_t top = MixColor(base, light, 25);
  std::vector<QRgb> column(static_cast<size_t>(height), Pixel(top));
  for (int j = 1; j < height; ++j) {
    column[static_cast<size_t>(j)] = Pixel(MixColor(base, top, Nearest(255.0 * j / height)));
  }
  // Every pixel of the box is drawn: the outer rectangle covers it all, the inner one all but
  // the last column.
  PaintBox(dc, x, y, 0, 0, width, height, outer, false, [](int) { return qRgb(255, 255, 255); });
  PaintBox(dc, x, y, 0, 0, width - 1, height, inner, false,
           [&column](int row) { return column[static_cast<size_t>(row)]; });
}

void DrawGlassBox(QImage& dc, int x, int y, int width, int height, uint32_t light, uint32_t base) {
  if (width <= 0 || height <= 0 || !PrepareSurface(dc)) return;
  const QRgb outer = Pixel(MixColor(0x000000, base, 10));
  const QRgb inner = Pixel(MixColor(light, 0xFFFFFF, 10));
  const uint32_t light2 = MixColor(base, light, 25);
  const uint32_t mid = MixColor(base, light, 155);

  // With t = height / 3 the weights 255 j / t and 255 j / (height - t) are 765 j / height and
  // 765 j / (2 height), worked out in whole numbers so that true halves go to the even side.
  const int nt = NearestRatio(height, 3);
  std::vector<QRgb> column(static_cast<size_t>(height), Pixel(light2));
  for (int j = 2; j < nt && j < height; ++j) {
    column[static_cast<size_t>(j)] = Pixel(MixColor(mid, light2, NearestRatio(765 * j, height)));
  }
  for (int j = std::max(nt, 0); j <= height - 3; ++j) {
    column[static_cast<size_t>(j)] = Pixel(MixColor(mid, base, NearestRatio(765 * j, 2 * height)));
  }
  for (int j = std::max(height - 2, 0); j < height; ++j) {
    column[static_cast<size_t>(j)] = height >= 3 ? column[static_cast<size_t>(height - 3)] : Pixel(light2);
  }

  // The outline's rounded corners pass inside the four corner pixels, which therefore keep what
  // lies underneath; the ring between the two outlines stays white.
  PaintBox(dc, x, y, 0, 0, width, height, outer, true, [](int) { return qRgb(255, 255, 255); });
  PaintBox(dc, x, y, 2, 2, width - 2, height - 2, inner, true,
           [&column](int row) { return column[static_cast<size_t>(row)]; });
  const QRgb base_px = Pixel(TranslateColor(base));
  if (width >= 3 && height >= 3) {
    PutRaw(dc, x + 1, y + 1, base_px);
    PutRaw(dc, x + width - 2, y + 1, base_px);
    PutRaw(dc, x + width - 2, y + height - 2, base_px);
    PutRaw(dc, x + 1, y + height - 2, base_px);
  }
}

QFont ShadowTextFont(const QString& font_name, double font_size, int font_style) {
  QFont font(font_name);
  font.setPixelSize(std::max(1, static_cast<int>(RoundHalfEven(font_size))));
  font.setBold((font_style & kFontBold) != 0);
  font.setItalic((font_style & kFontItalic) != 0);
  font.setUnderline((font_style & kFontUnderline) != 0);
  font.setStrikeOut((font_style & kFontStrikeout) != 0);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

float DrawShadowText(QImage& dc, const QString& text, double x, double y, uint32_t main,
                     uint32_t glow, uint32_t shadow, const QString& font_name, double font_size,
                     int font_style) {
  if (dc.isNull()) return 0.0f;
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));

  const QFont font = ShadowTextFont(font_name, font_size, font_style);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
  const double ax = 2.0 * x;

  QPainter p(&dc);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  p.setFont(font);
  auto pass = [&](double px, double py, uint32_t argb) {
    p.setPen(QColor::fromRgba(argb));
    p.drawText(QRectF(px, py, 0, 0), flags, lines);
  };
  pass(ax + 1, y + 2, shadow);
  pass(ax - 1, y, glow);
  pass(ax, y + 1, main);
  p.end();

  const QFontMetricsF metrics(font, &dc);
  return static_cast<float>(metrics.boundingRect(QRectF(ax, y + 1, 0, 0), flags, lines).width());
}

void LoadCommonControls(int32_t classes) { static_cast<void>(classes); }

}  // namespace tw
