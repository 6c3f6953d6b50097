#pragma once
// Helpers shared by the toolkit tests. The QApplication is created once before the first test.
#include <QColor>
#include <QImage>
#include <QRect>

namespace tw::test {

// A surface filled with one colour.
QImage Filled(int w, int h, QRgb colour);
// True when every pixel of the image outside the rectangle still has the colour.
bool UntouchedOutside(const QImage& img, const QRect& area, QRgb colour);
// The smallest rectangle holding every pixel that differs from the colour (empty when none).
QRect InkBounds(const QImage& img, QRgb background);

}  // namespace tw::test
