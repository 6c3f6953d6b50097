#include "radio/DrawStationRow.h"

#include <QPainter>

#include "core/Number.h"
#include "core/Text.h"
#include "ui/Contrast.h"
#include "ui/ModTheme.h"

namespace tw {

namespace {

constexpr uint32_t kRowFill = RGB(235, 235, 235);
constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kNameColour = 0xFF0000FF;       // blue
constexpr uint32_t kTypeColour = 0xFF000000;       // black
constexpr uint32_t kListenersColour = 0xFFCD5C5C;  // indian red
constexpr uint32_t kGlowColour = 0xFFF5DEB3;       // wheat
constexpr uint32_t kShadowColour = 0xFFFFFFFF;
constexpr double kFontSize = 16;

QString Shown(const std::u16string& s) {
  const std::u16string shown = WithoutBidiControls(s);
  return QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size()));
}

// A text on the row's frame colour (base): made readable there when the palette darkens it.
void Text(QImage& dc, const QString& text, double x, double y, uint32_t colour, uint32_t base) {
  static const QString kFontName = QStringLiteral("Arial Unicode MS");
  const ShadowColours c = ReadableShadowColours({colour, kGlowColour, kShadowColour}, base);
  DrawShadowText(dc, text, x, y, c.main, c.glow, c.shadow, kFontName, kFontSize, kFontBold);
}

}  // namespace

void PaintStationRow(QImage& dc, const StationRow& row, int item, bool selected,
                     uint32_t back_colour) {
  if (dc.isNull()) return;
  // In the row's own pixels; a surface for a scaled screen has more of them.
  const int w = static_cast<int>(dc.width() / dc.devicePixelRatio());
  const int h = static_cast<int>(dc.height() / dc.devicePixelRatio());
  AlphaFill(dc, 0, 0, w, h, kRowFill);
  uint32_t base;
  if (selected) {
    base = MixColor(RGB(128, 208, 224), back_colour, 150);
    DrawGlassBox(dc, 0, 0, w - 1, h - 1, kWhite, base);
  } else {
    base = item % 2 != 0 ? MixColor(RGB(243, 243, 243), back_colour, 255)
                         : MixColor(RGB(247, 247, 247), back_colour, 150);
    // Two pixels wider than the row: its right edge falls outside, so the row runs on.
    DrawGradientBox(dc, 0, 0, w + 2, h - 1, kWhite, base);
  }
  // The text routine doubles its x argument. Every text comes from a directory's page, so none
  // keeps a bidirectional control that would show its characters in another order.
  Text(dc, Shown(row.name), 2, 0, kNameColour, base);
  Text(dc, QStringLiteral("[ ") + Shown(row.type) + QStringLiteral(" ] ") + Shown(row.bitRate), 8,
       19, kTypeColour, base);
  Text(dc, Shown(row.listeners), RoundHalfEven(w / 2.0 - 65), 19, kListenersColour, base);
}

void DrawStationRow(const LvCustomDraw* record, int32_t& result, const clsLictView& list,
                    uint32_t back_colour) {
  if (record == nullptr) return;
  if (record->stage == kCddsPrePaint || record->stage == kCddsItemPrePaint) {
    result = kCdrfNotifySubItemDraw;
    return;
  }
  result = kCdrfSkipDefault;
  const int item = record->item;
  const QRect bounds = list.GetItemRect(item);
  // The row is as wide as the record's rectangle and as high as the item, at the item's top;
  // the record's rectangle is in the list's client coordinates already.
  const QRect target(record->rect.left(), bounds.top(), record->rect.width(), bounds.height());
  if (record->painter == nullptr || target.width() <= 0 || target.height() <= 0) return;

  StationRow row;
  row.name = list.text(item, 0).toStdU16String();
  row.type = list.text(item, 1).toStdU16String();
  row.bitRate = list.text(item, 2).toStdU16String();
  row.url = list.text(item, 3).toStdU16String();
  row.listeners = list.text(item, 4).toStdU16String();
  row.extra = list.text(item, 5).toStdU16String();

  QImage surface = CreateMemDC(target.width(), target.height(), record->painter->device()->devicePixelRatioF());
  if (surface.isNull()) return;
  PaintStationRow(surface, row, item, list.Selected(item), back_colour);
  record->painter->drawImage(target.topLeft(), surface);
}

}  // namespace tw
