#pragma once
// Text colours that stay readable on whatever background the desktop's palette gives a surface:
// contrast as the web's accessibility guidelines measure it, and a colour moved just far enough
// towards black or white to reach a ratio.
#include <cstdint>

namespace tw {

// The contrast ratio of two colours (system colour values as TranslateColor takes them): 1 for
// equal colours up to 21 for black on white.
double ContrastRatio(uint32_t a, uint32_t b);

// The colour itself when it stands out from the background by the ratio; else the colour
// mixed with black or white (whichever the background leaves more room for) by the least
// amount that reaches the ratio, so that it keeps its hue. Both are system colour values.
uint32_t ReadableOn(uint32_t colour, uint32_t background, double ratio = 4.5);

// The three colours of a shadow text (0xAARRGGBB, as DrawShadowText takes them).
struct ShadowColours {
  uint32_t main, glow, shadow;
};
// The colours for that background: as given where the main colour is readable on it. Else the
// main colour made readable (ReadableOn), and a halo that sets it off rather than smears it:
// the light glow and shadow on a light background are kept, on a dark one they become the
// background and a darker shade of it.
ShadowColours ReadableShadowColours(ShadowColours wanted, uint32_t background);

}  // namespace tw
