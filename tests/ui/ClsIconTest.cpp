/*
 * Builds icon files byte by byte in memory and checks how ClsIcon reads their directory, hands out
 * entry data and draws the pictures on a QImage. Dib or Png makes the bytes of one picture,
 * IcoFile puts a header and directory in front, and LoadFromData takes the result, so a test can
 * distort a single field. The directory tests compare fields and data ranges. The drawing tests
 * paint on a surface of one known colour and look for pixels that changed or should not have.
 */
#include "ui/ClsIcon.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <QBuffer>
#include <QTemporaryDir>
#include <functional>

#include "QtEnvironment.h"

namespace tw {
namespace {

using test::Filled;
using test::UntouchedOutside;

// Low byte first, as icon and DIB fields are stored. Bits above the low 16 are dropped, so 0x10000
// would be written as 0.
void PutU16(QByteArray& b, int v) {
  b.append(static_cast<char>(v & 0xFF));
  b.append(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(QByteArray& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One directory entry with its picture bytes. length and offset change only what the directory
// states; the data itself is still placed in order, so the two can be made to disagree.
struct IconEntry {
  int width;
  int height;
  int colours;
  int bits;
  QByteArray data;
  int64_t length = -1;  // -1: the data's length
  int64_t offset = -1;  // -1: where the data is placed
};

// An icon file: header, directory, then each entry's data in order.
QByteArray IcoFile(const std::vector<IconEntry>& entries, int declared_count = -1) {
  QByteArray out;
  PutU16(out, 0);
  PutU16(out, 1);
  // declared_count changes this field alone: no entries are added or removed to match it.
  PutU16(out, declared_count >= 0 ? declared_count : static_cast<int>(entries.size()));
  // Offset of the first data byte: a 6-byte header and 16 bytes per entry. With two entries the
  // first picture starts at 38, and if it has 10 bytes the second starts at 48.
  uint32_t at = 6 + 16 * static_cast<uint32_t>(entries.size());
  QByteArray data;
  for (const IconEntry& e : entries) {
    // Width, height and colour count take one byte each, so 256 would be stored as 0.
    out.append(static_cast<char>(e.width));
    out.append(static_cast<char>(e.height));
    out.append(static_cast<char>(e.colours));
    out.append('\0');
    PutU16(out, 1);
    PutU16(out, e.bits);
    PutU32(out, static_cast<uint32_t>(e.length >= 0 ? e.length : e.data.size()));
    PutU32(out, static_cast<uint32_t>(e.offset >= 0 ? e.offset : at));
    // Advances by the real size, not the stated length, so a false length in one entry leaves the
    // offsets of the next ones right.
    at += static_cast<uint32_t>(e.data.size());
    data.append(e.data);
  }
  return out + data;
}

// A DIB image entry. For 1, 4 and 8 bits value(x, y) is a palette index, else 0xAARRGGBB.
QByteArray Dib(int w, int h, int bits, const std::vector<QRgb>& palette,
               const std::function<uint32_t(int, int)>& value, const std::function<bool(int, int)>& masked) {
  QByteArray out;
  PutU32(out, 40);
  PutU32(out, static_cast<uint32_t>(w));
  // In an icon the height field counts the colour rows and the mask rows together: a picture 16
  // high is written as 32.
  PutU32(out, static_cast<uint32_t>(2 * h));
  PutU16(out, 1);
  PutU16(out, bits);
  for (int i = 0; i < 4; ++i) PutU32(out, 0);  // compression, image size, resolution
  PutU32(out, static_cast<uint32_t>(palette.size()));
  PutU32(out, 0);
  // Palette entries are four bytes each, in the order blue, green, red, zero.
  for (QRgb c : palette) {
    out.append(static_cast<char>(qBlue(c)));
    out.append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qRed(c)));
    out.append('\0');
  }
  // Rows are padded to whole groups of 4 bytes: 16 pixels at 24 bits take 48 bytes, and 16 pixels
  // at 1 bit take 4, not 2.
  const int row_bytes = ((w * bits + 31) / 32) * 4;
  // A positive height means the bottom row is stored first; the mask below follows the same order.
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(row_bytes, '\0');
    for (int x = 0; x < w; ++x) {
      const uint32_t v = value(x, y);
      switch (bits) {
        case 32:
          row[4 * x] = static_cast<char>(qBlue(v));
          row[4 * x + 1] = static_cast<char>(qGreen(v));
          row[4 * x + 2] = static_cast<char>(qRed(v));
          row[4 * x + 3] = static_cast<char>(qAlpha(v));
          break;
        case 24:
          row[3 * x] = static_cast<char>(qBlue(v));
          row[3 * x + 1] = static_cast<char>(qGreen(v));
          row[3 * x + 2] = static_cast<char>(qRed(v));
          break;
        case 8: row[x] = static_cast<char>(v); break;
        // The left pixel of a pair takes the high half of the byte: indexes 3 and 6 become 0x36.
        // An index above 15 at an odd x would spill into its neighbour.
        case 4: row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? v << 4 : v)); break;
        // The leftmost pixel is the highest bit: x = 9 lands in byte 1, bit 6.
        default: row[x / 8] = static_cast<char>(row[x / 8] | (v << (7 - x % 8))); break;
      }
    }
    out.append(row);
  }
  // The mask has one bit per pixel whatever the colour depth, padded like the colour rows. A set
  // bit means transparent.
  const int mask_bytes = ((w + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(mask_bytes, '\0');
    for (int x = 0; x < w; ++x)
      if (masked(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    out.append(row);
  }
  return out;
}

QByteArray Png(const QImage& img) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return out;
}

// A 16 x 16 picture with a transparent border of 4 pixels and a coloured centre.
bool Border(int x, int y) { return x < 4 || y < 4 || x >= 12 || y >= 12; }
// Inside the centre red runs from 80 to 220 and green from 60 to 165, so a shifted or flipped
// picture shows. Further right red passes 255 (x = 15 gives 300) and qRgba keeps the low 8 bits,
// but those pixels belong to the border.
QRgb Centre(int x, int y) { return qRgba(20 * x, 15 * y, 200, 255); }

// Alpha and mask agree here: border pixels have alpha 0 and a set mask bit.
QByteArray Dib32WithAlpha() {
  return Dib(16, 16, 32, {}, [](int x, int y) { return Border(x, y) ? 0u : Centre(x, y); },
             [](int x, int y) { return Border(x, y); });
}

// ---------------------------------------------------------------------------------------------

TEST(ClsIconDirectoryTest, RejectsFilesWithoutImages) {
  ClsIcon icon;
  // The directory of two entries ends at byte 38, so the cut to 6 + 16 + 15 = 37 bytes below
  // misses it by one. The count 0xFFFF is -1 when read as a signed 16-bit number.
  const QByteArray two = IcoFile({{16, 16, 0, 32, QByteArray(10, 'a')}, {32, 24, 16, 8, QByteArray(7, 'b')}});
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"no images", IcoFile({})},
      {"a negative count", IcoFile({}, 0xFFFF)},
      {"shorter than its header", QByteArray("\0\0\1\0", 4)},
      {"shorter than its directory", two.left(6 + 16 + 15)},
      {"empty", QByteArray()},
  };
  for (const Case& c : cases) {
    // Loading a good file first means the count of 0 below shows that the failed load dropped the
    // two earlier entries.
    ASSERT_TRUE(icon.LoadFromData(two));
    EXPECT_FALSE(icon.LoadFromData(c.bytes)) << c.name;
    EXPECT_EQ(icon.Count(), 0) << c.name << ": a failed load leaves the object empty";
    QImage dc = Filled(4, 4, 0);
    EXPECT_FALSE(icon.Draw(dc, 0, 0, 0)) << c.name;
  }
}

// The two entries differ in the fields compared and in data length, so reading the wrong record or
// offset shows up.
TEST(ClsIconDirectoryTest, ReadsEveryEntry) {
  ClsIcon icon;
  const QByteArray first(10, 'a');
  const QByteArray second("second image", 12);
  ASSERT_TRUE(icon.LoadFromData(IcoFile({{16, 16, 0, 32, first}, {32, 24, 16, 8, second}})));
  EXPECT_EQ(icon.Count(), 2);
  EXPECT_EQ(icon.Width(1), 32);
  EXPECT_EQ(icon.Height(1), 24);
  EXPECT_EQ(icon.ColorCount(1), 16);
  EXPECT_EQ(icon.BitCount(1), 8);
  EXPECT_EQ(icon.Length(1), 12u);
  EXPECT_EQ(icon.Width(0), 16);
  EXPECT_EQ(icon.BitCount(0), 32);
  EXPECT_EQ(icon.Data(0), first);
  EXPECT_EQ(icon.Data(1), second);
  // Outside the directory.
  EXPECT_EQ(icon.Width(2), 0);
  EXPECT_EQ(icon.Width(-1), 0);
  EXPECT_TRUE(icon.Data(2).isEmpty());
}

// Loading succeeds because the directory is whole; the range of an entry matters once its data is
// asked for. The directory ends at 54 and the file at 62, so the first entry claims bytes up to
// 63. In the last one 6 + 0xFFFFFFFF wraps to 5 in 32 bits, which would look like a range inside
// the file.
TEST(ClsIconDirectoryTest, DataOutsideTheFileIsEmpty) {
  ClsIcon icon;
  ASSERT_TRUE(icon.LoadFromData(IcoFile({
      {16, 16, 0, 32, QByteArray(8, 'x'), 9},                // one byte past the end
      {16, 16, 0, 32, QByteArray(), 8, 0xFFFFFFF0},          // offset far beyond the file
      {16, 16, 0, 32, QByteArray(), 0xFFFFFFFF, 6},          // a length that wraps around
  })));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(icon.Data(i).isEmpty()) << i;
    QImage dc = Filled(20, 20, 0xFF000000);
    EXPECT_FALSE(icon.Draw(dc, 0, 0, i)) << i;
    // An empty rectangle excludes nothing, so the whole surface must keep its colour.
    EXPECT_TRUE(UntouchedOutside(dc, QRect(), 0xFF000000)) << i;
  }
}

TEST(ClsIconDirectoryTest, LoadFromFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ClsIcon icon;
  EXPECT_FALSE(icon.LoadFromFile(dir.filePath("missing.ico")));
  EXPECT_FALSE(icon.LoadFromFile(dir.path())) << "a folder is not an icon file";
  QFile f(dir.filePath("one.ico"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(IcoFile({{16, 16, 0, 32, Dib32WithAlpha()}}));
  // Closing flushes QFile's buffer; without it the icon could read an incomplete file.
  f.close();
  ASSERT_TRUE(icon.LoadFromFile(f.fileName()));
  EXPECT_EQ(icon.Count(), 1);
  EXPECT_EQ(icon.Image(0).size(), QSize(16, 16));
}

// ---------------------------------------------------------------------------------------------

struct DrawCase {
  const char* name;
  QByteArray data;
  // Goes into the directory entry; a DIB also carries its own bit count in its header.
  int bits;
};

// gtest finds this by argument-dependent lookup and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class ClsIconDrawTest : public ::testing::TestWithParam<DrawCase> {};

// Every image format draws exactly 16 x 16 pixels at (x, y); its transparent border leaves the
// destination as it was and its centre shows the picture's colours.
TEST_P(ClsIconDrawTest, DrawsAtItsOwnSizeWithItsTransparency) {
  const DrawCase& c = GetParam();
  ClsIcon icon;
  ASSERT_TRUE(icon.LoadFromData(IcoFile({{16, 16, 0, c.bits, c.data}})));
  // None of the test pictures contains this colour, so a border pixel painted by mistake is
  // noticed.
  const QRgb background = qRgb(10, 250, 10);
  QImage dc = Filled(40, 30, background);
  ASSERT_TRUE(icon.Draw(dc, 7, 5, 0)) << c.name;
  // The centre begins 4 pixels inside the picture: 7 + 4 = 11 and 5 + 4 = 9, and it is 8 pixels
  // wide and high.
  EXPECT_TRUE(UntouchedOutside(dc, QRect(11, 9, 8, 8), background)) << c.name;
  // The expected colours are taken from the icon's own decoded image, so the loop compares drawing
  // with decoding.
  const QImage img = icon.Image(0);
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) {
      ASSERT_EQ(qAlpha(img.pixel(x, y)), 255) << c.name;
      ASSERT_EQ(dc.pixel(7 + x, 5 + y), img.pixel(x, y) | 0xFF000000u) << c.name << " " << x << "," << y;
    }
}

// With 16 colours the indexes must stay within 0 to 15, which the % 16 in the cases below ensures.
// The 8-bit case uses this short table too, so its palette takes 64 bytes and the header states 16
// colours.
const std::vector<QRgb> kPalette16 = {qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),  qRgb(128, 128, 0),
                                      qRgb(0, 0, 128),   qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                                      qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),  qRgb(255, 255, 0),
                                      qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

QImage PngPicture() {
  QImage img(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) img.setPixel(x, y, Border(x, y) ? 0u : Centre(x, y));
  return img;
}

// The second case strips the alpha bytes, so the mask must decide what is transparent. The depths
// of 24 bits and below have no alpha at all, while the PNG has no mask and relies on its alpha
// alone.
INSTANTIATE_TEST_SUITE_P(
    Formats, ClsIconDrawTest,
    ::testing::Values(
        DrawCase{"32 bits with alpha", Dib32WithAlpha(), 32},
        DrawCase{"32 bits, alpha all 0, transparency from the mask",
                 Dib(16, 16, 32, {}, [](int x, int y) { return Centre(x, y) & 0x00FFFFFFu; },
                     [](int x, int y) { return Border(x, y); }),
                 32},
        DrawCase{"24 bits and mask", Dib(16, 16, 24, {}, [](int x, int y) { return Centre(x, y); }, Border), 24},
        DrawCase{"8-bit palette and mask",
                 Dib(16, 16, 8, kPalette16, [](int x, int y) { return static_cast<uint32_t>((x + y) % 16); }, Border), 8},
        DrawCase{"4-bit palette and mask",
                 Dib(16, 16, 4, kPalette16, [](int x, int y) { return static_cast<uint32_t>((x * 3 + y) % 16); }, Border), 4},
        DrawCase{"1-bit palette and mask",
                 Dib(16, 16, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                     [](int x, int y) { return static_cast<uint32_t>((x + y) % 2); }, Border),
                 1},
        DrawCase{"PNG", Png(PngPicture()), 32}));

// A plain TEST may share this name: the parameterised suite is registered as
// Formats/ClsIconDrawTest.
TEST(ClsIconDrawTest, PartialAlphaBlendsOverTheDestination) {
  ClsIcon icon;
  const QByteArray dib = Dib(16, 16, 32, {}, [](int, int) { return qRgba(255, 0, 0, 128); },
                             [](int, int) { return false; });
  ASSERT_TRUE(icon.LoadFromData(IcoFile({{16, 16, 0, 32, dib}})));
  QImage dc = Filled(16, 16, qRgb(0, 0, 255));
  ASSERT_TRUE(icon.Draw(dc, 0, 0, 0));
  const QRgb p = dc.pixel(8, 8);
  // Red gives 255 * 128 / 255 = 128 and the blue below keeps 255 * 127 / 255 = 127; the tolerance
  // of 2 allows for rounding in the blend.
  EXPECT_NEAR(qRed(p), 128, 2);
  EXPECT_NEAR(qBlue(p), 127, 2);
}

TEST(ClsIconDrawTest, ASurfaceItCannotPaintOnIsAFailure) {
  ClsIcon icon;
  const QByteArray dib = Dib(16, 16, 32, {}, [](int, int) { return qRgba(1, 2, 3, 255); }, [](int, int) { return false; });
  ASSERT_TRUE(icon.LoadFromData(IcoFile({{16, 16, 0, 32, dib}})));
  QImage dc = Filled(16, 16, 0xFFFFFFFF);
  {
    QPainter holder(&dc);  // a surface is painted by one painter at a time
    EXPECT_FALSE(icon.Draw(dc, 0, 0, 0));
  }
  // The block has ended the holding painter by now, so the surface is free to be read.
  EXPECT_EQ(dc.pixel(8, 8), 0xFFFFFFFFu);
}

TEST(ClsIconDrawTest, DrawsTheSizeTheDirectoryGives) {
  // A 32 x 32 picture filed as 16 x 16 is drawn at 16 x 16.
  ClsIcon icon;
  const QByteArray dib = Dib(32, 32, 32, {}, [](int, int) { return qRgba(1, 2, 3, 255); }, [](int, int) { return false; });
  ASSERT_TRUE(icon.LoadFromData(IcoFile({{16, 16, 0, 32, dib}})));
  QImage dc = Filled(40, 40, 0xFFFFFFFF);
  ASSERT_TRUE(icon.Draw(dc, 2, 2, 0));
  EXPECT_TRUE(UntouchedOutside(dc, QRect(2, 2, 16, 16), 0xFFFFFFFF));
  // The last pixel of the drawn square: 2 + 16 - 1 = 17.
  EXPECT_EQ(dc.pixel(17, 17), qRgb(1, 2, 3));
}

TEST(ClsIconDrawTest, DamagedImagesAreNotDrawn) {
  // These are 1128 bytes: 40 of header, 1024 of colour rows and 64 of mask. The first case below
  // keeps half of the colour rows. The 8-bit case ends after header, palette and colour rows,
  // exactly where its mask would begin.
  const QByteArray good = Dib32WithAlpha();
  QByteArray wrong_header = good;
  wrong_header[0] = 12;  // an old-style header this loader does not read
  QByteArray compressed = good;
  // Byte 16 is the low byte of the compression field, after the size, width, height, planes and
  // bit count (4 + 4 + 4 + 2 + 2).
  compressed[16] = 1;
  struct Case {
    const char* name;
    QByteArray data;
  } cases[] = {
      {"cut inside the colour rows", good.left(40 + 16 * 16 * 2)},
      {"no header", good.left(20)},
      {"a header size beyond the data", QByteArray("\xff\xff\0\0", 4) + good.mid(4)},
      {"an unread header size", wrong_header},
      {"compressed", compressed},
      {"a PNG signature and nothing after it", QByteArray("\x89PNG\r\n\x1a\n", 8)},
      {"8 bits without its mask", Dib(16, 16, 8, kPalette16, [](int, int) { return 1u; }, Border).left(40 + 64 + 256)},
  };
  for (const Case& c : cases) {
    ClsIcon icon;
    // The load still succeeds, since the directory is intact; the damage shows only when the
    // picture is drawn.
    ASSERT_TRUE(icon.LoadFromData(IcoFile({{16, 16, 0, 32, c.data}}))) << c.name;
    QImage dc = Filled(20, 20, 0xFF000000);
    EXPECT_FALSE(icon.Draw(dc, 0, 0, 0)) << c.name;
    EXPECT_TRUE(UntouchedOutside(dc, QRect(), 0xFF000000)) << c.name;
  }
  ClsIcon icon;
  // The picture is a good one here, so the failures below come from the index and the null surface
  // alone.
  ASSERT_TRUE(icon.LoadFromData(IcoFile({{16, 16, 0, 32, good}})));
  QImage dc = Filled(20, 20, 0xFF000000);
  EXPECT_FALSE(icon.Draw(dc, 0, 0, 1)) << "an index outside the directory";
  QImage null_dc;
  EXPECT_FALSE(icon.Draw(null_dc, 0, 0, 0));
}

}  // namespace
}  // namespace tw
