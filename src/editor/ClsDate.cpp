/*
 * Wraps a Qt date or time editor and keeps the full moment behind it, since each kind shows only
 * half. SetValue stores the moment and shows its half; Value puts the half on screen back into the
 * stored one. Without a field, setting a value does nothing.
 */
#include "ClsDate.h"

#include <QCoreApplication>
#include <QFont>
#include <QLocale>

#include "ui/Fonts.h"
#include "ui/Language.h"

namespace tw {

// The QPointer turns null if the parent has deleted the field first, and deleting null does
// nothing.
ClsDate::~ClsDate() { delete picker_.data(); }

void ClsDate::SetEnabled(bool on) {
  // Remembered even without a field; Create applies it.
  enabled_ = on;
  if (picker_ == nullptr) return;
  picker_->setEnabled(on);
  picker_->repaint();
}

void ClsDate::Create(QWidget* parent, int x, int y, int width, int height, int32_t kind) {
  // The old field goes before the kind is checked, so an unknown kind leaves no field at all.
  delete picker_.data();
  picker_ = nullptr;
  kind_ = -1;
  if (kind != kTime && kind != kLongDate) return;
  kind_ = kind;
  auto* picker = new QDateTimeEdit(parent);
  // The names of days and months, and the morning and afternoon, in the language shown.
  picker->setLocale(ShownLocale());
  // Wall-clock times: no daylight-saving gap may move a moment that is set.
  picker->setTimeSpec(Qt::UTC);
  picker->setWrapping(true);
  if (kind == kLongDate) {
    picker->setDisplayFormat(QCoreApplication::translate("tw::ClsDate", "yyyy年M月d日 dddd"));
    picker->setDateRange(QDate(kMinYear, 1, 1), QDate(kMaxYear, 12, 31));
    picker->setCalendarPopup(true);
  } else {
    picker->setDisplayFormat(QCoreApplication::translate("tw::ClsDate", "AP hh:mm:ss"));
  }
  RegisterFontSubstitutes();
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(9);
  picker->setFont(font);
  picker->setGeometry(x, y, width, height);
  picker->setEnabled(enabled_);
  picker_ = picker;
  // Must follow the assignment of picker_, as SetValue returns early without a field; it also
  // fills kept_.
  SetValue(Now());
  picker->show();
}

DateTime ClsDate::Value() const {
  if (picker_ == nullptr) return 0;
  // With 2026-12-18 15:04:05 set and the time field changed to 16:00:00, the result is 2026-12-18
  // 16:00:00.
  DateFields f = kept_;
  if (kind_ == kLongDate) {
    const QDate d = picker_->date();
    f.year = d.year();
    f.month = d.month();
    f.day = d.day();
  } else {
    const QTime t = picker_->time();
    f.hour = t.hour();
    f.minute = t.minute();
    f.second = t.second();
  }
  f.millisecond = 0;
  // Fields that form no valid date read as 0, the same as no field.
  return DateFromFields(f).value_or(0);
}

void ClsDate::SetValue(DateTime value) {
  if (picker_ == nullptr) return;
  DateFields f = FieldsFromDate(value);
  f.millisecond = 0;
  kept_ = f;
  if (kind_ == kLongDate) {
    picker_->setDate(QDate(f.year, f.month, f.day));
  } else {
    picker_->setTime(QTime(f.hour, f.minute, f.second));
  }
}

}  // namespace tw
