#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <string>
#include <utility>
#include <cstdlib>

#include "radio/DrawStationRow.h"
#include "../../ui/TextContrast.h"
#include "ui/ModTheme.h"

namespace tw {
namespace {

constexpr int kW = 577;  // column 0 of the list at 96 dpi
constexpr int kH = 45;

QImage Paint(const StationRow& row, int item, bool selected) {
  QImage surface = CreateMemDC(kW, kH);
  PaintStationRow(surface, row, item, selected, kSysButtonFace);
  return surface;
}

bool Near(QRgb pixel, uint32_t colour, int tolerance) {
  const QColor want = ToQColor(colour);
  return std::abs(qRed(pixel) - want.red()) <= tolerance &&
         std::abs(qGreen(pixel) - want.green()) <= tolerance &&
         std::abs(qBlue(pixel) - want.blue()) <= tolerance;
}

// Text ink: the frames are neutral greys, the texts blue, black, indian red and a wheat rim.
bool Ink(QRgb p) {
  const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
  const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
  return hi - lo > 30 || hi < 150;
}
QRect InkIn(const QImage& img, const QRect& area) {
  QRect found;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (Ink(img.pixel(x, y))) found |= QRect(x, y, 1, 1);
    }
  }
  return found;
}
// Whether the area holds a pixel close to the colour (anti-aliasing leaves the core intact).
bool HasColour(const QImage& img, const QRect& area, uint32_t colour, int tolerance) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (Near(img.pixel(x, y), colour, tolerance)) return true;
    }
  }
  return false;
}

TEST(StationRowDraw, RowsAlternateTwoGreysByIndexAndTheSelectedRowIsBlueGlass) {
  const StationRow blank;
  const uint32_t odd = RGB(243, 243, 243);
  const uint32_t even = MixColor(RGB(247, 247, 247), kSysButtonFace, 150);
  const uint32_t glass = MixColor(RGB(128, 208, 224), kSysButtonFace, 150);
  ASSERT_NE(odd, even);

  const QImage row1 = Paint(blank, 1, false);
  const QImage row2 = Paint(blank, 2, false);
  const QImage row3 = Paint(blank, 3, false);
  const QImage sel = Paint(blank, 2, true);
  // Low in the row, away from the texts, the gradient has come down to its base colour.
  for (const int x : {60, kW / 2, kW - 8}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(Near(row1.pixel(x, 40), odd, 3)) << std::hex << row1.pixel(x, 40);
    EXPECT_TRUE(Near(row3.pixel(x, 40), odd, 3));
    EXPECT_TRUE(Near(row2.pixel(x, 40), even, 3)) << std::hex << row2.pixel(x, 40);
    const QRgb s = sel.pixel(x, 30);
    EXPECT_GT(qBlue(s), qRed(s) + 20) << std::hex << s;
  }
  // The plain frame runs past the right edge, so its last column is inside the gradient.
  EXPECT_TRUE(Near(row1.pixel(kW - 1, 40), odd, 3)) << std::hex << row1.pixel(kW - 1, 40);
  // The glass leaves the last column and the last line to the grey fill.
  EXPECT_EQ(sel.pixel(kW - 1, 5), qRgb(235, 235, 235));
  EXPECT_EQ(sel.pixel(100, kH - 1), qRgb(235, 235, 235));
  EXPECT_FALSE(Near(sel.pixel(kW - 2, 20), RGB(235, 235, 235), 5));
  EXPECT_TRUE(Near(sel.pixel(kW / 2, 30), glass, 40));
}

TEST(StationRowDraw, TheThreeTextsStandAtTheirPlacesInTheirColours) {
  const QImage none = Paint(StationRow{}, 1, false);
  // An empty row still shows the brackets of the type line, and nothing else.
  const QRect brackets = InkIn(none, none.rect());
  ASSERT_FALSE(brackets.isEmpty());
  EXPECT_GE(brackets.left(), 14);
  EXPECT_LE(brackets.left(), 18);
  EXPECT_GE(brackets.top(), 19);
  EXPECT_LT(brackets.right(), 80);

  const QRect top(0, 0, kW, 19);
  StationRow row{u"NAME", u"MP3", u"128 kbps", u"http://x", u"LISTEN", u""};
  const QImage full = Paint(row, 1, false);
  StationRow unnamed = row;
  unnamed.name.clear();
  const QImage type_only = Paint(unnamed, 1, false);

  const QRect name = InkIn(full, top);
  ASSERT_FALSE(name.isEmpty());
  EXPECT_GE(name.left(), 2);  // x argument 2, drawn at 4 with its rim a pixel to the left
  EXPECT_LE(name.left(), 6);
  EXPECT_LT(name.right(), 80);
  EXPECT_TRUE(HasColour(full, name, RGB(0, 0, 255), 40));

  const QRect type = InkIn(type_only, QRect(0, 19, kW / 2, kH - 19));
  EXPECT_GE(type.left(), 14);  // x argument 8: at 16
  EXPECT_LE(type.left(), 18);
  EXPECT_GT(type.right(), brackets.right() + 40);  // "[ MP3 ] 128 kbps" is longer
  EXPECT_TRUE(HasColour(type_only, type, RGB(0, 0, 0), 40));

  // x argument W / 2 - 65 = 223.5, to the even 224, so at 448: 129 pixels from the right edge.
  const QRect listeners = InkIn(full, QRect(kW / 2, 19, kW / 2, kH - 19));
  ASSERT_FALSE(listeners.isEmpty());
  EXPECT_GE(listeners.left(), 446);
  EXPECT_LE(listeners.left(), 450);
  EXPECT_TRUE(HasColour(full, listeners, RGB(205, 92, 92), 40));
  EXPECT_FALSE(HasColour(full, listeners, RGB(0, 0, 255), 60));

  // The selected row shows the same texts in the same places over its glass.
  const QImage sel = Paint(row, 1, true);
  EXPECT_TRUE(HasColour(sel, name, RGB(0, 0, 255), 40));
  EXPECT_TRUE(HasColour(sel, listeners, RGB(205, 92, 92), 40));
  EXPECT_FALSE(HasColour(sel, QRect(0, 0, 2, kH), RGB(0, 0, 255), 60));
}

// Each text keeps 4.5:1 against the row under it, on a light palette and on a dark one (whose
// button face darkens the rows' frames), in plain and selected rows.
TEST(StationRowDraw, TheTextsStayReadableUnderADarkPalette) {
  const QPalette saved = QGuiApplication::palette();
  const StationRow row{u"晨間廣播電台", u"MP3", u"128 kbps", u"http://x", u"收聽人數：45", u""};
  const StationRow bare_row{};
  for (const bool dark : {false, true}) {
    QGuiApplication::setPalette(dark ? test::DarkPalette() : saved);
    for (const auto& [item, selected] : {std::pair{0, false}, std::pair{1, false}, std::pair{1, true}}) {
      const QImage full = Paint(row, item, selected);
      const QImage bare = Paint(bare_row, item, selected);
      const std::string what = std::string(dark ? "dark" : "light") + " row " + std::to_string(item) +
                               (selected ? " selected" : "");
      EXPECT_GE(test::TextContrast(full, bare, QRect(0, 0, kW, 19)), 4.5) << "name, " << what;
      EXPECT_GE(test::TextContrast(full, bare, QRect(30, 19, kW / 2 - 30, kH - 19)), 4.5) << "type, " << what;
      EXPECT_GE(test::TextContrast(full, bare, QRect(kW / 2, 19, kW / 2, kH - 19)), 4.5) << "listeners, " << what;
    }
  }
  QGuiApplication::setPalette(saved);
}

// A station's texts with bidirectional controls are drawn as the same texts without them: a
// name "\u202Elive" shows "live", not "evil"; the row keeps what the page gave.
TEST(StationRowDraw, BidirectionalControlsInTheTextsAreNotDrawn) {
  const StationRow plain{u"live radio", u"MP3", u"128 kbps", u"http://s.test/a", u"收聽人數：45", u""};
  const StationRow hostile{u"\u202Elive radio", u"\u2067MP3\u2069", u"128\u200F kbps",
                           u"http://s.test/a", u"收聽人數：\u202E45", u""};
  const StationRow reversed{u"oidar evil", u"MP3", u"128 kbps", u"http://s.test/a", u"收聽人數：45", u""};
  EXPECT_EQ(Paint(hostile, 0, false), Paint(plain, 0, false));
  EXPECT_EQ(Paint(hostile, 1, true), Paint(plain, 1, true));
  EXPECT_NE(Paint(reversed, 0, false), Paint(plain, 0, false));
  EXPECT_EQ(hostile.name, u"\u202Elive radio");
}

}  // namespace
}  // namespace tw
