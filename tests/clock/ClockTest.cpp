#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QPointer>
#include <cmath>
#include <vector>

#include "clock/ClockFace.h"
#include "clock/FrmTime.h"
#include "ui/FormRuntime.h"
#include "ui/PictureBox.h"
#include "ui/ScreenFit.h"
#include "ui/clsControl.h"

namespace tw {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "clock_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

const QRgb kFace = qRgb(104, 128, 104);
const QRgb kUnlit = qRgb(96, 120, 96);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);

bool Inside(const Segment& s, int x, int y) { return x >= s.left && x <= s.right && y >= s.top && y <= s.bottom; }

// The colour a cell pixel must have, worked out from the shapes alone: black where a lit shape
// covers it, else unlit where a shadow (a shape moved one right and one down) covers it, else
// the face.
QRgb Expected(const std::vector<Segment>& all, const std::vector<Segment>& lit, int x, int y) {
  for (const Segment& s : lit) {
    if (Inside(s, x, y)) return kBlack;
  }
  for (const Segment& s : all) {
    if (Inside(s, x - 1, y - 1)) return kUnlit;
  }
  return kFace;
}

void ExpectCell(const QImage& image, int origin_x, const std::vector<Segment>& all, const std::vector<Segment>& lit,
                const char* what) {
  int wrong = 0;
  for (int y = 0; y < kDigitCellHeight; ++y) {
    for (int x = 0; x < kDigitCellWidth; ++x) {
      const QRgb want = Expected(all, lit, x, y);
      const QRgb got = image.pixel(origin_x + x, y) | 0xFF000000u;
      if (got != want && wrong++ < 5) {
        ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << std::hex << got << " instead of " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << what;
}

std::vector<Segment> Segments(const char* letters) {
  std::vector<Segment> out;
  for (const char* c = letters; *c; ++c) out.push_back(DigitSegments()[static_cast<size_t>(*c - 'a')]);
  return out;
}

TEST(DigitStrip, CellsFollowTheSegmentTable) {
  const QImage strip = DigitStrip();
  ASSERT_EQ(strip.size(), QSize(208, 25));
  EXPECT_EQ(strip.depth(), 24);
  const auto all = Segments("abcdefg");
  ExpectCell(strip, 8 * 16, all, all, "8");
  ExpectCell(strip, 1 * 16, all, Segments("bc"), "1");
  ExpectCell(strip, 2 * 16, all, Segments("abdeg"), "2");
  ExpectCell(strip, 7 * 16, all, Segments("abc"), "7");
  ExpectCell(strip, 12 * 16, all, {}, "ghost");
  const std::vector<Segment> dots = {{6, 7, 6, 7}, {6, 7, 16, 17}};
  ExpectCell(strip, 10 * 16, dots, dots, "colon");
  ExpectCell(strip, 11 * 16, {}, {}, "blank");
}

TEST(DigitStrip, DrawDigitCopiesOneCellToItsPosition) {
  const QImage strip = DigitStrip();
  QImage box = GhostDigits(strip, 4);
  DrawDigit(strip, box, 3, 1, 2);
  DrawDigit(strip, box, 13, 1, 3);  // outside the strip: nothing
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(box.pixel(x, y) | 0xFF000000u, strip.pixel(12 * 16 + x, y)) << x << "," << y;
      ASSERT_EQ(box.pixel(16 + x, y) | 0xFF000000u, strip.pixel(3 * 16 + x, y)) << x << "," << y;
      ASSERT_EQ(box.pixel(32 + x, y) | 0xFF000000u, strip.pixel(12 * 16 + x, y)) << x << "," << y;
    }
  }
}

TEST(ClockDigits, SplitYearAndDesignator) {
  EXPECT_EQ(SplitDigits(7).tens, 0);
  EXPECT_EQ(SplitDigits(7).ones, 7);
  EXPECT_EQ(SplitDigits(59).tens, 5);
  EXPECT_EQ(SplitDigits(59).ones, 9);
  EXPECT_EQ(SplitDigits(10).tens, 1);
  EXPECT_EQ(SplitDigits(10).ones, 0);
  EXPECT_EQ(YearDigits(2026), (std::array<int, 4>{2, 0, 2, 6}));
  EXPECT_EQ(YearDigits(987), (std::array<int, 4>{9, 8, 7, 0}));  // a missing character counts 0
  EXPECT_EQ(AmPmDesignator(QTime(11, 59, 59)), QStringLiteral("上午"));
  EXPECT_EQ(AmPmDesignator(QTime(12, 0, 0)), QStringLiteral("下午"));
  EXPECT_EQ(AmPmDesignator(QTime(0, 0, 0)), QStringLiteral("上午"));
  EXPECT_EQ(DialCentre(15), 36);
  EXPECT_EQ(DialCentre(12), 37);
}

// A surface large enough for the whole dial.
QImage Dial(int hour, int minute, int second, int centre = 36) {
  QImage surface(80, 80, QImage::Format_ARGB32_Premultiplied);
  surface.fill(Qt::white);
  DrawDial(surface, centre, hour, minute, second);
  return surface;
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

// Pixels from 2 pixels off the centre out to `length` along a straight direction (dx, dy).
void ExpectHand(const QImage& dial, int centre, int dx, int dy, int length, QRgb colour, const char* what) {
  for (int d = 2; d <= length; ++d) {
    EXPECT_EQ(At(dial, centre + d * dx, centre + d * dy), colour) << what << " at distance " << d;
  }
}

// What a screen reader speaks of the face: the date, the designator and the 24-hour digits.
TEST(ClockDigits, FaceTextReadsTheDateAndTheTimeAsShown) {
  const struct {
    QDateTime at;
    const char* text;
  } cases[] = {
      {QDateTime(QDate(2026, 12, 18), QTime(9, 5, 7)), "2026年12月18日 上午 09時05分07秒"},
      {QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)), "2027年1月1日 上午 00時00分00秒"},
      {QDateTime(QDate(2027, 1, 1), QTime(12, 0, 0)), "2027年1月1日 下午 12時00分00秒"},
      {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "2026年12月31日 下午 23時59分59秒"},
  };
  for (const auto& c : cases) EXPECT_EQ(ClockFaceText(c.at), QString::fromUtf8(c.text)) << c.text;
}

TEST(Dial, HandsPointAsTheTimeSays) {
  // Midnight: every hand straight up; the second hand, drawn last, covers the others.
  QImage dial = Dial(0, 0, 0);
  ExpectHand(dial, 36, 0, -1, 32, kRed, "00:00:00 up");
  EXPECT_EQ(At(dial, 36 + 5, 36), kFace);  // nothing points right

  // 12:00:00: the hour hand at 270 degrees, up too.
  dial = Dial(12, 0, 0);
  ExpectHand(dial, 36, 0, -1, 32, kRed, "12:00:00 up");

  // 15:00:00: the hour hand at 360 degrees points right, 22 pixels long (32 / 1.4).
  dial = Dial(15, 0, 0);
  ExpectHand(dial, 36, 1, 0, 22, kBlack, "15:00:00 hour");
  EXPECT_EQ(At(dial, 36 + 24, 36), kFace);
  ExpectHand(dial, 36, 0, -1, 32, kRed, "15:00:00 second");
  EXPECT_EQ(Dial(3, 0, 0), dial);

  // Three hands apart: hour right, minute down (blue), second left (red).
  dial = Dial(15, 30, 45);
  ExpectHand(dial, 36, 1, 0, 22, kBlack, "hour");
  ExpectHand(dial, 36, 0, 1, 32, kBlue, "minute");
  ExpectHand(dial, 36, -1, 0, 32, kRed, "second");
  EXPECT_EQ(At(dial, 36, 36 - 10), kFace);

  // The hour hand moves on whole hours only.
  EXPECT_EQ(Dial(15, 59, 45).pixel(36 + 20, 36) | 0xFF000000u, kBlack);
  EXPECT_EQ(At(Dial(15, 59, 45), 36 + 15, 36 + 3), kFace);
}

TEST(Dial, MarksDotsAndClipping) {
  // Minute and second hands between the marks: each tip covers only its own minute dot.
  const QImage dial = Dial(15, 8, 52, 37);
  // The 13 hour marks are 3 x 3 squares at radius 32 (0 and 360 degrees coincide).
  for (int a = 0; a < 360; a += 30) {
    const QPoint p = DialPoint(37, 32, a);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(At(dial, p.x() + dx, p.y() + dy), kBlack) << a;
    }
  }
  EXPECT_EQ(DialPoint(37, 32, 0), QPoint(69, 37));
  EXPECT_EQ(DialPoint(37, 32, 270), QPoint(37, 5));
  // A minute dot is one pixel with the face around it.
  const QPoint dot = DialPoint(37, 32, 6);
  EXPECT_EQ(dot, QPoint(69, 40));
  EXPECT_EQ(At(dial, dot.x(), dot.y()), kBlack);
  EXPECT_EQ(At(dial, dot.x() + 1, dot.y() + 1), kFace);
  EXPECT_EQ(At(dial, dot.x() - 1, dot.y()), kFace);
  int black = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) black += At(dial, x, y) == kBlack;
  }
  // 12 squares of 9, 48 single dots less the two under the hands' tips, and the hour hand's 23
  // pixels off the centre.
  EXPECT_EQ(black, 12 * 9 + 48 - 2 + 23);

  // A surface smaller than the dial clips it and nothing goes wrong.
  QImage small(270, 60, QImage::Format_ARGB32_Premultiplied);
  DrawDial(small, 36, 6, 30, 0);
  EXPECT_EQ(At(small, 36, 59), kBlue);
  EXPECT_EQ(At(small, 200, 30), kFace);
}

TEST(KeepClockOnScreen, EachEdge) {
  const QSize screen(1920, 1080);
  struct Case {
    QRect in;
    QPoint out;
  } cases[] = {
      {{-50, 300, 270, 60}, {0, 300}},        // over the left edge
      {{400, -20, 270, 60}, {400, 0}},        // over the top
      {{1800, 300, 270, 60}, {1650, 300}},    // over the right
      {{400, 1050, 270, 60}, {400, 1020}},    // over the bottom
      {{-10, -10, 270, 60}, {0, 0}},          // a corner
      {{1700, 1070, 270, 60}, {1650, 1020}},  // the other corner
      {{500, 500, 270, 60}, {500, 500}},      // fully on the screen: stays
      {{-5, 0, 2000, 60}, {-80, 0}},          // wider than the screen: the right edge wins
  };
  for (const Case& c : cases) {
    const QRect kept = FitOnScreen(c.in, screen);
    EXPECT_EQ(kept.topLeft(), c.out) << c.in.x() << "," << c.in.y();
    EXPECT_EQ(kept.size(), c.in.size());
  }
}

// The window on the offscreen platform with a clock the test sets.
class FrmTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    FrmTime::Now = [this] { return now_; };
    FrmTime::FadePause = [this](int ms) { paused_ms_ += ms; };
  }
  void TearDown() override {
    UnloadDesktopClock();
    QCoreApplication::processEvents();
    FrmTime::Now = [] { return QDateTime::currentDateTime(); };
  }

  // Whether the box shows these digits, cell by cell, as the strip has them.
  static void ExpectDigits(PictureBox* box, const std::vector<int>& digits, const char* what) {
    const QImage strip = DigitStrip();
    QImage& shown = box->hDC();
    for (size_t i = 0; i < digits.size(); ++i) {
      int wrong = 0;
      for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 16; ++x) {
          wrong += (shown.pixel(static_cast<int>(i) * 16 + x, y) | 0xFF000000u) != strip.pixel(digits[i] * 16 + x, y);
        }
      }
      EXPECT_EQ(wrong, 0) << what << " cell " << i << " is not " << digits[i];
    }
  }

  QDateTime now_{QDate(2026, 12, 18), QTime(9, 5, 7)};
  int paused_ms_ = 0;
};

TEST_F(FrmTimeTest, CreationShowsTimeDateAndLayout) {
  FrmTime* clock = ShowDesktopClock();
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(DesktopClock(), clock);
  EXPECT_TRUE(clock->isVisible());
  EXPECT_TRUE(clock->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(clock->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ((clock->windowFlags() & Qt::WindowType_Mask), Qt::Tool);
  EXPECT_NEAR(clock->windowOpacity(), 210 / 255.0, 0.01);
  EXPECT_EQ(clock->size(), QSize(TwipsToPixels(4056), TwipsToPixels(900)));
  EXPECT_EQ(clock->G_y->geometry(), QRect(TwipsToPixels(960), TwipsToPixels(72), 64, 25));
  EXPECT_EQ(clock->C_cs->geometry(), QRect(TwipsToPixels(3216), TwipsToPixels(480), 32, 25));
  EXPECT_EQ(clock->picD[6]->geometry().topLeft(), QPoint(TwipsToPixels(984), TwipsToPixels(540)));

  ExpectDigits(clock->C_ch, {0, 9}, "hour");
  ExpectDigits(clock->C_cm, {0, 5}, "minute");
  ExpectDigits(clock->C_cs, {0, 7}, "second");
  ExpectDigits(clock->G_y, {2, 0, 2, 6}, "year");
  ExpectDigits(clock->G_m, {1, 2}, "month");
  ExpectDigits(clock->G_d, {1, 8}, "day");
  // The dial on the window itself: the hour hand towards 9 o'clock, left of the centre.
  const int c = DialCentre(TwipsPerPixel());
  EXPECT_EQ(clock->Surface().pixel(c - 10, c) | 0xFF000000u, kBlack);
  // The seven labels, each filling its box.
  const char16_t* texts[7] = {u"年", u"月", u"日", u"時", u"分", u"秒", u"上午"};
  for (int i = 0; i < 7; ++i) {
    ASSERT_NE(clock->Label(i), nullptr);
    EXPECT_EQ(clock->Label(i)->Kind(), clsControl::kLabel);
    EXPECT_EQ(clock->Label(i)->text(), QString::fromUtf16(texts[i])) << i;
    EXPECT_EQ(clock->Label(i)->TargetPictureBox(), clock->picD[static_cast<size_t>(i)]);
  }
  // A second call shows the same window.
  EXPECT_EQ(ShowDesktopClock(), clock);
}

TEST_F(FrmTimeTest, TickAtTheEdgesOfTheDayAndTheYear) {
  now_ = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
  FrmTime* clock = ShowDesktopClock();
  ExpectDigits(clock->C_ch, {2, 3}, "hour");  // not a 12-hour clock
  ExpectDigits(clock->C_cm, {5, 9}, "minute");
  ExpectDigits(clock->C_cs, {5, 9}, "second");
  ExpectDigits(clock->G_d, {3, 1}, "day");
  EXPECT_EQ(clock->Hour, 23);
  EXPECT_EQ(clock->SecondTens, 5);

  EXPECT_EQ(clock->Label(6)->text(), QStringLiteral("下午"));

  // Midnight: the date digits follow while the window stays.
  now_ = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0));
  clock->Tick();
  ExpectDigits(clock->C_ch, {0, 0}, "hour");
  ExpectDigits(clock->G_y, {2, 0, 2, 7}, "year");
  ExpectDigits(clock->G_m, {0, 1}, "month");  // a leading 0 glyph, not a blank
  ExpectDigits(clock->G_d, {0, 1}, "day");
  EXPECT_EQ(clock->Label(6)->text(), QStringLiteral("上午"));

  // Noon: the designator follows too.
  now_ = QDateTime(QDate(2027, 1, 1), QTime(12, 0, 0));
  clock->Tick();
  EXPECT_EQ(clock->Label(6)->text(), QStringLiteral("下午"));
  ExpectDigits(clock->G_d, {0, 1}, "day");
}

// The window reads as a window named by the time it shows, from its first tick on.
TEST_F(FrmTimeTest, AScreenReaderReadsTheTimeShown) {
  FrmTime* clock = ShowDesktopClock();
  ASSERT_NE(clock, nullptr);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(clock);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Window);
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("2026年12月18日 上午 09時05分07秒"));
  now_ = QDateTime(QDate(2026, 12, 18), QTime(13, 0, 1));
  clock->Tick();
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("2026年12月18日 下午 13時00分01秒"));
}

TEST_F(FrmTimeTest, HideKeepsItUnloadFadesOut) {
  FrmTime* clock = ShowDesktopClock();
  std::vector<int> opacities;
  clock->OpacityWatcher = [&](int v) { opacities.push_back(v); };
  clock->move(123, 45);
  HideDesktopClock();
  EXPECT_FALSE(clock->isVisible());
  EXPECT_EQ(ShowDesktopClock(), clock);
  EXPECT_EQ(clock->pos(), QPoint(123, 45));
  EXPECT_TRUE(opacities.empty());  // showing again does not create it again

  QPointer<FrmTime> watch(clock);
  UnloadDesktopClock();
  EXPECT_EQ(opacities, (std::vector<int>{200, 160, 120, 80, 40, 0}));
  EXPECT_EQ(paused_ms_, 180);
  EXPECT_EQ(clock->Label(0), nullptr);  // released after the fade
  EXPECT_EQ(DesktopClock(), nullptr);
  EXPECT_NE(ShowDesktopClock(), clock);  // a new one, not the one on its way out
  UnloadDesktopClock();
  QCoreApplication::processEvents();
  EXPECT_TRUE(watch.isNull());
  EXPECT_EQ(DesktopClock(), nullptr);

  // Created again, it starts centred.
  clock = ShowDesktopClock();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(clock->pos(), QPoint(screen.x() + (screen.width() - clock->width()) / 2,
                                 screen.y() + (screen.height() - clock->height()) / 2));
}

TEST_F(FrmTimeTest, AHiddenClockDoesNotTickAndIsUpToDateOnceShownAgain) {
  FrmTime* clock = ShowDesktopClock();
  EXPECT_TRUE(clock->tmrTime.Enabled());
  HideDesktopClock();
  EXPECT_FALSE(clock->tmrTime.Enabled());

  // Hidden over noon and midnight: nothing of it is drawn until it is shown.
  now_ = QDateTime(QDate(2026, 12, 19), QTime(13, 41, 52));
  QCoreApplication::processEvents();
  ExpectDigits(clock->C_cs, {0, 7}, "second while hidden");
  EXPECT_EQ(clock->Label(6)->text(), QStringLiteral("上午"));

  ASSERT_EQ(ShowDesktopClock(), clock);
  EXPECT_TRUE(clock->tmrTime.Enabled());
  ExpectDigits(clock->C_ch, {1, 3}, "hour");
  ExpectDigits(clock->C_cm, {4, 1}, "minute");
  ExpectDigits(clock->C_cs, {5, 2}, "second");
  ExpectDigits(clock->G_d, {1, 9}, "day");
  EXPECT_EQ(clock->Label(6)->text(), QStringLiteral("下午"));
}

TEST_F(FrmTimeTest, MouseMovedOverItBringsItBackOnTheScreen) {
  FrmTime* clock = ShowDesktopClock();
  const QSize screen = QGuiApplication::primaryScreen()->size();
  clock->move(-40, screen.height() - 10);
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), clock->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(clock, &move);
  EXPECT_EQ(clock->pos(), QPoint(0, screen.height() - clock->height()));
  // Over a digit box as well.
  clock->move(screen.width() - 10, -30);
  emit clock->C_ch->MouseMove(0, 0, 2, 2);
  EXPECT_EQ(clock->pos(), QPoint(screen.width() - clock->width(), 0));
}

TEST_F(FrmTimeTest, RightClickAsksForTheMenuOnBackgroundAndDigitsOnly) {
  FrmTime* clock = ShowDesktopClock();
  int asked = 0;
  QObject::connect(clock, &FrmTime::TrayMenuRequested, [&] { ++asked; });
  emit clock->C_cm->MouseDown(kRightButton, 0, 3, 3);
  EXPECT_EQ(asked, 1);
  emit clock->G_y->MouseDown(kLeftButton, 0, 3, 3);
  EXPECT_EQ(asked, 1);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 50), QPointF(5, 50), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(clock, &press);
  EXPECT_EQ(asked, 2);
  QMouseEvent label_press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
  QApplication::sendEvent(clock->picD[0], &label_press);
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace tw
