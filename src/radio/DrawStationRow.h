#pragma once
// The row of a station in the directory list: a grey fill, a frame by the row's index (or the
// blue glass of the selected row), the station's name in blue, its type and bit rate below in
// black, and its listeners text towards the right in indian red.
#include <QImage>
#include <cstdint>

#include "radio/StationRow.h"
#include "ui/clsLictView.h"

namespace tw {

// Paints the row onto a surface of the row's size; `back_colour` is the window's back colour
// the frames blend with (a colour value or a system colour reference).
void PaintStationRow(QImage& surface, const StationRow& row, int item, bool selected,
                     uint32_t back_colour);

// The custom-draw handler of the station list. The list and item pre-paint stages are answered
// with 0x20 (a notification per sub-item); every other stage paints the whole row from the
// list's six columns onto the record's painter and is answered with 4.
void DrawStationRow(const LvCustomDraw* record, int32_t& result, const clsLictView& list,
                    uint32_t back_colour);

}  // namespace tw
