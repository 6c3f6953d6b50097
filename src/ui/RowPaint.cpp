/*
 * Supplies the steps of painting one list row off screen. BeginRowPaint answers the list's
 * notification and makes the surface, PaintRowFrame fills it and returns the frame colour, and
 * DrawRowText takes that colour as `base` to keep its text readable. The frame must therefore be
 * painted before the texts.
 */
#include "ui/RowPaint.h"

#include <QPainter>

#include "ui/Contrast.h"
#include "ui/ModTheme.h"

namespace tw {

namespace {

constexpr uint32_t kRowFill = RGB(235, 235, 235);
constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kGlowColour = 0xFFF5DEB3;  // wheat
constexpr uint32_t kShadowColour = 0xFFFFFFFF;
const QString kFontName = QStringLiteral("Arial Unicode MS");

}  // namespace

std::optional<RowPaint> BeginRowPaint(const LvCustomDraw* record, int32_t& result, const clsLictView& list) {
  if (record == nullptr) return std::nullopt;
  if (record->stage == kCddsPrePaint || record->stage == kCddsItemPrePaint) {
    result = kCdrfNotifySubItemDraw;
    return std::nullopt;
  }
  // Set before the checks below, so a row that is given up for want of a painter or of room is
  // still not drawn by the list.
  result = kCdrfSkipDefault;
  RowPaint row;
  row.item = record->item;
  const QRect bounds = list.GetItemRect(row.item);
  // The record's rectangle is in the list's client coordinates already, so its left edge is
  // where the row's picture goes.
  row.target = QRect(record->rect.left(), bounds.top(), record->rect.width(), bounds.height());
  if (record->painter == nullptr || row.target.width() <= 0 || row.target.height() <= 0) return std::nullopt;
  // The surface takes the painter's pixel ratio, so a scaled screen gets a sharp picture instead
  // of an enlarged one.
  row.surface = CreateMemDC(row.target.width(), row.target.height(), record->painter->device()->devicePixelRatioF());
  if (row.surface.isNull()) return std::nullopt;
  return row;
}

uint32_t PaintRowFrame(QImage& dc, int row, bool selected, uint32_t back_colour, int run_on) {
  // In the row's own pixels; a surface for a scaled screen has more of them.
  const int w = static_cast<int>(dc.width() / dc.devicePixelRatio());
  // A surface 45 pixels high at ratio 1.5 gives h = 30, the height the drawing calls below count
  // in.
  const int h = static_cast<int>(dc.height() / dc.devicePixelRatio());
  AlphaFill(dc, 0, 0, w, h, kRowFill);
  if (selected) {
    const uint32_t base = MixColor(RGB(128, 208, 224), back_colour, 150);
    DrawGlassBox(dc, 0, 0, w - 1, h - 1, kWhite, base);
    return base;
  }
  const uint32_t base = row % 2 != 0 ? MixColor(RGB(243, 243, 243), back_colour, 255)
                                     : MixColor(RGB(247, 247, 247), back_colour, 150);
  DrawGradientBox(dc, 0, 0, w + run_on, h - 1, kWhite, base);
  return base;
}

// Same face and weight as DrawRowText uses, so measurements made with this font match the drawn
// text.
QFont RowTextFont(double size) { return ShadowTextFont(kFontName, size, kFontBold); }

float DrawRowText(QImage& dc, const QString& text, double x, double y, uint32_t colour, uint32_t base,
                  double size) {
  const ShadowColours c = ReadableShadowColours({colour, kGlowColour, kShadowColour}, base);
  return DrawShadowText(dc, text, x, y, c.main, c.glow, c.shadow, kFontName, size, kFontBold);
}

}  // namespace tw
