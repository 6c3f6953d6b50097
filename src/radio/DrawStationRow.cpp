#include "radio/DrawStationRow.h"

#include <QPainter>

#include "core/Number.h"
#include "core/Text.h"
#include "ui/QtText.h"
#include "ui/RowPaint.h"

namespace tw {

namespace {

constexpr uint32_t kNameColour = 0xFF0000FF;       // blue
constexpr uint32_t kTypeColour = 0xFF000000;       // black
constexpr uint32_t kListenersColour = 0xFFCD5C5C;  // indian red
constexpr double kFontSize = 16;

QString Shown(const std::u16string& s) { return Q(WithoutBidiControls(s)); }

}  // namespace

void PaintStationRow(QImage& dc, const StationRow& row, int item, bool selected,
                     uint32_t back_colour) {
  if (dc.isNull()) return;
  // In the row's own pixels; a surface for a scaled screen has more of them.
  const int w = static_cast<int>(dc.width() / dc.devicePixelRatio());
  // The gradient is two pixels wider than the row: its right edge falls outside, so the row runs on.
  const uint32_t base = PaintRowFrame(dc, item, selected, back_colour, 2);
  // The text routine doubles its x argument. Every text comes from a directory's page, so none
  // keeps a bidirectional control that would show its characters in another order.
  DrawRowText(dc, Shown(row.name), 2, 0, kNameColour, base, kFontSize);
  DrawRowText(dc, QStringLiteral("[ ") + Shown(row.type) + QStringLiteral(" ] ") + Shown(row.bitRate), 8, 19,
              kTypeColour, base, kFontSize);
  DrawRowText(dc, Shown(row.listeners), RoundHalfEven(w / 2.0 - 65), 19, kListenersColour, base, kFontSize);
}

void DrawStationRow(const LvCustomDraw* record, int32_t& result, const clsLictView& list,
                    uint32_t back_colour) {
  std::optional<RowPaint> paint = BeginRowPaint(record, result, list);
  if (!paint) return;
  const int item = paint->item;
  StationRow row;
  row.name = list.text(item, 0).toStdU16String();
  row.type = list.text(item, 1).toStdU16String();
  row.bitRate = list.text(item, 2).toStdU16String();
  row.url = list.text(item, 3).toStdU16String();
  row.listeners = list.text(item, 4).toStdU16String();
  row.extra = list.text(item, 5).toStdU16String();
  PaintStationRow(paint->surface, row, item, list.Selected(item), back_colour);
  record->painter->drawImage(paint->target.topLeft(), paint->surface);
}

}  // namespace tw
