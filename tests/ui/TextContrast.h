#pragma once
// How readable a drawn text is: the colour most of its pixels have (its strokes; the halo and
// the smoothed edges spread over many shades) against the background, as a contrast ratio.
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QRect>

#include "ui/Contrast.h"
#include "ui/ModTheme.h"

namespace tw::test {

namespace detail {
inline QRgb MostCommon(const QHash<QRgb, int>& counts, QRgb otherwise) {
  QRgb best = otherwise;
  int most = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      best = it.key();
    }
  }
  return best;
}
}  // namespace detail

inline double Contrast(QRgb a, QRgb b) {
  return ContrastRatio(RGB(qRed(a), qGreen(a), qBlue(a)), RGB(qRed(b), qGreen(b), qBlue(b)));
}

// The most common colour of the pixels where `drawn` differs from `bare` (the text's strokes).
inline QRgb TextColourOf(const QImage& drawn, const QImage& bare, const QRect& area) {
  QHash<QRgb, int> ink;
  const QRect inside = area.intersected(drawn.rect()).intersected(bare.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb d = drawn.pixel(x, y) | 0xFF000000u;
      if (d != (bare.pixel(x, y) | 0xFF000000u)) ++ink[d];
    }
  }
  return detail::MostCommon(ink, 0);
}

// The text drawn in the area of `drawn`, where `bare` is the same surface without it: the
// most common colour of the pixels that differ (the text's strokes) against the most common
// colour of `bare` under them. 0 when nothing was drawn.
inline double TextContrast(const QImage& drawn, const QImage& bare, const QRect& area) {
  QHash<QRgb, int> ink, under;
  const QRect inside = area.intersected(drawn.rect()).intersected(bare.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb d = drawn.pixel(x, y) | 0xFF000000u;
      const QRgb b = bare.pixel(x, y) | 0xFF000000u;
      if (d == b) continue;
      ++ink[d];
      ++under[b];
    }
  }
  if (ink.isEmpty()) return 0;
  return Contrast(detail::MostCommon(ink, 0), detail::MostCommon(under, 0));
}

// A dark palette as dark desktop themes give one.
inline QPalette DarkPalette() {
  QPalette p;
  const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
  for (const auto role : {QPalette::Window, QPalette::Button}) p.setColor(role, window);
  p.setColor(QPalette::Base, base);
  for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) p.setColor(role, text);
  p.setColor(QPalette::Light, QColor(80, 80, 80));
  p.setColor(QPalette::Dark, QColor(25, 25, 25));
  p.setColor(QPalette::Mid, QColor(40, 40, 40));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::white);
  return p;
}

}  // namespace tw::test
