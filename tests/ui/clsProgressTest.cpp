/*
 * Drives a slider on a real host widget and checks what it stores, what it paints and which
 * signals it raises, in exact order. The fixture connects the slider's signals to one string log;
 * a test clears the log, acts, then compares the whole sequence, so an extra, lost or reordered
 * signal fails it. Input reaches the slider through events sent to the host box, and painting is
 * read back as pixels from the box's surface. Mouse positions turn into values over the full box
 * width of 205, while the track is drawn 200 wide, so the two scales differ. The last two tests do
 * without the fixture and destroy slider and host in either order.
 */
#include "ui/clsProgress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "QtEnvironment.h"
#include "ui/GXMSubclass.h"
#include "ui/ModTheme.h"

namespace tw {
namespace {

using Log = std::vector<std::string>;

// The box is given this colour in SetUp. The expected track colours are mixed with it, so both
// must stay the same value.
constexpr uint32_t kBack = RGB(240, 240, 240);

// Formats with QString::number's default of six significant digits. Logged and expected values
// both go through here, so 50 * 100 / 205 becomes 24.3902 on either side and the strings compare
// equal.
std::string Num(double v) { return QString::number(v).toStdString(); }

// Brings a colour into the QRgb form that QImage::pixel returns, alpha included, so that the two
// can be compared directly.
QRgb Px(uint32_t colour) { return ToQColor(colour).rgba(); }

// A shown window with a 205 x 28 host box and a slider on it, set up as the player sets up its
// sliders, with every event of the slider written to a log.
class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.setGeometry(100, 100, 300, 80);
    box_ = new PictureBox(&window_);
    box_->Move(10, 20, 205, 28);
    box_->SetBackColor(kBack);
    other_ = new QLineEdit(&window_);
    other_->setGeometry(10, 50, 100, 20);
    window_.show();
    // A fatal assertion in SetUp keeps the test body from running, so no test goes on to use the
    // slider_ that is still null here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    slider_ = std::make_unique<clsProgress>();
    slider_->TargetPictureBox(box_);
    slider_->Create();
    slider_->SetProgressHeightDelta(9);
    slider_->SetFontSize(7);
    // The range has to come before the value: a new slider has a maximum of 1, and SetValue clamps
    // to the current maximum.
    slider_->SetMax(100);
    slider_->SetValue(0);
    // Attached last, so the signals raised by the setup calls above are not logged and a test
    // starts with an empty log.
    Attach(*slider_);
  }

  // The lambdas write to log_ through this and have no receiver object, so the connections last
  // until the slider is destroyed or a test disconnects them. Only some arguments are logged: the
  // second one of PositionSet and MouseMove is dropped.
  void Attach(clsProgress& s) {
    QObject::connect(&s, &clsProgress::PositionSet, [this](double v, double) { log_.push_back("PositionSet " + Num(v)); });
    QObject::connect(&s, &clsProgress::PositionSetByMouse,
                     [this](double v) { log_.push_back("PositionSetByMouse " + Num(v)); });
    QObject::connect(&s, &clsProgress::MouseDown, [this] { log_.push_back("MouseDown"); });
    QObject::connect(&s, &clsProgress::MouseMove, [this](double v, double, float x) {
      log_.push_back("MouseMove " + Num(v) + " x " + Num(x));
    });
    QObject::connect(&s, &clsProgress::MouseUp, [this] { log_.push_back("MouseUp"); });
    QObject::connect(&s, &clsProgress::Resize, [this] { log_.push_back("Resize"); });
    QObject::connect(&s, &clsProgress::MouseInside,
                     [this](bool inside) { log_.push_back(inside ? "MouseInside 1" : "MouseInside 0"); });
    QObject::connect(&s, &clsProgress::PostRender,
                     [this](bool enabled) { log_.push_back(enabled ? "PostRender 1" : "PostRender 0"); });
  }

  // Mouse and wheel events as the window system hands them to the box.
  void Mouse(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held) {
    // Built by hand because QTest's mouse calls take whole pixels, while the drag test needs
    // positions such as 102.5. sendEvent delivers before it returns, so the log can be checked
    // straight away.
    QMouseEvent e(type, pos, box_->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(box_, &e);
  }
  void Move(double x, double y = 10, Qt::MouseButtons held = Qt::NoButton) {
    Mouse(QEvent::MouseMove, {x, y}, Qt::NoButton, held);
  }
  void Wheel(QPoint angle) {
    const QPointF pos(50, 10);
    // The angle is Qt's angleDelta, in eighths of a degree: 120 is one notch of an ordinary wheel,
    // positive y turns away from the user, and x is a horizontal turn.
    QWheelEvent e(pos, box_->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(box_, &e);
  }
  void Leave() {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(box_, &e);
  }
  // Reads the drawing surface itself, not the screen, so no paint event has to be processed before
  // a check.
  QRgb At(int x, int y) { return box_->hDC().pixel(x, y); }

  // Members are destroyed in reverse order, so the slider goes before the window, and the window
  // then deletes its children box_ and other_. The raw pointers own nothing.
  QWidget window_;
  PictureBox* box_ = nullptr;
  QLineEdit* other_ = nullptr;
  std::unique_ptr<clsProgress> slider_;
  Log log_;
};

// ---------------------------------------------------------------------------------------------
// Range and value

TEST_F(SliderTest, ValueIsClampedAndAlwaysRaisesPositionSet) {
  struct Case {
    double set;
    double stored;
  };
  // The first case stores 0 over the 0 from SetUp, which shows that an unchanged value still
  // repaints and signals. NaN needs a case of its own because comparisons with it are false, so a
  // plain range check may let it through; it must end as 0.
  for (const Case& c : {Case{-3, 0}, Case{101, 100}, Case{37.25, 37.25}, Case{100, 100},
                        Case{std::numeric_limits<double>::quiet_NaN(), 0},
                        Case{std::numeric_limits<double>::infinity(), 100}}) {
    log_.clear();
    slider_->SetValue(c.set);
    EXPECT_EQ(slider_->Value(), c.stored) << "set " << c.set;
    EXPECT_EQ(log_, (Log{"PostRender 1", "PositionSet " + Num(c.stored)})) << "set " << c.set;
  }
}

TEST_F(SliderTest, MaxIsNeverBelowOneAndRaisesNothing) {
  for (const auto& [set, stored] : std::vector<std::pair<double, double>>{{0, 1}, {0.5, 1}, {-7, 1}, {250, 250}}) {
    log_.clear();
    slider_->SetMax(set);
    EXPECT_EQ(slider_->Max(), stored) << "max " << set;
    EXPECT_EQ(log_, (Log{"PostRender 1"})) << "a new maximum repaints and raises no position event";
  }
  // The loop left the maximum at 250, so 80 is stored whole. Lowering the maximum to 50 then
  // changes the value without a PositionSet, so a listener is not told of this change.
  slider_->SetValue(80);
  log_.clear();
  slider_->SetMax(50);
  EXPECT_EQ(slider_->Value(), 50) << "the value stays within the new range";
  EXPECT_EQ(log_, (Log{"PostRender 1"}));
}

TEST_F(SliderTest, ValHitRaisesOnlyTheMouseNotification) {
  // ValHit clamps like SetValue, 140 becoming 100, but raises PositionSetByMouse alone. A real
  // press or wheel turn raises PositionSet first and then PositionSetByMouse.
  slider_->ValHit(140);
  EXPECT_EQ(slider_->Value(), 100);
  EXPECT_EQ(log_, (Log{"PostRender 1", "PositionSetByMouse 100"}));
}

TEST_F(SliderTest, EnablingRaisesPositionSetDisablingDoesNot) {
  slider_->SetValue(30);
  log_.clear();
  slider_->SetEnabled(false);
  EXPECT_FALSE(slider_->Enabled());
  EXPECT_FALSE(box_->isEnabled());
  EXPECT_EQ(log_, (Log{"PostRender 0"}));
  log_.clear();
  // The value survives being disabled: 30 is announced again here although nobody set it, so a
  // PositionSet listener must cope with a repeated value.
  slider_->SetEnabled(true);
  EXPECT_TRUE(slider_->Enabled());
  EXPECT_EQ(log_, (Log{"PostRender 1", "PositionSet 30"}));
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST_F(SliderTest, TrackAndFillGeometry) {
  // With the 205 x 28 box the track stops 5 pixels short of the right and bottom edges: 205 - 5 =
  // 200 wide, bottom at 28 - 5 = 23. The delta d sets its top at d - 5 = 4 and so its height at 28
  // - 9 = 19.
  slider_->SetValue(50);
  // d = 9: the track from (0, 4) to (200, 23), the fill to nearest(200 * 50 / 100) = 100.
  EXPECT_EQ(slider_->TrackRect(), QRect(0, 4, 200, 19));
  EXPECT_EQ(slider_->FillRect(), QRect(0, 4, 100, 19));

  // Edges carry the plain mix and insides a further mix with white. The inside of the track starts
  // from the already mixed edge colour, so the order of the two mixes matters.
  const QRgb track = Px(MixColor(clsProgress::kTrackColour, kBack, 150));
  const QRgb track_inside = Px(MixColor(MixColor(clsProgress::kTrackColour, kBack, 150), 0xFFFFFF, 100));
  const QRgb fill = Px(clsProgress::kFillColour);
  const QRgb fill_inside = Px(MixColor(clsProgress::kFillColour, 0xFFFFFF, 100));
  const QRgb back = Px(kBack);
  EXPECT_EQ(At(0, 12), fill) << "the fill's left edge";
  EXPECT_EQ(At(50, 12), fill_inside);
  EXPECT_EQ(At(99, 12), fill) << "the fill's right edge is the last column before 100";
  EXPECT_EQ(At(100, 12), track_inside) << "column 100 is the track's inside";
  EXPECT_EQ(At(150, 4), track) << "the track's top edge";
  EXPECT_EQ(At(150, 22), track) << "the track's bottom edge";
  EXPECT_EQ(At(199, 12), track) << "the track's right edge";
  EXPECT_EQ(At(150, 3), back);
  EXPECT_EQ(At(150, 23), back);
  EXPECT_EQ(At(200, 12), back);
  EXPECT_EQ(At(204, 27), back);
  // grab() renders the widget through its own painting, so this ties the surface read by At to
  // what a user would see.
  EXPECT_EQ(box_->grab().toImage().pixel(99, 12), fill) << "the surface is what the box shows";

  // Halves go to the even neighbour: 200 * 0.25 / 100 = 0.5 -> 0, no fill; 1.5 -> 2.
  slider_->SetValue(0.25);
  EXPECT_EQ(slider_->FillRect().width(), 0);
  // With no fill, column 0 shows the track's own left edge, which a fill would otherwise cover.
  EXPECT_EQ(At(0, 12), track);
  slider_->SetValue(0.75);
  EXPECT_EQ(slider_->FillRect().width(), 2);

  // The default inset puts the track in the top-left corner.
  slider_->SetProgressHeightDelta(5);
  EXPECT_EQ(slider_->TrackRect(), QRect(0, 0, 200, 23));
}

TEST_F(SliderTest, DisabledSliderShowsOnlyTheTrack) {
  // At 60 an enabled slider would fill columns 0 to 119, so both probes below, columns 0 and 60,
  // would show fill colours if the fill were still drawn.
  slider_->SetValue(60);
  slider_->SetEnabled(false);
  const QRgb track = Px(MixColor(clsProgress::kTrackColour, kBack, 150));
  EXPECT_EQ(At(0, 12), track);
  EXPECT_EQ(At(60, 12), Px(MixColor(MixColor(clsProgress::kTrackColour, kBack, 150), 0xFFFFFF, 100)));

  // PaintDef greys the disabled track and raises no PostRender.
  log_.clear();
  // PaintDef repaints in the grey colour, whereas SetEnabled(false) above kept the normal track
  // colour and did raise PostRender.
  slider_->PaintDef();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(At(0, 12), Px(MixColor(clsProgress::kGreyColour, kBack, 150)));
  EXPECT_EQ(At(150, 4), Px(MixColor(clsProgress::kGreyColour, kBack, 150)));
}

// The owner's text, drawn in PostRender, stays on the slider after every paint.
TEST_F(SliderTest, TextCentredInPostRender) {
  const QString label = QStringLiteral("50.00 %");
  QObject::connect(slider_.get(), &clsProgress::PostRender,
                   [&] { slider_->text(label, 0, 6, true, RGB(151, 151, 151)); });
  slider_->SetBackColor(kBack);
  slider_->SetValue(50);
  // A deep copy, since the repaints below draw on the same surface.
  const QImage drawn = box_->hDC().copy();

  // The same text placed by hand at ScaleWidth \ 2 - TextWidth \ 2.
  QObject::disconnect(slider_.get(), &clsProgress::PostRender, nullptr, nullptr);
  // Clears the centred text first. Drawing the same text over itself would darken its smoothed
  // edges and the images would differ.
  slider_->PaintMe();
  const auto width = static_cast<int>(std::nearbyint(slider_->TextWidth(label)));
  // Integer halves as in the centred path: 205 / 2 = 102, less half the rounded width.
  // kKeepForeColour draws in the box's fore colour, which the centred call left at the grey, so
  // the images can match only if that colour was kept.
  slider_->text(label, 205 / 2 - width / 2, 6, false, clsProgress::kKeepForeColour);
  EXPECT_EQ(box_->ForeColor(), RGB(151, 151, 151)) << "the colour became the fore colour";
  EXPECT_EQ(box_->hDC(), drawn);

  // Its ink lies around the middle, from y 6 down, in grey over the slider.
  slider_->PaintMe();
  const QImage plain = box_->hDC().copy();
  // Grows to the bounding box of the pixels that differ between the surface with text and the one
  // without, so the slider behind the text does not count as ink.
  QRect ink;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      if (drawn.pixel(x, y) != plain.pixel(x, y)) ink |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.top(), 6);
  // 102 is 205 / 2. The few pixels of slack allow for glyphs whose ink does not fill their advance
  // width evenly.
  EXPECT_LE(std::abs(ink.center().x() - 102), 3);
}

// The text is as wide on the surface as TextWidth says, whatever resolution the surface claims.
TEST_F(SliderTest, TextMatchesItsMeasuredWidth) {
  const QString label = QStringLiteral("88888888");
  slider_->SetFontSize(12);
  // About 96 and 192 dots per inch. A font sized in points would come out twice as wide on the
  // second surface if it followed the image's resolution, while TextWidth is expected to fit both.
  for (int dpm : {3780, 7559}) {
    box_->hDC().setDotsPerMeterX(dpm);
    box_->hDC().setDotsPerMeterY(dpm);
    // Wipes the text of the previous round, which would otherwise be measured along with the new
    // one.
    box_->Cls();
    slider_->text(label, 10, 0, false, RGB(0, 0, 0));
    const QRect ink = test::InkBounds(box_->hDC(), Px(kBack));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.width(), slider_->TextWidth(label), 3) << dpm << " dots per metre";
    EXPECT_NEAR(ink.left(), 10, 2);
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse and wheel

TEST_F(SliderTest, PressAtTheLeftEdge) {
  slider_->SetValue(40);
  log_.clear();
  QTest::mousePress(box_, Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
  // A press may come with the pointer's first move over the box; the press itself follows.
  std::erase_if(log_, [](const std::string& e) { return e.starts_with("MouseMove") || e.starts_with("MouseInside"); });
  // MouseDown comes before the value changes, so a listener still sees the old value, 40, at that
  // moment.
  EXPECT_EQ(log_, (Log{"MouseDown", "PostRender 1", "PositionSet 0", "PositionSetByMouse 0"}));
  EXPECT_EQ(slider_->Value(), 0);
  EXPECT_TRUE(slider_->MouseDriving());
  log_.clear();
  QTest::mouseRelease(box_, Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
  EXPECT_EQ(log_, (Log{"MouseUp"}));
  EXPECT_FALSE(slider_->MouseDriving());
}

TEST_F(SliderTest, AnyButtonPressSetsTheValue) {
  // 41 * 100 / 205 = 20. Sent directly, without a move before it, the press logs no MouseInside:
  // it is a move that starts hover tracking.
  Mouse(QEvent::MouseButtonPress, {41, 10}, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(slider_->Value(), 20);
  EXPECT_EQ(log_, (Log{"MouseDown", "PostRender 1", "PositionSet 20", "PositionSetByMouse 20"}));
}

TEST_F(SliderTest, DragFollowsTheLeftButton) {
  // Gets the hover signal out of the way. Otherwise the drag's move below would be the first over
  // the box and log MouseInside 1 ahead of the expected sequence.
  Move(20);
  Mouse(QEvent::MouseButtonPress, {20.5, 10}, Qt::LeftButton, Qt::LeftButton);
  log_.clear();
  Move(102.5, 10, Qt::LeftButton);
  EXPECT_EQ(log_, (Log{"MouseMove 50 x 102.5", "PostRender 1", "PositionSet 50", "PositionSetByMouse 50"}));
  EXPECT_EQ(slider_->Value(), 50);

  log_.clear();
  // 300 * 100 / 205 is about 146, past the maximum, and is clamped to 100.
  Move(300, 10, Qt::LeftButton);
  EXPECT_EQ(slider_->Value(), 100) << "dragging past the end stops at Max";
  EXPECT_EQ(log_.back(), "PositionSetByMouse 100");

  Mouse(QEvent::MouseButtonRelease, {300, 10}, Qt::LeftButton, Qt::NoButton);
  log_.clear();
  Move(61.5);
  EXPECT_EQ(log_, (Log{"MouseMove 30 x 61.5"})) << "after the release a move only reports";
  EXPECT_EQ(slider_->Value(), 100);

  // A left button held from a press elsewhere does not drive.
  log_.clear();
  // The reported button state alone must not start a drag; a press on the box has to come first.
  // The move still reports 82 * 100 / 205 = 40.
  Move(82, 10, Qt::LeftButton);
  EXPECT_EQ(log_, (Log{"MouseMove 40 x 82"}));
}

TEST_F(SliderTest, RepeatedMousePointRaisesNothing) {
  Move(50, 12);
  log_.clear();
  Move(50, 12);
  // A change in the held buttons at the same point does not count as a move either.
  Move(50, 12, Qt::LeftButton);
  EXPECT_TRUE(log_.empty());
  Move(50, 13);
  EXPECT_EQ(log_, (Log{"MouseMove " + Num(50.0 * 100 / 205) + " x 50"})) << "a new y is a new point";
}

TEST_F(SliderTest, WheelStepsTwoUnits) {
  struct Case {
    double max, start;
    QPoint angle;
    double after;
  };
  // The step is 2 whatever the size of the turn: 15 moves 500 to 502 just as a full notch would.
  // Steps that cross an end are clamped, 99 + 2 to 100 and 0.5 - 2 to 0.
  for (const Case& c : {Case{100, 1, {0, -120}, 0}, Case{100, 50, {0, -120}, 48}, Case{100, 50, {0, 120}, 52},
                        Case{100, 99, {0, 120}, 100}, Case{1000, 500, {0, 15}, 502}, Case{1, 0.5, {0, -120}, 0}}) {
    // The maximum goes first, or a start of 500 would be clamped to the previous case's maximum of
    // 100.
    slider_->SetMax(c.max);
    slider_->SetValue(c.start);
    log_.clear();
    Wheel(c.angle);
    EXPECT_EQ(slider_->Value(), c.after) << "max " << c.max << " from " << c.start << " by " << c.angle.y();
    EXPECT_EQ(log_, (Log{"PostRender 1", "PositionSet " + Num(c.after), "PositionSetByMouse " + Num(c.after)}));
  }

  // A horizontal turn, and any turn on a disabled slider, change nothing.
  slider_->SetMax(100);
  slider_->SetValue(10);
  log_.clear();
  Wheel({120, 0});
  EXPECT_TRUE(log_.empty());
  slider_->SetEnabled(false);
  log_.clear();
  Wheel({0, 120});
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(slider_->Value(), 10);
}

TEST_F(SliderTest, LosingTheFocusEndsAPress) {
  // Qt moves the keyboard focus only within an active window, so without this wait the focus
  // checks below could fail for reasons outside the slider.
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  QTest::mousePress(box_, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
  ASSERT_TRUE(slider_->MouseDriving());
  EXPECT_TRUE(box_->hasFocus()) << "a click gives the slider the focus";
  log_.clear();
  other_->setFocus();
  EXPECT_EQ(log_, (Log{"MouseUp"}));
  EXPECT_FALSE(slider_->MouseDriving());
  log_.clear();
  // Losing the focus already reported MouseUp, so one press can bring two of them, and listeners
  // must not count on a strict pairing with MouseDown.
  QTest::mouseRelease(box_, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
  EXPECT_EQ(log_, (Log{"MouseUp"})) << "the release reports again";

  // Without a press, losing the focus raises nothing.
  box_->setFocus();
  log_.clear();
  other_->setFocus();
  EXPECT_TRUE(log_.empty());
}

TEST_F(SliderTest, HoverTracking) {
  Move(10);
  // Only the front entry is checked because the move's own MouseMove follows it in the log.
  EXPECT_EQ(log_.front(), "MouseInside 1") << "the first move arms tracking before the move is reported";
  EXPECT_TRUE(slider_->CursorInside());
  log_.clear();
  Move(11);
  EXPECT_EQ(log_, (Log{"MouseMove " + Num(11.0 * 100 / 205) + " x 11"}));
  log_.clear();
  Leave();
  EXPECT_EQ(log_, (Log{"MouseInside 0"}));
  EXPECT_FALSE(slider_->CursorInside());
  log_.clear();
  Leave();
  EXPECT_TRUE(log_.empty()) << "no second leave without a move in between";
  Move(12);
  EXPECT_EQ(log_.front(), "MouseInside 1");
}

TEST_F(SliderTest, ResizeRepaintsAndReports) {
  slider_->SetValue(50);
  log_.clear();
  // The track shrinks to 105 - 5 = 100 and the fill to 100 * 50 / 100 = 50, so column 49 is the
  // fill's last. The value is kept and announced again, after the repaint and Resize.
  box_->Move(10, 20, 105, 28);
  EXPECT_EQ(log_, (Log{"PostRender 1", "Resize", "PositionSet 50"}));
  EXPECT_EQ(slider_->FillRect(), QRect(0, 4, 50, 19));
  EXPECT_EQ(At(49, 12), Px(clsProgress::kFillColour));
}

TEST_F(SliderTest, CursorOnPos) {
  const QPoint origin = box_->mapToGlobal(QPoint(0, 0));
  QCursor::setPos(origin + QPoint(41, 5));
  // Some platforms ignore setPos. The position is read back so that the test is skipped there
  // instead of failing.
  if (QCursor::pos() != origin + QPoint(41, 5)) GTEST_SKIP() << "this platform does not move the cursor";
  EXPECT_DOUBLE_EQ(slider_->CursorOnPos(), 20);
  QCursor::setPos(origin + QPoint(-1, 5));
  EXPECT_EQ(slider_->CursorOnPos(), 0);
  // The offset 205 is one past the last column and gives exactly 205 * 100 / 205 = 100. The y of
  // 500 lies far below the box and has no effect.
  QCursor::setPos(origin + QPoint(205, 500));
  EXPECT_EQ(slider_->CursorOnPos(), 100);
  QCursor::setPos(origin + QPoint(102, -40));
  EXPECT_DOUBLE_EQ(slider_->CursorOnPos(), 102.0 * 100 / 205) << "above the box only x counts";
}

// ---------------------------------------------------------------------------------------------
// Lifetime

TEST(SliderLifetimeTest, DestroyingTheSliderUnhooksItsHost) {
  PictureBox box;
  box.resize(100, 28);
  {
    clsProgress slider;
    slider.TargetPictureBox(&box);
    slider.Create();
    // Create puts one hook on the host, and the end of this scope must take it off again, because
    // the box lives on.
    EXPECT_EQ(GXMSubclass::InstalledHooks(&box), 1);
  }
  EXPECT_EQ(GXMSubclass::InstalledHooks(&box), 0);
  QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  // These events would reach a destroyed slider if its hook were still in place; getting through
  // them without a crash is the check.
  QApplication::sendEvent(&box, &e);
  QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

TEST(SliderLifetimeTest, HostGoingFirstLeavesTheSliderInert) {
  clsProgress slider;
  auto box = std::make_unique<PictureBox>();
  box->resize(100, 28);
  slider.TargetPictureBox(box.get());
  slider.Create();
  // Once the host is gone, hwnd() reads null and the setters must work without a box. The value is
  // still clamped and stored: 5 becomes 1, as SetMax was never called.
  box.reset();
  EXPECT_EQ(slider.hwnd(), nullptr);
  slider.SetValue(5);
  slider.SetEnabled(true);
  EXPECT_EQ(slider.Value(), 1) << "Max is still 1";
}

}  // namespace
}  // namespace tw
