#pragma once
// One icon file held in memory: its directory, the bytes of each image, and the drawing of one
// image (PNG or DIB) at its own size with its alpha.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace tw {

class ClsIcon {
 public:
  // True when the file holds at least one image and its whole directory. A failed load leaves
  // the object empty.
  bool LoadFromData(const QByteArray& bytes);
  // False when no file exists at the path, else as LoadFromData on the whole file.
  bool LoadFromFile(const QString& path);
  // Forgets the file; the object is empty again.
  void Clear();

  int Count() const { return count_; }
  // Fields of directory entry i (from 0); 0 for an index outside the directory.
  int Width(int i) const;
  int Height(int i) const;
  int ColorCount(int i) const;
  int BitCount(int i) const;
  uint32_t Length(int i) const;
  // The bytes of image i; empty when its data lies outside the file or i is outside the directory.
  QByteArray Data(int i) const;

  // Image i as a picture of the entry's width x height (0 in the directory means 256); a null
  // image when its data cannot be decoded.
  QImage Image(int i) const;
  // The entry holding image i drawn at twice its size (for screens scaled above 100 %), or -1.
  int Entry2x(int i) const;
  // Draws image i at (x, y) at its own size over what is there (alpha respected). On a surface
  // with a device pixel ratio above 1 the file's 2x image of it is drawn in its place, at the
  // same size in the surface's coordinates. True when drawn.
  bool Draw(QImage& dc, int x, int y, int i) const;

 private:
  struct Entry {
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t color_count = 0;
    uint8_t reserved = 0;
    uint16_t planes = 0;
    uint16_t bit_count = 0;
    uint32_t length = 0;
    uint32_t offset = 0;
  };
  const Entry* At(int i) const;

  QByteArray file_;
  int count_ = 0;
  std::vector<Entry> entries_;
};

// Decodes the image data of one icon directory entry: a PNG, or a DIB (BITMAPINFOHEADER, colour
// rows of 1, 4, 8, 24 or 32 bits, then the AND mask). A null image when the data is damaged.
QImage DecodeIconImage(const QByteArray& data);

// The image in `data` read as `format` ("PNG", "BMP") and nothing else. QImage::fromData
// also lets every image-format plugin look at the data, which loads them all (and libjpeg)
// into a program that never reads a GIF or a JPEG.
QImage DecodeImageAs(const QByteArray& data, const char* format);

}  // namespace tw
