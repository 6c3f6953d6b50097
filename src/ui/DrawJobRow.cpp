#include "DrawJobRow.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "core/DateTime.h"
#include "core/RepeatText.h"
#include "core/Text.h"
#include "ui/JobKindIcons.h"
#include "ui/ModTheme.h"
#include "ui/QtText.h"
#include "ui/RowPaint.h"

namespace tw {

namespace {

constexpr uint32_t kValueColour = 0xFF4B0082;  // indigo
constexpr uint32_t kLabelColour = 0xFF000000;
constexpr double kFontSize = 16;
const QString kUnderline = QStringLiteral("___________________________________");

// The smallest size a text that does not fit is drawn at before it is cut with an ellipsis.
constexpr double kMinFontSize = 10;
// Room kept free at the row's right edge: the text's halo and the frame.
constexpr double kRightMargin = 4;

// The row's width in the row's own pixels (the surface may be drawn at a higher density).
double RowWidth(const QImage& dc) { return dc.deviceIndependentSize().width(); }

// How wide the text draws at that size, halo included.
double TextWidth(const QImage& dc, const QString& text, double size) {
  const QFontMetricsF metrics(RowTextFont(size), &dc);
  return metrics.horizontalAdvance(text) + 1;
}

}  // namespace

RowText FitRowText(const QImage& dc, const QString& text, double x) {
  const double room = RowWidth(dc) - 2 * x - kRightMargin;
  RowText fit{text, kFontSize};
  while (fit.size > kMinFontSize && TextWidth(dc, text, fit.size) > room) fit.size -= 1;
  if (TextWidth(dc, text, fit.size) > room) {
    const QFontMetricsF metrics(RowTextFont(fit.size), &dc);
    fit.text = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, room - 1));
  }
  return fit;
}

namespace {

// A text on the row's frame colour (base): made readable there when the palette darkens it.
float Text(QImage& dc, const QString& text, double x, double y, uint32_t colour, uint32_t base) {
  const RowText fit = FitRowText(dc, text, x);
  // A smaller text keeps the middle of its line.
  const double top = y + (kFontSize - fit.size) / 2;
  return DrawRowText(dc, fit.text, x, top, colour, base, fit.size);
}

// The line under the name: as many underscores as fit, up to its 35.
QString Underline(const QImage& dc, double x) {
  QString line = kUnderline;
  const double room = RowWidth(dc) - 2 * x - kRightMargin;
  while (line.size() > 1 && TextWidth(dc, line, kFontSize) > room) line.chop(1);
  return line;
}

const ClsIcon* KindIcon(int32_t media_type) {
  switch (media_type) {
    case kMediaRadio: return &RadioKindIcon;
    case kMediaMusic: return &MusicKindIcon;
    case kMediaApplication: return &AppKindIcon;
    case kMediaNote: return &NoteKindIcon;
    default: return nullptr;
  }
}

}  // namespace

void PaintJobRow(QImage& dc, const ScheduleJob* job, int row, bool selected) {
  if (dc.isNull()) return;
  const uint32_t base = PaintRowFrame(dc, row, selected, kSysButtonFace);
  if (job == nullptr) return;

  ClockIcon.Draw(dc, 5, 10, 0);
  (job->Enabled ? EnabledIcon : DisabledIcon).Draw(dc, 55, 60, 0);
  if (const ClsIcon* kind = KindIcon(job->MediaType)) kind->Draw(dc, 3, 3, 0);

  Text(dc, Q(WithoutBidiControls(job->Name)), 38, -1, kValueColour, base);
  Text(dc, Underline(dc, 38), 38, 3, kValueColour, base);
  // A label longer than the four characters of Chinese (English) pushes its value right.
  auto label_and_value = [&dc, base](const QString& label, const std::u16string& value, double y) {
    const float width = Text(dc, label, 38, y + 1, kLabelColour, base);
    Text(dc, Q(value), std::max(75.0, (76.0 + width + 8.0) / 2.0), y, kValueColour, base);
  };
  label_and_value(QCoreApplication::translate("tw::DrawJobRow", "最後執行"), LastRunText(*job), 21);
  label_and_value(QCoreApplication::translate("tw::DrawJobRow", "下次執行"), NextRunText(*job), 41);
  label_and_value(QCoreApplication::translate("tw::DrawJobRow", "排程時間"), RepeatText(job->TimeType, job->Interval), 61);
}

void DrawJobRow(const LvCustomDraw* record, int32_t& result, const clsLictView& list, JobRowKey key) {
  std::optional<RowPaint> paint = BeginRowPaint(record, result, list);
  if (!paint) return;
  const int row = paint->item;
  const intptr_t at = key == JobRowKey::RowNumber ? row : list.ItemData(row);
  const ScheduleJob* job =
      (at >= 0 && static_cast<size_t>(at) < Jobs.size()) ? &Jobs[static_cast<size_t>(at)] : nullptr;
  PaintJobRow(paint->surface, job, row, list.Selected(row));
  // The row with the keyboard focus, while the list has it.
  const QRect& target = paint->target;
  if (record->state & kCdisFocus) DrawFocusMark(paint->surface, 1, 1, target.width() - 2, target.height() - 2, kFocusColour);
  record->painter->drawImage(target.topLeft(), paint->surface);
}

void SetUpJobList(clsLictView& list, QWidget* host, JobRowKey key) {
  list.Create(host, kLvsReport | kLvsSingleSel | kLvsNoColumnHeader, 0, 30, 641, 377, 20, 85, kWsExStaticEdge, 9);
  list.SetStyleEx(kLvsExFullRowSelect);
  list.SetLockColumn(false);
  list.SetAutoDraw(true);
  list.ColumnAdd(0, 400, QCoreApplication::translate("tw::DrawJobRow", "專案名稱"));
  QObject::connect(&list, &clsLictView::CustomDraw, &list, [&list, key](LvCustomDraw* record, int32_t& result) {
    DrawJobRow(record, result, list, key);
  });
}

}  // namespace tw
