#include "DrawJobRow.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>

#include "core/DateTime.h"
#include "core/RepeatText.h"
#include "core/Text.h"
#include "ui/JobKindIcons.h"
#include "ui/ModTheme.h"

namespace tw {

namespace {

constexpr uint32_t kRowFill = RGB(235, 235, 235);
constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kValueColour = 0xFF4B0082;  // indigo
constexpr uint32_t kLabelColour = 0xFF000000;
constexpr uint32_t kGlowColour = 0xFFF5DEB3;  // wheat
constexpr uint32_t kShadowColour = 0xFFFFFFFF;
constexpr double kFontSize = 16;
const QString kUnderline = QStringLiteral("___________________________________");

QString Q(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

float Text(QImage& dc, const QString& text, double x, double y, uint32_t colour) {
  static const QString kFontName = QStringLiteral("Arial Unicode MS");
  return DrawShadowText(dc, text, x, y, colour, kGlowColour, kShadowColour, kFontName, kFontSize, kFontBold);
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
  const int w = dc.width();
  const int h = dc.height();
  if (dc.isNull()) return;
  AlphaFill(dc, 0, 0, w, h, kRowFill);
  if (selected) {
    DrawGlassBox(dc, 0, 0, w - 1, h - 1, kWhite, MixColor(RGB(128, 208, 224), kSysButtonFace, 150));
  } else if (row % 2 != 0) {
    DrawGradientBox(dc, 0, 0, w, h - 1, kWhite, MixColor(RGB(243, 243, 243), kSysButtonFace, 255));
  } else {
    DrawGradientBox(dc, 0, 0, w, h - 1, kWhite, MixColor(RGB(247, 247, 247), kSysButtonFace, 150));
  }
  if (job == nullptr) return;

  ClockIcon.Draw(dc, 5, 10, 0);
  (job->Enabled ? EnabledIcon : DisabledIcon).Draw(dc, 55, 60, 0);
  if (const ClsIcon* kind = KindIcon(job->MediaType)) kind->Draw(dc, 3, 3, 0);

  Text(dc, Q(WithoutBidiControls(job->Name)), 38, -1, kValueColour);
  Text(dc, kUnderline, 38, 3, kValueColour);
  // A label longer than the four characters of Chinese (English) pushes its value right.
  auto label_and_value = [&dc](const QString& label, const std::u16string& value, double y) {
    const float width = Text(dc, label, 38, y + 1, kLabelColour);
    Text(dc, Q(value), std::max(75.0, (76.0 + width + 8.0) / 2.0), y, kValueColour);
  };
  label_and_value(QCoreApplication::translate("tw::DrawJobRow", "最後執行"), LastRunText(*job), 21);
  label_and_value(QCoreApplication::translate("tw::DrawJobRow", "下次執行"), NextRunText(*job), 41);
  label_and_value(QCoreApplication::translate("tw::DrawJobRow", "排程時間"), RepeatText(job->TimeType, job->Interval), 61);
}

void DrawJobRow(const LvCustomDraw* record, int32_t& result, const clsLictView& list, JobRowKey key) {
  if (record == nullptr) return;
  if (record->stage == kCddsPrePaint || record->stage == kCddsItemPrePaint) {
    result = kCdrfNotifySubItemDraw;
    return;
  }
  result = kCdrfSkipDefault;
  const int row = record->item;
  const QRect bounds = list.GetItemRect(row);
  // The record's rectangle is in the list's client coordinates already, so its left edge is
  // where the row's picture goes.
  const QRect target(record->rect.left(), bounds.top(), record->rect.width(), bounds.height());
  if (record->painter == nullptr || target.width() <= 0 || target.height() <= 0) return;

  const intptr_t at = key == JobRowKey::RowNumber ? row : list.ItemData(row);
  const ScheduleJob* job =
      (at >= 0 && static_cast<size_t>(at) < Jobs.size()) ? &Jobs[static_cast<size_t>(at)] : nullptr;

  QImage surface = CreateMemDC(target.width(), target.height());
  if (surface.isNull()) return;
  PaintJobRow(surface, job, row, list.Selected(row));
  // The row with the keyboard focus, while the list has it.
  if (record->state & kCdisFocus) DrawFocusMark(surface, 1, 1, surface.width() - 2, surface.height() - 2, kFocusColour);
  record->painter->drawImage(target.topLeft(), surface);
}

}  // namespace tw
