/*
 * Checks the colour mixing and the painting routines pixel by pixel on small in-memory images.
 * Colours go in with red in the lowest byte, except for the text colours, which are ARGB; pixels
 * are read back as QRgb and compared mostly with literal values worked out by hand. Most box tests
 * paint over a surface of one known colour, so a pixel written outside the box shows up. The
 * gradient boxes build on the mixing rule, and parameterised row tests pin how their weights
 * round. The text tests draw the same string with a single pass visible and compare where the ink
 * lands, so they depend on the offsets between passes rather than on exact glyph shapes.
 */
#include "ui/ModTheme.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "QtEnvironment.h"

namespace tw {
namespace {

using test::Filled;
using test::InkBounds;
using test::UntouchedOutside;

constexpr QRgb kMarker = 0xFF10A020;  // a colour none of the routines produce

// Converts from red in the low byte to QRgb, which has red above green and blue. RGB(100, 150,
// 200) is 0xC89664: the low byte 0x64 gives red 100 and the third byte 0xC8 gives blue 200. qRgb
// also sets full alpha, so the result can be compared directly with a pixel of an opaque image.
QRgb Px(uint32_t rgb) { return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// ---------------------------------------------------------------------------------------------

struct MixCase {
  const char* name;
  uint32_t a;
  uint32_t b;
  // The share of a in 255ths; b gets the rest. It is not limited to 0..255: 382 on 100 over 50
  // gives 50 + 50 * 382 / 255 = 124.9, so 125, which lies beyond a.
  int weight;
  uint32_t expected;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// struct. Without it a failing parameter is printed as raw bytes.
void PrintTo(const MixCase& c, std::ostream* os) { *os << c.name; }

class MixColorTest : public ::testing::TestWithParam<MixCase> {};

TEST_P(MixColorTest, MixesEachChannel) {
  const MixCase& c = GetParam();
  EXPECT_EQ(MixColor(c.a, c.b, c.weight), c.expected) << c.name;
}

// The button face of the test palette is (212, 208, 200).
INSTANTIATE_TEST_SUITE_P(
    Cases, MixColorTest,
    ::testing::Values(
        MixCase{"full weight gives a (pure blue)", 0xFF0000, 0x0000FF, 255, 0xFF0000},
        MixCase{"no weight gives b (pure red)", 0xFF0000, 0x0000FF, 0, 0x0000FF},
        MixCase{"weight 128 of blue over red", 0xFF0000, 0x0000FF, 128, RGB(127, 0, 128)},
        MixCase{"a small share rounds to the nearest", RGB(255, 255, 255), 0, 1, RGB(1, 1, 1)},
        MixCase{"weights above 255 extrapolate beyond a", RGB(100, 100, 100), RGB(50, 50, 50), 382,
                RGB(125, 125, 125)},
        MixCase{"extrapolation beyond 255 is clamped", RGB(200, 10, 0), RGB(0, 0, 0), 400, RGB(255, 16, 0)},
        MixCase{"the button face is translated first", kSysButtonFace, 0xFFFFFF, 150, RGB(230, 227, 223)},
        MixCase{"a system colour as b", 0xFFFFFF, kSysButtonFace, 0, RGB(212, 208, 200)},
        MixCase{"the high byte of a plain colour is ignored", 0x7F112233, 0, 255, 0x112233},
        MixCase{"an unknown system colour is black", 0x800000F0, 0xFFFFFF, 255, 0}));

// The expected values for the system colours hold only under the test palette. A plain colour
// passes through unchanged, and the two QColor conversions must be inverses, or red and blue would
// change places.
TEST(TranslateColorTest, SystemColoursComeFromThePalette) {
  EXPECT_EQ(TranslateColor(kSysButtonFace), RGB(212, 208, 200));
  EXPECT_EQ(TranslateColor(kSysWindow), RGB(255, 255, 255));
  EXPECT_EQ(TranslateColor(RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(ToQColor(RGB(10, 20, 30)), QColor(10, 20, 30));
  EXPECT_EQ(FromQColor(QColor(10, 20, 30)), RGB(10, 20, 30));
}

// ---------------------------------------------------------------------------------------------

TEST(MemSurfaceTest, CreateAndFill) {
  // A zero or negative side gives a null image, so callers can detect failure with isNull().
  EXPECT_TRUE(CreateMemDC(0, 5).isNull());
  EXPECT_TRUE(CreateMemDC(5, -1).isNull());
  const QImage dc = CreateMemDC(7, 3);
  ASSERT_FALSE(dc.isNull());
  EXPECT_EQ(dc.size(), QSize(7, 3));

  QImage img = Filled(10, 10, kMarker);
  // The arguments are x, y, width and height, not a second corner: 2, 3, 4, 5 covers columns 2 to
  // 5 and rows 3 to 7, the same pixels the loops below visit.
  ASSERT_TRUE(AlphaFill(img, 2, 3, 4, 5, RGB(235, 235, 235)));
  const QRect area(2, 3, 4, 5);
  EXPECT_TRUE(UntouchedOutside(img, area, kMarker));
  for (int y = 3; y < 8; ++y)
    for (int x = 2; x < 6; ++x) EXPECT_EQ(img.pixel(x, y), qRgb(235, 235, 235)) << x << "," << y;

  // A fill running off the surface is clipped; an empty one fails.
  ASSERT_TRUE(AlphaFill(img, 8, 8, 10, 10, RGB(1, 2, 3)));
  // The fill asks for columns and rows 8 to 17, of which only 8 and 9 exist. Clipping still counts
  // as success, whereas a zero width or a null surface returns false.
  EXPECT_EQ(img.pixel(9, 9), qRgb(1, 2, 3));
  EXPECT_FALSE(AlphaFill(img, 0, 0, 0, 4, 0));
  QImage null_dc;
  EXPECT_FALSE(AlphaFill(null_dc, 0, 0, 4, 4, 0));
}

TEST(DrawFrameRectTest, BorderOfTheColourAroundALightFill) {
  QImage img = Filled(10, 8, kMarker);
  DrawFrameRect(img, 2, 1, 5, 4, RGB(200, 0, 0));
  EXPECT_TRUE(UntouchedOutside(img, QRect(2, 1, 5, 4), kMarker)) << "right and bottom edges are exclusive";
  const QRgb border = qRgb(200, 0, 0);
  // Red is 255 - 55 * 100 / 255 = 233.4, so 233; green and blue are 255 - 100 = 155.
  const QRgb fill = qRgb(233, 155, 155);  // MixColor(colour, white, 100)
  for (int y = 1; y <= 4; ++y) {
    for (int x = 2; x <= 6; ++x) {
      // The box starts at (2, 1) and is 5 by 4, so its last column is 2 + 5 - 1 = 6 and its last
      // row 1 + 4 - 1 = 4.
      const bool edge = x == 2 || x == 6 || y == 1 || y == 4;
      EXPECT_EQ(img.pixel(x, y), edge ? border : fill) << x << "," << y;
    }
  }
}

// ---------------------------------------------------------------------------------------------

TEST(DrawGradientBoxTest, ColumnsAndEdges) {
  const uint32_t light = 0xFFFFFF;
  const uint32_t base = RGB(100, 150, 200);
  const int w = 6, h = 8, ox = 1, oy = 2;
  QImage img = Filled(10, 12, kMarker);
  DrawGradientBox(img, ox, oy, w, h, light, base);
  EXPECT_TRUE(UntouchedOutside(img, QRect(ox, oy, w, h), kMarker));

  // Weight 10 of black leaves 245 / 255 of the base: 100 becomes 96.1, 150 becomes 144.1 and 200
  // becomes 192.2.
  const QRgb outer = qRgb(96, 144, 192);  // MixColor(black, base, 10)
  const QRgb inner = qRgb(255, 255, 255); // MixColor(white, white, 10)
  auto at = [&](int x, int y) { return img.pixel(ox + x, oy + y); };
  // The dark outline is only the last column, and it runs the full height including both corners.
  // The light frame therefore ends at column w - 2, and the loops below stop there.
  for (int y = 0; y < h; ++y) EXPECT_EQ(at(w - 1, y), outer) << "last column, row " << y;
  for (int x = 0; x <= w - 2; ++x) {
    EXPECT_EQ(at(x, 0), inner) << "top, column " << x;
    EXPECT_EQ(at(x, h - 1), inner) << "bottom, column " << x;
  }
  for (int y = 0; y < h; ++y) {
    EXPECT_EQ(at(0, y), inner) << "left, row " << y;
    EXPECT_EQ(at(w - 2, y), inner) << "column w - 2, row " << y;
  }
  // Inside, every row is one colour, running from near the light top down to the base.
  for (int y = 1; y <= h - 2; ++y)
    for (int x = 2; x <= w - 3; ++x) EXPECT_EQ(at(x, y), at(1, y)) << x << "," << y;
  // Row 4 of 8 mixes base over top = (240, 245, 250) with 255 * 4 / 8 = 127.5, which rounds to 128.
  EXPECT_EQ(at(1, 4), qRgb(170, 197, 225));
  // Row 1: weight 32.
  EXPECT_EQ(at(1, 1), Px(MixColor(base, RGB(240, 245, 250), 32)));
  EXPECT_EQ(at(1, h - 2), Px(MixColor(base, RGB(240, 245, 250), 191)));  // 255 * 6 / 8 = 191.25
  // Rows 0 and h - 1 belong to the frame, so the comparison starts with row 2 against row 1 and
  // ends at h - 2. Red is enough to follow the direction, since it falls from 240 towards 100;
  // equal neighbours are accepted.
  for (int y = 2; y <= h - 2; ++y) EXPECT_LE(qRed(at(1, y)), qRed(at(1, y - 1))) << "darkens downwards";
}

struct GradientRow {
  int height;
  // Counted from the top of the box with the frame included, so row 0 is the frame and the
  // gradient starts at 1.
  int row;
  QRgb expected;
};

void PrintTo(const GradientRow& c, std::ostream* os) { *os << "height " << c.height << ", row " << c.row; }

class DrawGradientBoxRowTest : public ::testing::TestWithParam<GradientRow> {};

// light white, base (100, 150, 200): top = (240, 245, 250). The weights 255 * j / h that end in
// .5 go to the even neighbour.
TEST_P(DrawGradientBoxRowTest, GradientRow) {
  const GradientRow& c = GetParam();
  QImage img = Filled(8, c.height, kMarker);
  // The box fills the whole surface, so image rows are box rows. With a width of 8 the interior is
  // columns 1 to 5, and column 3, read below, is clear of the frame.
  DrawGradientBox(img, 0, 0, 8, c.height, 0xFFFFFF, RGB(100, 150, 200));
  EXPECT_EQ(img.pixel(3, c.row), c.expected);
}

// The half weights separate rounding to even from rounding up. For height 6, row 1, weight 42
// gives red 240 - 140 * 42 / 255 = 216.9, so 217, while 43 would give 216.
INSTANTIATE_TEST_SUITE_P(Rows, DrawGradientBoxRowTest,
                         ::testing::Values(GradientRow{6, 1, qRgb(217, 229, 242)},   // 42.5 -> 42
                                           GradientRow{6, 3, qRgb(170, 197, 225)},   // 127.5 -> 128
                                           GradientRow{6, 4, qRgb(147, 182, 217)},   // 170
                                           GradientRow{10, 3, qRgb(198, 217, 235)},  // 76.5 -> 76
                                           GradientRow{10, 7, qRgb(142, 179, 215)})); // 178.5 -> 178

TEST(DrawGradientBoxTest, ClippedAtTheSurfaceEdge) {
  QImage img = Filled(6, 6, kMarker);
  DrawGradientBox(img, 3, 3, 10, 10, 0xFFFFFF, RGB(100, 150, 200));
  // Only a 3 by 3 part of the 10 by 10 box lies on the surface. Its top left pixel is still the
  // frame's corner, so clipping cuts the box off and does not shrink it to fit.
  EXPECT_TRUE(UntouchedOutside(img, QRect(3, 3, 3, 3), kMarker));
  EXPECT_EQ(img.pixel(3, 3), qRgb(255, 255, 255));
}

// ---------------------------------------------------------------------------------------------

// The destination under a glass box: every pixel different, so borrowed corners can be told apart.
QImage Patterned(int w, int h) {
  // Red encodes the column and green the row: pixel (2, 3) is (20, 30, 77). A corner copied from
  // the wrong place therefore has a different colour. The pixels are opaque, so the premultiplied
  // format stores them unaltered.
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 10, y * 10, 77));
  return img;
}

TEST(DrawGlassBoxTest, RingCornersAndOutlines) {
  const uint32_t base = RGB(100, 150, 200);
  const int w = 10, h = 9, ox = 2, oy = 3;
  const QImage before = Patterned(16, 16);
  // QImage shares its pixels until one copy is written to, so painting on this one leaves the
  // reference picture as it was.
  QImage img = before;
  DrawGlassBox(img, ox, oy, w, h, RGB(240, 230, 220), base);
  auto at = [&](int x, int y) { return img.pixel(ox + x, oy + y); };
  const QRgb white = qRgb(255, 255, 255);
  // All three channels of the light colour round to the same value: 255 - 15 * 10 / 255 = 254.4,
  // 255 - 25 * 10 / 255 = 254.02 and 255 - 35 * 10 / 255 = 253.6.
  const QRgb inner = qRgb(254, 254, 254);  // MixColor(light, white, 10)
  const QRgb outer = qRgb(96, 144, 192);
  const QRgb base_px = qRgb(100, 150, 200);

  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (!QRect(ox, oy, w, h).contains(x, y)) {
        // The surroundings are patterned, so each pixel is compared with the saved picture instead
        // of a single marker colour.
        ASSERT_EQ(img.pixel(x, y), before.pixel(x, y)) << x << "," << y;
      }

  // The four corners show the destination at the same places.
  EXPECT_EQ(at(0, 0), before.pixel(ox, oy));
  EXPECT_EQ(at(w - 1, 0), before.pixel(ox + w - 1, oy));
  EXPECT_EQ(at(w - 1, h - 1), before.pixel(ox + w - 1, oy + h - 1));
  EXPECT_EQ(at(0, h - 1), before.pixel(ox, oy + h - 1));
  // The outer outline between the corners.
  for (int x = 1; x <= w - 2; ++x) {
    EXPECT_EQ(at(x, 0), outer) << x;
    EXPECT_EQ(at(x, h - 1), outer) << x;
  }
  for (int y = 1; y <= h - 2; ++y) {
    EXPECT_EQ(at(0, y), outer) << y;
    EXPECT_EQ(at(w - 1, y), outer) << y;
  }
  // The white ring, with its four corners in the base colour.
  EXPECT_EQ(at(1, 1), base_px);
  EXPECT_EQ(at(w - 2, 1), base_px);
  EXPECT_EQ(at(w - 2, h - 2), base_px);
  EXPECT_EQ(at(1, h - 2), base_px);
  for (int x = 2; x <= w - 3; ++x) {
    EXPECT_EQ(at(x, 1), white) << x;
    EXPECT_EQ(at(x, h - 2), white) << x;
  }
  for (int y = 2; y <= h - 3; ++y) {
    EXPECT_EQ(at(1, y), white) << y;
    EXPECT_EQ(at(w - 2, y), white) << y;
  }
  // The inner outline, its rounded corners leaving the ring's white.
  EXPECT_EQ(at(2, 2), white);
  EXPECT_EQ(at(w - 3, h - 3), white);
  for (int x = 3; x <= w - 4; ++x) {
    EXPECT_EQ(at(x, 2), inner) << x;
    EXPECT_EQ(at(x, h - 3), inner) << x;
  }
  for (int y = 3; y <= h - 4; ++y) {
    EXPECT_EQ(at(2, y), inner) << y;
    EXPECT_EQ(at(w - 3, y), inner) << y;
  }
  // Inside: the gradient, one colour per row.
  for (int y = 3; y <= h - 4; ++y) {
    // With w = 10 and h = 9 the interior is columns 3 to 6 and rows 3 to 5. Its first column must
    // not carry the colour of the outline at column 2.
    EXPECT_NE(at(3, y), inner);
    for (int x = 4; x <= w - 4; ++x) EXPECT_EQ(at(x, y), at(3, y)) << x << "," << y;
  }
}

struct GlassRow {
  int height;
  // Counted from the top of the box. Three rows at each end are outlines, so gradient rows run
  // from 3 to height - 4; for height 30 the last one is 26.
  int row;
  QRgb expected;
};

void PrintTo(const GlassRow& c, std::ostream* os) { *os << "height " << c.height << ", row " << c.row; }

class DrawGlassBoxRowTest : public ::testing::TestWithParam<GlassRow> {};

// light white, base (100, 150, 200): light2 = (240, 245, 250), mid = (161, 191, 222).
TEST_P(DrawGlassBoxRowTest, GradientRow) {
  const GlassRow& c = GetParam();
  QImage img = Filled(12, c.height, kMarker);
  DrawGlassBox(img, 0, 0, 12, c.height, 0xFFFFFF, RGB(100, 150, 200));
  EXPECT_EQ(img.pixel(5, c.row), c.expected) << "height " << c.height << ", row " << c.row;
}

// The lower part measures its weight from the top of the box, not from the split at a third of the
// height. At height 30 the colour therefore drops from (169, 196, 225) in row 9 to (131, 171, 211)
// in row 10, then grows lighter again downwards. In the height 17 case the third is not cut to a
// whole number, and weight 203 would show as green 183 instead of 182.
INSTANTIATE_TEST_SUITE_P(
    Rows, DrawGlassBoxRowTest,
    ::testing::Values(
        // Height 9: t = 3; row 3 starts the lower part at 255 * 3 / 6 = 127.5 -> 128, halfway
        // between base and mid.
        GlassRow{9, 3, qRgb(131, 171, 211)},
        // Height 30: t = 10; rows 3 to 9 run from light2 towards mid.
        // 255 * 3 / 10 = 76.5 -> 76.
        GlassRow{30, 3, qRgb(216, 229, 242)},
        // 255 * 9 / 10 = 229.5 -> 230.
        GlassRow{30, 9, qRgb(169, 196, 225)},
        // Row 10 takes the second part: 255 * 10 / 20 = 127.5 -> 128.
        GlassRow{30, 10, qRgb(131, 171, 211)},
        // Row 26: 255 * 26 / 20 = 331.5 -> 332, beyond mid and away from base.
        GlassRow{30, 26, qRgb(179, 203, 229)},
        // Height 17: row 9 is a true half, 255 * 9 / (17 - 17 / 3) = 202.5 -> 202, which a
        // sum in floating point puts a hair above the half.
        GlassRow{17, 9, qRgb(148, 182, 217)}));

// ---------------------------------------------------------------------------------------------

const QString kFont = QStringLiteral("Arial Unicode MS");
constexpr QRgb kPaper = 0xFFFFFFFF;

// Text drawn with only one of the three passes visible.
QImage OnePass(const QString& text, double x, double y, int pass, float* width = nullptr) {
  QImage img = Filled(260, 60, kPaper);
  // These are ARGB values: opaque black for the chosen pass and alpha 0 for the others, which
  // leaves the paper unchanged there. The order is main, glow, shadow.
  const uint32_t colours[3] = {pass == 0 ? 0xFF000000u : 0u, pass == 1 ? 0xFF000000u : 0u,
                               pass == 2 ? 0xFF000000u : 0u};
  const float w = DrawShadowText(img, text, x, y, colours[0], colours[1], colours[2], kFont, 16, kFontBold);
  if (width != nullptr) *width = w;
  return img;
}

TEST(DrawShadowTextTest, XCountsDouble) {
  const QRect at10 = InkBounds(OnePass(QStringLiteral("H"), 10, 5, 0), kPaper);
  const QRect at38 = InkBounds(OnePass(QStringLiteral("H"), 38, 5, 0), kPaper);
  ASSERT_FALSE(at10.isEmpty());
  // The x positions differ by 28, and doubling makes that 56 pixels. Comparing two drawings of the
  // same glyph cancels its bearing.
  EXPECT_EQ(at38.left() - at10.left(), 56);
  // The main text's left edge is at 2x: the glyph's ink starts at 76 plus its own bearing.
  const QFontMetricsF metrics(ShadowTextFont(kFont, 16, kFontBold));
  const double bearing = metrics.boundingRect(QStringLiteral("H")).left();
  EXPECT_NEAR(at38.left(), 76 + bearing, 1.0);
  EXPECT_GE(at38.left(), 75);
  EXPECT_LE(at38.left(), 79);
}

TEST(DrawShadowTextTest, ThreePassesAtTheirOffsets) {
  const QRect main = InkBounds(OnePass(QStringLiteral("Tw"), 20, 10, 0), kPaper);
  const QRect glow = InkBounds(OnePass(QStringLiteral("Tw"), 20, 10, 1), kPaper);
  const QRect shadow = InkBounds(OnePass(QStringLiteral("Tw"), 20, 10, 2), kPaper);
  ASSERT_FALSE(main.isEmpty());
  // The offsets are whole surface pixels and are not doubled as x is: the glow sits one pixel up
  // and left of the main text, the shadow one pixel down and right.
  EXPECT_EQ(glow, main.translated(-1, -1));
  EXPECT_EQ(shadow, main.translated(1, 1));
}

TEST(DrawShadowTextTest, MainIsDrawnLast) {
  QImage img = Filled(120, 40, kPaper);
  DrawShadowText(img, QStringLiteral("I"), 10, 5, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, kFont, 24, kFontBold);
  // Where the main pass covers a pixel fully, nothing drawn before it shows.
  int pure_main = 0;
  int shadow_only = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      // Main is red, glow green and shadow blue. Only exact matches count, so smoothed edge pixels
      // that blend two colours are left out.
      if (p == qRgb(255, 0, 0)) ++pure_main;
      if (p == qRgb(0, 0, 255)) ++shadow_only;
    }
  }
  EXPECT_GT(pure_main, 10);
  EXPECT_GT(shadow_only, 0) << "the shadow shows below and right of the main text";
}

TEST(DrawShadowTextTest, ReturnsTheMeasuredWidth) {
  // The -1 is a value no measurement gives, so the later check for 0 proves that the empty
  // string's width was really written.
  float one = 0, four = 0, empty = -1, lines = 0, longest = 0;
  const QImage img = OnePass(QStringLiteral("W"), 10, 5, 0, &one);
  OnePass(QStringLiteral("WWWW"), 10, 5, 0, &four);
  OnePass(QString(), 10, 5, 0, &empty);
  OnePass(QStringLiteral("abcdef"), 10, 5, 0, &longest);
  const QImage two = OnePass(QStringLiteral("ab\r\nabcdef"), 10, 5, 0, &lines);
  EXPECT_GT(one, 5.0f);
  EXPECT_NEAR(four, 4 * one, 1.0);
  EXPECT_EQ(empty, 0.0f);
  EXPECT_FLOAT_EQ(lines, longest) << "several lines measure as the widest";
  const QRect ink = InkBounds(img, kPaper);
  EXPECT_LE(ink.width(), one + 2) << "the width covers the ink";
  // CR LF starts a second line below the first.
  const QRect single = InkBounds(OnePass(QStringLiteral("ab"), 10, 5, 0), kPaper);
  // The letters of both lines have no descenders, so the line spacing exceeds their ink height.
  // Two lines of ink then span more than twice the height of one.
  EXPECT_GT(InkBounds(two, kPaper).height(), 2 * single.height());
}

TEST(DrawShadowTextTest, StyleBitsSelectTheFont) {
  const QFont plain = ShadowTextFont(kFont, 12, kFontRegular);
  // The style bits are independent and combine with OR; the size is in pixels, not points.
  const QFont all = ShadowTextFont(kFont, 12, kFontBold | kFontItalic | kFontUnderline | kFontStrikeout);
  EXPECT_FALSE(plain.bold() || plain.italic() || plain.underline() || plain.strikeOut());
  EXPECT_TRUE(all.bold() && all.italic() && all.underline() && all.strikeOut());
  EXPECT_EQ(all.pixelSize(), 12);
  QImage null_dc;
  // On a null surface the result is 0 even though the text is not empty, so a zero width does not
  // by itself mean empty text.
  EXPECT_EQ(DrawShadowText(null_dc, QStringLiteral("x"), 0, 0, 0xFF000000, 0, 0, kFont, 12, 0), 0.0f);
}

}  // namespace
}  // namespace tw
