// The program's images on a scaled screen (ctest runs this suite once more with QT_SCALE_FACTOR
// 1.5 and 2): every image has a drawing at twice the pixels, the loaders take it where the
// screen is scaled above 100 %, and at 100 % the output is what the 1x image gives.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <optional>

#include "QtEnvironment.h"
#include "ui/JobKindIcons.h"
#include "ui/ModTheme.h"
#include "ui/PictureBox.h"
#include "ui/Resources.h"
#include "ui/clsToolbar.h"

namespace tw {
namespace {

using test::Filled;

double ScreenRatio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

// The image over a mid grey, straight RGB.
QImage OnGrey(const QImage& img) {
  QImage out(img.size(), QImage::Format_RGB32);
  out.fill(qRgb(128, 128, 128));
  QImage plain = img;
  plain.setDevicePixelRatio(1.0);
  QPainter(&out).drawImage(0, 0, plain);
  return out;
}

// Aligned 2 x 2 blocks of the image whose four pixels are not all alike: an enlarged 1x image
// has none.
int SplitBlocks(const QImage& img) {
  const QImage g = OnGrey(img);
  int split = 0;
  for (int y = 0; y + 1 < g.height(); y += 2)
    for (int x = 0; x + 1 < g.width(); x += 2) {
      const QRgb a = g.pixel(x, y);
      split += g.pixel(x + 1, y) != a || g.pixel(x, y + 1) != a || g.pixel(x + 1, y + 1) != a;
    }
  return split;
}

// The mean difference per colour channel between the 1x image and the 2x one averaged down to
// it, both over grey: small when both show the same picture.
double MeanDifference(const QImage& one, const QImage& two) {
  const QImage a = OnGrey(one);
  const QImage b = OnGrey(two);
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      int r = 0, g = 0, bl = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const QRgb p = b.pixel(2 * x + dx, 2 * y + dy);
          r += qRed(p);
          g += qGreen(p);
          bl += qBlue(p);
        }
      const QRgb p = a.pixel(x, y);
      sum += std::abs(qRed(p) - r / 4.0) + std::abs(qGreen(p) - g / 4.0) + std::abs(qBlue(p) - bl / 4.0);
    }
  return sum / (3.0 * a.width() * a.height());
}

struct Pair {
  const char* name;
  QImage one, two;
};

std::vector<Pair> AllPairs() {
  EXPECT_TRUE(LoadJobKindIcons());
  std::vector<Pair> pairs;
  const std::pair<const char*, ClsIcon*> icons[] = {
      {"101 clock face", &ClockIcon}, {"102 cross", &DisabledIcon},  {"103 tick", &EnabledIcon},
      {"104 antenna", &RadioKindIcon}, {"105 headphones", &MusicKindIcon}, {"106 windows", &AppKindIcon},
      {"107 note", &NoteKindIcon}};
  for (const auto& [name, icon] : icons) {
    const int sharp = icon->Entry2x(0);
    EXPECT_GE(sharp, 0) << name;
    pairs.push_back({name, icon->Image(0), sharp >= 0 ? icon->Image(sharp) : QImage()});
  }
  pairs.push_back({"toolbar strip", LoadResBitmap(101), LoadResBitmap(101, 2)});
  pairs.push_back({"close mark", LoadResPicture(QStringLiteral("closemark")),
                   LoadResPicture(QStringLiteral("closemark"), 2)});
  return pairs;
}

TEST(SharpImages, EveryImageHasATwinDrawnAtTwiceItsPixels) {
  for (const Pair& p : AllPairs()) {
    ASSERT_FALSE(p.one.isNull()) << p.name;
    ASSERT_FALSE(p.two.isNull()) << p.name;
    EXPECT_EQ(p.two.size(), 2 * p.one.size()) << p.name;
    // Drawn at its own pixels: it has detail an enlarged 1x image cannot have ...
    EXPECT_GT(SplitBlocks(p.two), p.one.width() / 2) << p.name;
    // ... and shows the same picture.
    EXPECT_LT(MeanDifference(p.one, p.two), 12.0) << p.name;
  }
  // The named loaders hand the 2x drawings over with their device pixel ratio.
  EXPECT_EQ(LoadResBitmap(101, 2).devicePixelRatio(), 2.0);
  EXPECT_EQ(LoadResBitmap(101).devicePixelRatio(), 1.0);
  EXPECT_EQ(LoadResPicture(QStringLiteral("closemark"), 2).deviceIndependentSize(), QSizeF(16, 16));
  EXPECT_TRUE(LoadResBitmap(101, 3).isNull());
  EXPECT_TRUE(LoadResBitmap(102, 2).isNull());
}

// An icon file with only a 1x image: a scaled surface still gets it, enlarged.
QByteArray OneImageIcon() {
  QByteArray file;
  auto u16 = [&](int v) { file.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
  auto u32 = [&](quint32 v) { u16(int(v & 0xFFFF)); u16(int(v >> 16)); };
  const int side = 4;
  const int size = 40 + side * side * 4 + side * 4;
  u16(0), u16(1), u16(1);
  file.append(char(side)).append(char(side)).append('\0').append('\0');
  u16(1), u16(32), u32(size), u32(22);
  u32(40), u32(side), u32(2 * side), u16(1), u16(32);
  for (int i = 0; i < 6; ++i) u32(0);
  for (int i = 0; i < side * side; ++i) file.append("\x20\x40\xC0\xFF", 4);  // opaque (192, 64, 32)
  file.append(QByteArray(side * 4, '\0'));
  return file;
}

TEST(SharpImages, AnIconOnAScaledSurfaceIsDrawnFromIts2xImage) {
  ASSERT_TRUE(LoadJobKindIcons());
  const QRgb marker = qRgb(255, 0, 255);
  for (const ClsIcon* icon : {&ClockIcon, &EnabledIcon, &AppKindIcon, &NoteKindIcon}) {
    const int side = icon->Width(0);
    const QImage two = icon->Image(icon->Entry2x(0));
    for (const double ratio : {1.0, 1.5, 2.0}) {
      QImage dc = CreateMemDC(side + 20, side + 20, ratio);
      dc.fill(marker);
      ASSERT_TRUE(icon->Draw(dc, 5, 7, 0)) << side << " at " << ratio;
      EXPECT_EQ(dc.devicePixelRatio(), ratio);
      const QImage expected = ratio == 1.0 ? icon->Image(0) : two;
      // It covers the icon's place in the surface's coordinates and nothing else.
      const QRect place(static_cast<int>(5 * ratio), static_cast<int>(7 * ratio),
                        static_cast<int>(side * ratio + 0.5), static_cast<int>(side * ratio + 0.5));
      QImage plain = dc;
      plain.setDevicePixelRatio(1.0);
      EXPECT_TRUE(test::UntouchedOutside(plain, place, marker)) << side << " at " << ratio;
      if (ratio == 1.5) continue;  // brought down smoothly: no pixel of either image as it is
      // At 100 % and 200 % every pixel shows the image of that scale as it is.
      const int r = static_cast<int>(ratio);
      for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
          const QRgb src = expected.pixel(x, y);
          const QRgb got = dc.pixel(5 * r + x, 7 * r + y);
          if (qAlpha(src) == 255) {
            ASSERT_EQ(got, src) << side << " at " << ratio;
          } else if (qAlpha(src) == 0) {
            ASSERT_EQ(got, marker) << side << " at " << ratio;
          }
        }
    }
  }
  // Without a 2x image the 1x one is enlarged to its place.
  ClsIcon plain;
  ASSERT_TRUE(plain.LoadFromData(OneImageIcon()));
  EXPECT_EQ(plain.Entry2x(0), -1);
  QImage dc = CreateMemDC(10, 10, 2.0);
  dc.fill(marker);
  ASSERT_TRUE(plain.Draw(dc, 1, 1, 0));
  EXPECT_EQ(dc.pixel(2, 2), qRgb(192, 64, 32));
  EXPECT_EQ(dc.pixel(9, 9), qRgb(192, 64, 32));
  EXPECT_EQ(dc.pixel(10, 10), marker);
  EXPECT_EQ(dc.pixel(1, 1), marker);
}

// Where in the picture the image's opaque pixels all show as they are; none when nowhere.
std::optional<QPoint> FindOpaque(const QImage& shown, const QImage& image) {
  const QImage img = image.convertToFormat(QImage::Format_ARGB32);
  for (int oy = 0; oy + img.height() <= shown.height(); ++oy)
    for (int ox = 0; ox + img.width() <= shown.width(); ++ox) {
      bool all = true;
      for (int y = 0; y < img.height() && all; ++y)
        for (int x = 0; x < img.width() && all; ++x) {
          const QRgb p = img.pixel(x, y);
          all = qAlpha(p) != 255 || (shown.pixel(ox + x, oy + y) | 0xFF000000u) == p;
        }
      if (all) return QPoint(ox, oy);
    }
  return std::nullopt;
}

TEST(SharpImages, TheToolbarShowsTheDrawingOfTheScreensScale) {
  QWidget window;
  auto* host = new PictureBox(&window);
  host->Move(0, 0, 120, 25);
  clsToolbar toolbar;
  toolbar.TargetPictureBox(host);
  toolbar.Create(16);
  toolbar.AddBitmap(LoadResBitmap(101), qRgb(255, 255, 255), LoadResBitmap(101, 2));
  ASSERT_EQ(toolbar.ImageList().size(), 5);
  ASSERT_EQ(toolbar.ImageList2x().size(), 5);
  for (int i = 0; i < 5; ++i) toolbar.AddButton(QStringLiteral("b%1").arg(i), i);
  window.resize(200, 60);
  window.show();

  const double ratio = ScreenRatio();
  for (int command = 1; command <= 5; ++command) {
    const QToolButton* button = toolbar.Button(command);
    ASSERT_NE(button, nullptr);
    // The icon asked for at 2x gives the 2x drawing, at 1x the 1x image.
    const QImage at2 = button->icon().pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(at2, toolbar.ImageList2x()[command - 1].convertToFormat(QImage::Format_ARGB32)) << command;
    const QImage at1 = button->icon().pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(at1, toolbar.ImageList()[command - 1].convertToFormat(QImage::Format_ARGB32)) << command;
    // On the screen: at 100 % the 1x image pixel for pixel, at 200 % the 2x drawing.
    if (ratio != 1.0 && ratio != 2.0) continue;
    QImage shown = const_cast<QToolButton*>(button)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.devicePixelRatio(), ratio);
    const QImage& expected = ratio == 2.0 ? toolbar.ImageList2x()[command - 1] : toolbar.ImageList()[command - 1];
    EXPECT_TRUE(FindOpaque(shown, expected).has_value()) << "button " << command << " at " << ratio;
  }
}

}  // namespace
}  // namespace tw
