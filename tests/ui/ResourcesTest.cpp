/*
 * Checks the program's embedded images by loading them by number or name and examining their
 * pixels, or by drawing them on a surface of known colour and looking at what changed. The job
 * kind icons are global objects shared by several tests: each test that uses them loads them
 * first, and the one that releases them loads them again before it ends. The last test asserts
 * little about looks and instead writes the images to a PNG.
 */
#include "ui/Resources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <iostream>

#include "QtEnvironment.h"
#include "ui/JobKindIcons.h"

namespace tw {
namespace {

using test::Filled;
using test::UntouchedOutside;

// One job kind icon with its resource number and the side in pixels of its 1x image.
struct KindIcon {
  const char* name;
  int id;
  ClsIcon* icon;
  int size;
};

// Holds pointers to the global icons, so the table can exist before they are loaded; the images
// are read only when a test asks for them.
const KindIcon kKindIcons[] = {
    {"ClockIcon", 101, &ClockIcon, 64},         {"DisabledIcon", 102, &DisabledIcon, 16},
    {"EnabledIcon", 103, &EnabledIcon, 16},     {"RadioKindIcon", 104, &RadioKindIcon, 16},
    {"MusicKindIcon", 105, &MusicKindIcon, 16}, {"AppKindIcon", 106, &AppKindIcon, 16},
    {"NoteKindIcon", 107, &NoteKindIcon, 16},
};

TEST(ResourcesTest, CustomResourcesByNumber) {
  for (int id = 101; id <= 107; ++id) EXPECT_FALSE(LoadResData(id).isEmpty()) << id;
  // The numbers on either side of 101 to 107 pin the ends of the range.
  EXPECT_TRUE(LoadResData(100).isEmpty());
  EXPECT_TRUE(LoadResData(108).isEmpty());
  // 102 exists as a custom resource but not as a bitmap, so the number alone must not find it. An
  // unknown number or name gives a null image.
  EXPECT_TRUE(LoadResBitmap(102).isNull());
  EXPECT_TRUE(LoadResIcon(QStringLiteral("BBB")).isNull());
  EXPECT_TRUE(LoadResPicture(QStringLiteral("nothing")).isNull());
}

TEST(JobKindIconsTest, EachLoadsAndDrawsAtItsSizeWithItsTransparency) {
  ASSERT_TRUE(LoadJobKindIcons());
  const QRgb marker = qRgb(255, 0, 255);
  for (const KindIcon& k : kKindIcons) {
    const ClsIcon& icon = *k.icon;
    // The image, and the same at 2x for scaled screens.
    ASSERT_EQ(icon.Count(), 2) << k.name;
    // Entry 0 leads to entry 1, its twin at twice the side (128 for the 64 pixel clock), and entry
    // 1 has no larger twin, which is reported as -1.
    EXPECT_EQ(icon.Entry2x(0), 1) << k.name;
    EXPECT_EQ(icon.Width(1), 2 * k.size) << k.name;
    EXPECT_EQ(icon.Entry2x(1), -1) << k.name;
    EXPECT_EQ(icon.Width(0), k.size) << k.name;
    EXPECT_EQ(icon.Height(0), k.size) << k.name;
    EXPECT_EQ(icon.BitCount(0), 32) << k.name;
    const QImage img = icon.Image(0);
    ASSERT_EQ(img.size(), QSize(k.size, k.size)) << k.name;

    int clear = 0, solid = 0;
    for (int y = 0; y < k.size; ++y)
      for (int x = 0; x < k.size; ++x) {
        // Each comparison adds 0 or 1. Pixels with an alpha from 1 to 159 count as neither clear
        // nor solid.
        clear += qAlpha(img.pixel(x, y)) == 0;
        solid += qAlpha(img.pixel(x, y)) >= 160;
      }
    // For a side of 16 this asks for more than 16 clear pixels and more than 256 / 5 = 51 solid
    // ones.
    EXPECT_GT(clear, k.size) << k.name << " has a transparent background";
    EXPECT_GT(solid, k.size * k.size / 5) << k.name << " has a solid picture";

    // The surface is 20 pixels larger each way, which leaves a margin on all four sides to catch
    // stray drawing. The unequal offsets 5 and 7 would reveal x and y being swapped.
    QImage dc = Filled(k.size + 20, k.size + 20, marker);
    ASSERT_TRUE(icon.Draw(dc, 5, 7, 0)) << k.name;
    EXPECT_TRUE(UntouchedOutside(dc, QRect(5, 7, k.size, k.size), marker)) << k.name;
    for (int y = 0; y < k.size; ++y)
      for (int x = 0; x < k.size; ++x) {
        const QRgb src = img.pixel(x, y);
        // Clear pixels must leave the marker and opaque ones must replace it exactly. Pixels in
        // between are blended with the marker and are not compared.
        if (qAlpha(src) == 0) {
          ASSERT_EQ(dc.pixel(5 + x, 7 + y), marker) << k.name << " " << x << "," << y;
        }
        if (qAlpha(src) == 255) {
          ASSERT_EQ(dc.pixel(5 + x, 7 + y), src) << k.name << " " << x << "," << y;
        }
      }
  }
}

TEST(JobKindIconsTest, ReleasedIconsDrawNothing) {
  ASSERT_TRUE(LoadJobKindIcons());
  ReleaseJobKindIcons();
  for (const KindIcon& k : kKindIcons) {
    EXPECT_EQ(k.icon->Count(), 0) << k.name;
    // 70 pixels hold even the 64 pixel clock, so a refusal to draw comes from the released image
    // and not from lack of room.
    QImage dc = Filled(70, 70, 0xFF000000);
    EXPECT_FALSE(k.icon->Draw(dc, 0, 0, 0)) << k.name;
  }
  // The icons are global, so they are restored for whichever test runs next.
  ASSERT_TRUE(LoadJobKindIcons());
}

TEST(ResourcesTest, ApplicationIconHoldsEverySize) {
  const QIcon icon = LoadResIcon(QStringLiteral("AAA"));
  ASSERT_FALSE(icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  for (int s : {16, 24, 32, 48, 64, 256}) EXPECT_TRUE(sizes.contains(QSize(s, s))) << s;
  const QImage small = icon.pixmap(QSize(16, 16)).toImage();
  EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0) << "round icon, transparent corner";
  EXPECT_EQ(qAlpha(small.pixel(8, 8)), 255);
}

TEST(ResourcesTest, ToolbarStripHasFiveImagesOnWhite) {
  const QImage strip = LoadResBitmap(101);
  // Five cells of 16 pixels side by side; the loops below rely on this size to stay inside the
  // image.
  ASSERT_EQ(strip.size(), QSize(80, 16));
  const QRgb white = qRgb(255, 255, 255);
  for (int cell = 0; cell < 5; ++cell) {
    int ink = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ink += (strip.pixel(16 * cell + x, y) | 0xFF000000u) != white;
    EXPECT_GT(ink, 40) << "image " << cell;
    // With the line above, each cell has between 41 and 215 pixels that are not white.
    EXPECT_LT(ink, 16 * 16 - 40) << "image " << cell << " leaves white around it";
    // Two opposite corners must be white; for cell 2 these are (32, 0) and (47, 15).
    EXPECT_EQ(strip.pixel(16 * cell, 0) | 0xFF000000u, white) << "image " << cell;
    EXPECT_EQ(strip.pixel(16 * cell + 15, 15) | 0xFF000000u, white) << "image " << cell;
  }
}

TEST(ResourcesTest, CloseMarkIsASmallDarkCross) {
  const QImage mark = LoadResPicture(QStringLiteral("closemark")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(mark.size(), QSize(16, 16));
  QRect ink;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (qAlpha(mark.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
  EXPECT_GE(ink.width(), 5);
  EXPECT_LE(ink.width(), 8);
  EXPECT_GE(ink.height(), 5);
  EXPECT_LE(ink.height(), 8);
  // QRect::center gives whole pixels, so the true middle 7.5 of a 16 pixel image is met by 7 or 8.
  EXPECT_NEAR(ink.center().x(), 7.5, 1.0);
  EXPECT_NEAR(ink.center().y(), 7.5, 1.0);
  // The strokes cross here, so this pixel must be nearly opaque as well as dark.
  const QRgb middle = mark.pixel(7, 7);
  EXPECT_GT(qAlpha(middle), 200);
  EXPECT_LT(qGray(middle), 100);
}

// ---------------------------------------------------------------------------------------------
// Every image at four times its size on a light and a dark ground, the toolbar strip with its
// white taken out, and a job row's icons where the row puts them, written for a person to look at.

QImage Scaled(const QImage& img, int factor) {
  // The fast transformation repeats the nearest pixel, so each pixel becomes a hard-edged block
  // and nothing is blurred.
  return img.scaled(img.width() * factor, img.height() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Makes each white pixel fully transparent, so that the ground shows through. The conversion comes
// first because the image needs an alpha channel to hold the 0.
QImage WhiteKeyedOut(const QImage& strip) {
  QImage out = strip.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x)
      if ((out.pixel(x, y) | 0xFF000000u) == qRgb(255, 255, 255)) out.setPixel(x, y, 0);
  return out;
}

TEST(ContactSheetTest, WritesAllImagesAtFourTimes) {
  ASSERT_TRUE(LoadJobKindIcons());
  QImage sheet(1500, 1980, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(250, 250, 250));
  QPainter p(&sheet);
  QFont font(QStringLiteral("Sans Serif"));
  font.setPixelSize(14);
  p.setFont(font);
  const QColor light(235, 235, 235);
  const QColor dark(48, 52, 60);

  // Draws the image on the light ground, again 4 pixels lower on the dark one, and the label
  // above. It returns the width drawn, so the caller can step x: a 16 pixel icon at factor 4 moves
  // it by 64 + 24.
  auto tile = [&](const QImage& img, int x, int y, const QString& label, int factor = 4) {
    const QImage big = Scaled(img, factor);
    p.fillRect(x, y, big.width(), big.height(), light);
    p.fillRect(x, y + big.height() + 4, big.width(), big.height(), dark);
    p.drawImage(x, y, big);
    p.drawImage(x, y + big.height() + 4, big);
    p.setPen(Qt::black);
    p.drawText(x, y - 6, label);
    return big.width();
  };

  int x = 20;
  for (const KindIcon& k : kKindIcons) x += tile(k.icon->Image(0), x, 30, QString::number(k.id)) + 24;

  ClsIcon app;
  // The icon file is read as raw bytes so that ClsIcon can go through each of its entries.
  app.LoadFromData([] {
    QFile f(QStringLiteral(":/tidewarden/icon/AAA"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }());
  x = 20;
  for (int i = 0; i < app.Count(); ++i) {
    // An icon file stores a width in one byte, where 0 stands for 256. Such large images stay at
    // 1x, as four times 256 would take 1024 of the sheet's 1500 pixels.
    const int side = app.Width(i) == 0 ? 256 : app.Width(i);
    const int factor = side >= 128 ? 1 : 4;
    x += tile(app.Image(i), x, 590, QStringLiteral("AAA %1 (x%2)").arg(side).arg(factor), factor) + 24;
  }

  const int y3 = 1150;
  x = 20;
  x += tile(WhiteKeyedOut(LoadResBitmap(101)), x, y3, QStringLiteral("bitmap 101")) + 24;
  x += tile(LoadResPicture(QStringLiteral("closemark")), x, y3, QStringLiteral("closemark")) + 24;

  // The icons of one job row at their places, at 1x and 4x.
  QImage row(110, 85, QImage::Format_ARGB32_Premultiplied);
  row.fill(light);
  ClockIcon.Draw(row, 5, 10, 0);
  EnabledIcon.Draw(row, 55, 60, 0);
  RadioKindIcon.Draw(row, 3, 3, 0);
  p.setPen(Qt::black);
  p.drawText(x, y3 - 6, QStringLiteral("row"));
  p.drawImage(x, y3, row);
  p.drawImage(x + 130, y3, Scaled(row.copy(0, 0, 80, 80), 3));

  // The drawings for scaled screens, at twice their size (as large as the 1x images above).
  const int y4 = 1460;
  x = 20;
  for (const KindIcon& k : kKindIcons) {
    x += tile(k.icon->Image(k.icon->Entry2x(0)), x, y4, QStringLiteral("%1 2x").arg(k.id), 2) + 24;
  }
  QImage strip_2x = WhiteKeyedOut(LoadResBitmap(101, 2));
  // At a ratio of 2 the painter would draw the image at half its pixel size, and the tile's
  // grounds, sized in pixels, would no longer fit it.
  strip_2x.setDevicePixelRatio(1.0);
  x += tile(strip_2x, x, y4, QStringLiteral("bitmap 101 2x"), 2) + 24;
  QImage mark_2x = LoadResPicture(QStringLiteral("closemark"), 2);
  mark_2x.setDevicePixelRatio(1.0);
  x += tile(mark_2x, x, y4, QStringLiteral("closemark 2x"), 2) + 24;
  // Painting has to be finished before the sheet is saved.
  p.end();

  // The environment variable chooses where the sheet goes; otherwise it lands in the temporary
  // directory.
  const QString path = qEnvironmentVariableIsSet("TW_CONTACT_SHEET")
                           ? qEnvironmentVariable("TW_CONTACT_SHEET")
                           : QDir::temp().filePath(QStringLiteral("tidewarden-images-4x.png"));
  ASSERT_TRUE(sheet.save(path, "PNG")) << path.toStdString();
  std::cout << "contact sheet: " << QFileInfo(path).absoluteFilePath().toStdString() << std::endl;
  // Reading the file back shows that a complete PNG was written.
  const QImage back(path);
  EXPECT_EQ(back.size(), sheet.size());
}

}  // namespace
}  // namespace tw
