#pragma once
// A date or time field over QDateTimeEdit: the long date with a drop-down calendar
// ("2026年12月18日 星期五"), or the time changed with up-down arrows ("下午 03:04:05").
// Its value is a whole moment to the second; the part a kind does not show is kept as it
// was last set, so that what is set reads back unchanged.
#include <QDateTimeEdit>
#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "core/DateTime.h"

namespace tw {

class ClsDate {
 public:
  enum Kind : int32_t { kTime = 0, kLongDate = 1 };

  ClsDate() = default;
  ~ClsDate();
  ClsDate(const ClsDate&) = delete;
  ClsDate& operator=(const ClsDate&) = delete;

  // The last value set (true until first set).
  bool Enabled() const { return enabled_; }
  // Enables the field exactly when true (a disabled field is greyed and takes no input) and
  // repaints it at once.
  void SetEnabled(bool on);

  // Creates the field of the kind at x, y with the size (pixels) in the parent, font
  // "Tahoma" 9 pt, showing the present moment. Any other kind creates nothing. A second
  // Create replaces the first field.
  void Create(QWidget* parent, int x, int y, int width, int height, int32_t kind);
  // The field; null before Create.
  QDateTimeEdit* hwnd() const { return picker_; }

  // The moment shown, to the second (milliseconds dropped); 0 without a field.
  DateTime Value() const;
  // Shows that moment (milliseconds set to 0). Years 100 to 9999.
  void SetValue(DateTime value);

 private:
  QPointer<QDateTimeEdit> picker_;
  int32_t kind_ = -1;
  bool enabled_ = true;
  DateFields kept_;  // the moment last set; the part the field does not show comes from here
};

}  // namespace tw
