// A host box on the screen as Qt scales it (ctest runs this once more with QT_SCALE_FACTOR 1.5
// and 2): its surface has the screen's pixels, the drawing routines still take the box's
// coordinates, and what shows on the screen is the surface as drawn.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>

#include "QtEnvironment.h"
#include "ui/ModTheme.h"
#include "ui/PictureBox.h"

namespace tw {
namespace {

TEST(PictureBoxScale, TheSurfaceHasTheScreensPixelsAndTheBoxsCoordinates) {
  const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  if (const char* scale = std::getenv("QT_SCALE_FACTOR")) {
    EXPECT_DOUBLE_EQ(ratio, std::atof(scale));
  }
  PictureBox box;
  box.resize(200, 40);
  box.show();
  QImage& dc = box.hDC();
  EXPECT_EQ(dc.size(), QSize(static_cast<int>(std::ceil(200 * ratio - 1e-9)), static_cast<int>(std::ceil(40 * ratio - 1e-9))));
  EXPECT_EQ(dc.devicePixelRatio(), ratio);
  // A fill of the box's right half, in the box's coordinates, covers the right half of the
  // surface's pixels.
  AlphaFill(dc, 100, 0, 100, 40, RGB(255, 0, 0));
  EXPECT_EQ(dc.pixel(dc.width() - 1, dc.height() - 1), qRgb(255, 0, 0));
  EXPECT_NE(dc.pixel(dc.width() / 2 - 2, 0), qRgb(255, 0, 0));
  EXPECT_EQ(dc.pixel(dc.width() / 2 + 1, 0), qRgb(255, 0, 0));
  // The box shows that picture, pixel for pixel.
  const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.size(), dc.size());
  EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace tw
