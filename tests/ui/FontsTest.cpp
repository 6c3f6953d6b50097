// Names with emoji draw the emoji in colour through the fonts' fallback, not as empty boxes.
#include "ui/Fonts.h"

#include <gtest/gtest.h>

#include <QImage>

#include "ui/ModTheme.h"

namespace tw {
namespace {

TEST(FontsTest, AnEmojiInANameIsDrawnInColour) {
  RegisterFontSubstitutes();
  QImage dc(120, 40, QImage::Format_ARGB32_Premultiplied);
  dc.fill(Qt::white);
  // Black text with a white halo, as a job row draws its name; the bell is yellow.
  DrawShadowText(dc, QStringLiteral("鬧鐘🔔"), 2, 2, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF,
                 QStringLiteral("Arial Unicode MS"), 16, kFontBold);
  int coloured = 0;
  for (int y = 0; y < dc.height(); ++y) {
    for (int x = 0; x < dc.width(); ++x) {
      const QColor c = dc.pixelColor(x, y);
      if (c.hsvSaturation() > 100 && c.value() > 100) ++coloured;
    }
  }
  EXPECT_GT(coloured, 20) << "the emoji was not drawn in colour";
}

}  // namespace
}  // namespace tw
