#include "ui/ScreenFit.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// The clock's and the notes' own tests pin the single edges and a window wider than the screen;
// these are the cases they leave out: taller than the screen, larger both ways, fractions of a
// pixel, and the pixel form giving the same corner as the plain one.
TEST(FitOnScreen, TallOrLargeWindowsEndFlushWithTheFarEdges) {
  const double kW = 1920, kH = 1080;
  struct Case {
    double left, top, width, height;
    double out_left, out_top;
  } cases[] = {
      {100, -40, 300, 1200, 100, 1080 - 1200},          // taller: the bottom rule, applied last, wins
      {100, 500, 300, 1200, 100, 1080 - 1200},          // taller, from below the top as well
      {-10, -10, 2000, 1200, 1920 - 2000, 1080 - 1200},  // larger both ways
      {1920, 1080, 1920, 1080, 0, 0},                   // as large as the screen: flush on it
      {-0.5, 10.25, 100.5, 20, 0, 10.25},               // twips and half pixels are kept as they are
      {1819.75, 0, 100.5, 20, 1819.5, 0},
  };
  for (const Case& c : cases) {
    const ScreenPlace place = FitOnScreen(c.left, c.top, c.width, c.height, kW, kH);
    EXPECT_DOUBLE_EQ(place.left, c.out_left) << c.left << "," << c.top;
    EXPECT_DOUBLE_EQ(place.top, c.out_top) << c.left << "," << c.top;
    const auto whole = [](double v) { return v == static_cast<int>(v); };
    if (whole(c.left) && whole(c.top) && whole(c.width) && whole(c.height)) {
      const QRect window(static_cast<int>(c.left), static_cast<int>(c.top), static_cast<int>(c.width),
                         static_cast<int>(c.height));
      const QRect kept = FitOnScreen(window, QSize(1920, 1080));
      EXPECT_EQ(kept.topLeft(), QPoint(static_cast<int>(c.out_left), static_cast<int>(c.out_top)));
      EXPECT_EQ(kept.size(), window.size());
    }
  }
}

}  // namespace
}  // namespace tw
