/*
 * Measures how far two colours stand apart by their relative luminance and moves a colour towards
 * black or white until it can be read. Colours pass through TranslateColor before their channels
 * are weighed, so system colour values are resolved first. Shadow colours arrive as 0xAARRGGBB,
 * are turned into system order for the comparison and mixing, and go back with the alpha they came
 * with.
 */
#include "ui/Contrast.h"

#include <algorithm>
#include <cmath>

#include "ui/ModTheme.h"

namespace tw {

namespace {

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t colour) {
  const uint32_t rgb = TranslateColor(colour);
  return 0.2126 * Linear(static_cast<int>(rgb & 0xFF)) + 0.7152 * Linear(static_cast<int>((rgb >> 8) & 0xFF)) +
         0.0722 * Linear(static_cast<int>((rgb >> 16) & 0xFF));
}

// 0xAARRGGBB and a system colour value, both ways.
uint32_t FromArgb(uint32_t argb) {
  return RGB(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF));
}
uint32_t ToArgb(uint32_t colour, uint32_t alpha_of) {
  const uint32_t rgb = TranslateColor(colour);
  return (alpha_of & 0xFF000000u) | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t ReadableOn(uint32_t colour, uint32_t background, double ratio) {
  const uint32_t c = TranslateColor(colour);
  if (ContrastRatio(c, background) >= ratio) return c;
  const uint32_t black = RGB(0, 0, 0);
  const uint32_t white = RGB(255, 255, 255);
  const uint32_t towards = ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
  // Weights rise from 1, so the first hit is the smallest step tried. If even 254 falls short,
  // pure black or white is returned, which can still miss a very high ratio.
  for (int weight = 1; weight < 255; ++weight) {
    const uint32_t mixed = MixColor(towards, c, weight);
    if (ContrastRatio(mixed, background) >= ratio) return mixed;
  }
  return towards;
}

ShadowColours ReadableShadowColours(ShadowColours wanted, uint32_t background) {
  const uint32_t main = FromArgb(wanted.main);
  if (ContrastRatio(main, background) >= 4.5) return wanted;
  ShadowColours out = wanted;
  out.main = ToArgb(ReadableOn(main, background), wanted.main);
  // A tie counts as a light background, in line with ReadableOn, which then goes towards black.
  const bool dark_background = ContrastRatio(RGB(255, 255, 255), background) > ContrastRatio(RGB(0, 0, 0), background);
  if (dark_background) {
    out.glow = ToArgb(background, wanted.glow);
    out.shadow = ToArgb(MixColor(RGB(0, 0, 0), background, 128), wanted.shadow);
  }
  return out;
}

}  // namespace tw
