// The LCD digits drawn at twice the pixels for a scaled screen: the same glyphs with finer
// segment ends, copied cell by cell at the box's scale.
#include <gtest/gtest.h>

#include "clock/ClockFace.h"

namespace tw {
namespace {

TEST(SharpDigits, TheStripAt2xIsTheSameGlyphsWithTaperedSegments) {
  const QImage one = DigitStrip(1);
  const QImage two = DigitStrip(2);
  ASSERT_EQ(two.size(), QSize(416, 50));
  EXPECT_EQ(two.devicePixelRatio(), 2.0);
  EXPECT_EQ(one.devicePixelRatio(), 1.0);
  // Every pixel of the 1x strip is, at 2x, a block of four of which at most one differs: a cut
  // corner showing what lies under it.
  int cut = 0;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x) {
      int same = 0;
      for (int d = 0; d < 4; ++d) same += two.pixel(2 * x + d % 2, 2 * y + d / 2) == one.pixel(x, y);
      ASSERT_GE(same, 3) << x << "," << y;
      cut += same == 3;
    }
  // Segment a of the 8 (columns 2 to 11, rows 1 and 2): its top left pixel is cut, the next
  // one lit; an enlarged 1x strip would have both lit.
  const QRgb lit = qRgb(0, 0, 0);
  const int left = 2 * (8 * kDigitCellWidth + 2), top = 2 * 1;
  EXPECT_NE(two.pixel(left, top), lit);
  EXPECT_EQ(two.pixel(left + 1, top), lit);
  EXPECT_EQ(two.pixel(left, top + 1), lit);
  // Each of the 10 digits, the colon and the ghost has its shapes' corners cut.
  EXPECT_GT(cut, 12 * 4 * 2);
}

TEST(SharpDigits, ACellIsCopiedAtTheBoxsScale) {
  const QImage strip = DigitStrip(2);
  QImage box = GhostDigits(strip, 4);
  ASSERT_EQ(box.size(), QSize(128, 50));
  EXPECT_EQ(box.devicePixelRatio(), 2.0);
  DrawDigit(strip, box, 3, 1, 2);
  DrawDigit(strip, box, 13, 1, 3);  // outside the strip: nothing
  const int cell = 2 * kDigitCellWidth;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < cell; ++x) {
      ASSERT_EQ(box.pixel(x, y) | 0xFF000000u, strip.pixel(12 * cell + x, y)) << x << "," << y;
      ASSERT_EQ(box.pixel(cell + x, y) | 0xFF000000u, strip.pixel(3 * cell + x, y)) << x << "," << y;
      ASSERT_EQ(box.pixel(2 * cell + x, y) | 0xFF000000u, strip.pixel(12 * cell + x, y)) << x << "," << y;
    }
}

}  // namespace
}  // namespace tw
