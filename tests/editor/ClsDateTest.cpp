/*
 * Checks the date and time field on real Qt widgets: a moment goes in through SetValue and is read
 * back through Value, while the text, buttons and key handling are looked at on the widget that
 * hwnd gives. The fixture first sees to the application and a host widget, and Make then builds a
 * field of the wanted kind inside that host. Expected moments come from At, so they read as
 * calendar dates and not as day counts.
 */
#include "editor/ClsDate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "EditorTestApp.h"

namespace tw {
namespace {

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return DateFromFields({y, mo, d, h, mi, s, ms}).value();
}

// A key as the user presses it, delivered the way Qt delivers it (disabled widgets drop it).
void Press(QWidget* widget, Qt::Key key) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &down);
  QApplication::sendEvent(widget, &up);
}

class ClsDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is made, so this comes ahead of the
    // host.
    EnsureApp();
    host_ = std::make_unique<QWidget>();
    host_->resize(300, 40);
  }
  std::unique_ptr<ClsDate> Make(int32_t kind) {
    auto field = std::make_unique<ClsDate>();
    field->Create(host_.get(), 0, 0, 178, 20, kind);
    return field;
  }
  // Belongs to the fixture, so it is still there when the fields a test holds in local variables
  // are destroyed.
  std::unique_ptr<QWidget> host_;
};

TEST_F(ClsDateTest, BothKindsGiveBackTheMomentSetToTheSecond) {
  const DateTime moments[] = {
      At(2024, 12, 31, 23, 59, 59), At(2026, 12, 18, 15, 4, 5), At(1899, 12, 30),
      At(1800, 2, 28, 6, 0, 1), At(2000, 2, 29, 12, 0, 0), At(9999, 12, 31, 23, 59, 59),
      At(100, 1, 1, 0, 0, 1),
  };
  for (int32_t kind : {ClsDate::kLongDate, ClsDate::kTime}) {
    auto field = Make(kind);
    for (DateTime moment : moments) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " value " << moment);
      field->SetValue(moment);
      EXPECT_EQ(field->Value(), moment);
    }
  }
}

TEST_F(ClsDateTest, MillisecondsAreDroppedNotRounded) {
  auto field = Make(ClsDate::kTime);
  // Rounding the 750 ms up would carry through every field to 1 January 2025, 00:00:00; cutting
  // them off stays at 23:59:59.
  field->SetValue(At(2024, 12, 31, 23, 59, 59, 750));
  EXPECT_EQ(field->Value(), At(2024, 12, 31, 23, 59, 59));
  EXPECT_EQ(FieldsFromDate(field->Value()).millisecond, 0);
}

TEST_F(ClsDateTest, ShowsTheLongDateWithCalendarAndTheTimeWithArrows) {
  auto date = Make(ClsDate::kLongDate);
  auto time = Make(ClsDate::kTime);
  date->SetValue(At(2026, 12, 18, 15, 4, 5));
  time->SetValue(At(2026, 12, 18, 15, 4, 5));
  EXPECT_EQ(date->hwnd()->text(), QString::fromUtf8("2026年12月18日 星期五"));
  EXPECT_EQ(time->hwnd()->text(), QString::fromUtf8("下午 03:04:05"));
  // On the twelve-hour clock hour 0 is written as 12 in the morning half, just as 15 above is
  // written as 03 in the afternoon half.
  time->SetValue(At(2026, 12, 18, 0, 30, 0));
  EXPECT_EQ(time->hwnd()->text(), QString::fromUtf8("上午 12:30:00"));
  EXPECT_TRUE(date->hwnd()->calendarPopup());
  EXPECT_FALSE(time->hwnd()->calendarPopup());
  EXPECT_EQ(time->hwnd()->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
  EXPECT_EQ(date->hwnd()->geometry(), QRect(0, 0, 178, 20));
  EXPECT_EQ(date->hwnd()->font().family(), "Tahoma");
  EXPECT_DOUBLE_EQ(date->hwnd()->font().pointSizeF(), 9.0);
}

TEST_F(ClsDateTest, DisabledFieldIgnoresInputUntilEnabledAgain) {
  auto field = Make(ClsDate::kTime);
  const DateTime start = At(2024, 12, 31, 10, 0, 0);
  field->SetValue(start);
  // The Up key steps the current section, so choosing the seconds makes one press worth one
  // second.
  field->hwnd()->setCurrentSection(QDateTimeEdit::SecondSection);

  field->SetEnabled(false);
  EXPECT_FALSE(field->Enabled());
  EXPECT_FALSE(field->hwnd()->isEnabled());
  Press(field->hwnd(), Qt::Key_Up);
  EXPECT_EQ(field->Value(), start);

  field->SetEnabled(true);
  EXPECT_TRUE(field->Enabled());
  Press(field->hwnd(), Qt::Key_Up);
  EXPECT_EQ(field->Value(), At(2024, 12, 31, 10, 0, 1));

  // The date field steps its day and keeps the time it was given.
  auto date = Make(ClsDate::kLongDate);
  date->SetValue(At(2024, 12, 30, 23, 59, 59));
  date->hwnd()->setCurrentSection(QDateTimeEdit::DaySection);
  Press(date->hwnd(), Qt::Key_Up);
  EXPECT_EQ(date->Value(), At(2024, 12, 31, 23, 59, 59));
}

// 7 is neither of the two kinds, so no widget is made: hwnd is null, Value gives 0, and the
// setters have to cope without a widget.
TEST_F(ClsDateTest, OtherKindsCreateNothing) {
  auto field = Make(7);
  EXPECT_EQ(field->hwnd(), nullptr);
  EXPECT_EQ(field->Value(), 0);
  field->SetValue(At(2024, 1, 1));
  field->SetEnabled(false);
  EXPECT_FALSE(field->Enabled());
  EXPECT_TRUE(host_->findChildren<QWidget*>().isEmpty());
}

}  // namespace
}  // namespace tw
