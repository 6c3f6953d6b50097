#pragma once
// The row of a job in the two job lists: clock icon with its enabled mark and kind icon, the
// job's name over a line of underscores, and its last run, next run and repeat rule.
#include <QImage>
#include <QString>
#include <cstdint>

#include "core/Jobs.h"
#include "ui/clsLictView.h"

namespace tw {

// How a list's row finds its job in Jobs: by the row number (the main window's list, rebuilt
// from the table) or by the table position the row carries as item data (the editor's list).
enum class JobRowKey { RowNumber, ItemData };

// Paints the row of a job onto a surface of the row's size: fill, frame (selected, or by the
// row number odd or even), icons, then the texts. With no job only the fill and the frame.
void PaintJobRow(QImage& surface, const ScheduleJob* job, int row, bool selected);

// A text of the row as it is drawn at x (the text routine's x: twice that from the left) so that
// it shows whole with whatever font stands in for the named one: measured, and when it does not
// fit before the row's right edge, smaller (down to 10 pixels); below that cut with an ellipsis.
struct RowText {
  QString text;
  double size = 16;
};
RowText FitRowText(const QImage& surface, const QString& text, double x);

// The custom-draw handler of a job list. The list and item pre-paint stages are answered with
// 0x20 (a notification per sub-item); every other stage paints the row's picture onto the
// record's painter at the row and is answered with 4 (the list draws nothing itself).
void DrawJobRow(const LvCustomDraw* record, int32_t& result, const clsLictView& list, JobRowKey key);

// Creates a job list in its host box as both windows have it: a report view with single
// selection, no header and 85-pixel rows, selected by the full row, its one column "專案名稱",
// and its rows drawn by DrawJobRow finding their jobs by the key.
void SetUpJobList(clsLictView& list, QWidget* host, JobRowKey key);

}  // namespace tw
