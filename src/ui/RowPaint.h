#pragma once
// What the custom-drawn lists (the job lists, the station list) share: how a row's drawing opens
// on the custom-draw record, the row's fill and frame, and the shadowed text of its lines.
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

#include "ui/clsLictView.h"

namespace tw {

// A row the list asks for: its item, where its picture goes on the record's painter (the item's
// top and height, the record's left and width, in the list's client coordinates), and a surface
// of that size at the painter's pixel density to draw the picture on.
struct RowPaint {
  int item = -1;
  QRect target;
  QImage surface;
};

// Answers a custom-draw record. The list and item pre-paint stages are answered with 0x20 (a
// notification per sub-item) and give nothing; every other stage is answered with 4 (the list
// draws nothing itself) and gives the row to paint, or nothing when there is no painter or the
// row is empty.
std::optional<RowPaint> BeginRowPaint(const LvCustomDraw* record, int32_t& result, const clsLictView& list);

// Fills a row's surface with the rows' grey and frames it: the blue glass of the selected row,
// else a gradient by the row number odd or even, blended with `back_colour` (a colour value or a
// system colour reference). The gradient is `run_on` pixels wider than the row. Returns the
// frame's colour, which the row's texts are drawn on.
uint32_t PaintRowFrame(QImage& surface, int row, bool selected, uint32_t back_colour, int run_on = 0);

// The rows' text font at a size in pixels.
QFont RowTextFont(double size);

// Draws a text of the row at (x, y) (the text routine's x: twice that from the left) in the rows'
// font with its wheat halo and white shadow, made readable on the frame colour `base` when the
// palette darkens it. Returns what DrawShadowText returns.
float DrawRowText(QImage& surface, const QString& text, double x, double y, uint32_t colour, uint32_t base,
                  double size);

}  // namespace tw
