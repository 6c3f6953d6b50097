/*
 * Checks the arithmetic that keeps text readable: the contrast ratio of two colours, the shift of
 * a colour until it reaches 4.5:1, and the same care for a text with glow and shadow. Plain
 * colours hold red in the low byte, while shadow colours are 0xAARRGGBB, so R and B fit only the
 * plain ones.
 */
#include "ui/Contrast.h"

#include <gtest/gtest.h>

#include "ui/ModTheme.h"

namespace tw {
namespace {

constexpr uint32_t kBlackRgb = RGB(0, 0, 0);
constexpr uint32_t kWhiteRgb = RGB(255, 255, 255);
constexpr uint32_t kDarkGrey = RGB(53, 53, 53);

int R(uint32_t c) { return static_cast<int>(c & 0xFF); }
int B(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }

// Black and white give the highest possible ratio, (1 + 0.05) / (0 + 0.05) = 21, and equal colours
// the lowest, 1.
TEST(Contrast, RatiosOfKnownPairs) {
  struct Case {
    uint32_t a, b;
    double ratio;
  };
  const Case cases[] = {
      {kBlackRgb, kWhiteRgb, 21.0},
      {kWhiteRgb, kBlackRgb, 21.0},  // either order
      {kDarkGrey, kDarkGrey, 1.0},
      {RGB(118, 118, 118), kWhiteRgb, 4.54},  // the lightest grey that passes on white
      {RGB(0, 0, 255), kWhiteRgb, 8.59},
      {RGB(0, 0, 255), kDarkGrey, 1.43},  // the status line's blue on a dark theme's face
  };
  for (const Case& c : cases) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " " << c.b;
}

TEST(Contrast, AColourTooCloseToItsBackgroundMovesJustFarEnoughAndKeepsItsHue) {
  struct Case {
    const char* what;
    uint32_t colour, background;
    bool lighter;  // moved towards white
  };
  const Case cases[] = {
      {"blue on dark grey", RGB(0, 0, 255), kDarkGrey, true},
      {"black on dark grey", kBlackRgb, kDarkGrey, true},
      {"indian red on light grey", RGB(205, 92, 92), RGB(247, 247, 247), false},
      {"blue on mid grey", RGB(0, 0, 255), RGB(167, 167, 167), false},
  };
  for (const Case& c : cases) {
    const uint32_t got = ReadableOn(c.colour, c.background);
    EXPECT_GE(ContrastRatio(got, c.background), 4.5) << c.what;
    EXPECT_LT(ContrastRatio(got, c.background), 5.5) << c.what << ": no further than needed";
    // Red plus blue stands in for lightness: blue starts at 255, and a move towards white must
    // raise the sum, while a move towards black must not.
    EXPECT_EQ(R(got) + B(got) > R(c.colour) + B(c.colour), c.lighter) << c.what;
  }
  // Blue stays blue, red stays red.
  const uint32_t blue = ReadableOn(RGB(0, 0, 255), kDarkGrey);
  EXPECT_GT(B(blue), R(blue));
  const uint32_t red = ReadableOn(RGB(205, 92, 92), RGB(247, 247, 247));
  EXPECT_GT(R(red), B(red));
  // A readable colour is kept as it is.
  EXPECT_EQ(ReadableOn(RGB(0, 0, 255), kWhiteRgb), RGB(0, 0, 255));
}

TEST(Contrast, TheHaloOfALightenedTextTakesTheDarkBackgroundInstead) {
  const ShadowColours wanted{0xFF0000FF, 0xFFF5DEB3, 0xFFFFFFFF};
  // Blue already passes on this light grey, so all three colours come back unchanged.
  const ShadowColours light = ReadableShadowColours(wanted, RGB(239, 239, 239));
  EXPECT_EQ(light.main, wanted.main);
  EXPECT_EQ(light.glow, wanted.glow);
  EXPECT_EQ(light.shadow, wanted.shadow);
  const ShadowColours dark = ReadableShadowColours(wanted, kDarkGrey);
  EXPECT_NE(dark.main, wanted.main);
  EXPECT_EQ(dark.main >> 24, 0xFFu);
  // 53 is 0x35, so the glow is now the opaque background itself, and the shadow must be darker
  // still.
  EXPECT_EQ(dark.glow, 0xFF353535u);
  EXPECT_LT(dark.shadow & 0xFF, 53u);
}

}  // namespace
}  // namespace tw
