/*
 * Reads an icon file held in memory, decodes its pictures to ARGB images and paints a chosen one
 * onto a QImage. Loading copies the directory into entries and keeps the whole byte array, since
 * pictures are cut out and decoded only when asked for, with no cache between calls. Drawing runs
 * from the entry index through the bounds-checked lookup to the raw bytes, then to a PNG or bitmap
 * decoder picked by signature. Failures travel up as null images, empty arrays or false, so an
 * index out of range needs no check by the caller.
 */
#include "ClsIcon.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace tw {

namespace {

// Both readers are little-endian and unchecked: the caller must have proved that the bytes exist.
// The casts to uint8_t stop a byte of 0x80 or more from being sign-extended into the upper bits.
uint32_t U16(const QByteArray& b, qsizetype at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8);
}

uint32_t U32(const QByteArray& b, qsizetype at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}

constexpr int kMaxIconSide = 1024;

QImage DecodeDib(const QByteArray& d) {
  if (d.size() < 40) return QImage();
  const uint32_t header_size = U32(d, 0);
  const auto width = static_cast<int32_t>(U32(d, 4));
  const auto double_height = static_cast<int32_t>(U32(d, 8));
  const uint32_t bit_count = U16(d, 14);
  const uint32_t compression = U32(d, 16);
  uint32_t colours_used = U32(d, 32);
  if (header_size < 40 || header_size > static_cast<uint32_t>(d.size())) return QImage();
  // The stored height counts the colour rows and the mask rows together, so a 32-pixel-high icon
  // says 64 here. Bounding both sides also keeps the size arithmetic and the image allocation
  // small.
  if (width <= 0 || width > kMaxIconSide || double_height <= 1 || double_height > 2 * kMaxIconSide) {
    return QImage();
  }
  if (compression != 0) return QImage();
  const int height = double_height / 2;

  qint64 palette_entries = 0;
  if (bit_count == 1 || bit_count == 4 || bit_count == 8) {
    const uint32_t full = 1u << bit_count;
    palette_entries = (colours_used == 0 || colours_used > full) ? full : colours_used;
  } else if (bit_count != 24 && bit_count != 32) {
    return QImage();
  }
  const qint64 palette_at = header_size;
  const qint64 pixels_at = palette_at + 4 * palette_entries;
  // Rows are padded to whole 32-bit words. A 17-pixel row at 4 bits is 68 bits, so (68 + 31) / 32
  // = 3 words or 12 bytes; its mask row takes 4 bytes.
  const qint64 xor_row = ((static_cast<qint64>(width) * bit_count + 31) / 32) * 4;
  const qint64 and_row = ((static_cast<qint64>(width) + 31) / 32) * 4;
  const qint64 mask_at = pixels_at + xor_row * height;
  const qint64 end_with_mask = mask_at + and_row * height;
  if (mask_at > d.size()) return QImage();
  // A 32-bit image carries its own alpha; only the others need their mask.
  const bool have_mask = end_with_mask <= d.size();
  if (!have_mask && bit_count != 32) return QImage();

  auto palette = [&](uint32_t index) -> QRgb {
    // A short palette can be indexed past its end, for example index 12 with 10 colours at 4 bits;
    // such a pixel becomes black instead of reading pixel data as a colour.
    if (index >= palette_entries) return qRgb(0, 0, 0);
    const qint64 at = palette_at + 4 * index;
    return qRgb(static_cast<uint8_t>(d[at + 2]), static_cast<uint8_t>(d[at + 1]), static_cast<uint8_t>(d[at]));
  };

  QImage img(width, height, QImage::Format_ARGB32);
  if (img.isNull()) return QImage();
  bool any_alpha = false;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up: with a height of 32, output row 0 comes from stored row 31.
    const qint64 row = pixels_at + xor_row * (height - 1 - y);
    QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < width; ++x) {
      QRgb px;
      switch (bit_count) {
        case 32: {
          const qint64 at = row + 4 * x;
          const int a = static_cast<uint8_t>(d[at + 3]);
          any_alpha |= a != 0;
          px = qRgba(static_cast<uint8_t>(d[at + 2]), static_cast<uint8_t>(d[at + 1]), static_cast<uint8_t>(d[at]), a);
          break;
        }
        case 24: {
          const qint64 at = row + 3 * x;
          px = qRgb(static_cast<uint8_t>(d[at + 2]), static_cast<uint8_t>(d[at + 1]), static_cast<uint8_t>(d[at]));
          break;
        }
        case 8:
          px = palette(static_cast<uint8_t>(d[row + x]));
          break;
        case 4: {
          const auto byte = static_cast<uint8_t>(d[row + x / 2]);
          px = palette(x % 2 == 0 ? byte >> 4 : byte & 0x0F);
          break;
        }
        default: {
          const auto byte = static_cast<uint8_t>(d[row + x / 8]);
          // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
          px = palette((byte >> (7 - x % 8)) & 1);
          break;
        }
      }
      out[x] = px;
    }
  }
  // One non-zero alpha value is enough to trust the channel and ignore the mask. If all are zero,
  // the channel counts as unused, and visibility comes from the mask or, without one, is full.
  if (bit_count == 32 && any_alpha) return img;
  if (!have_mask) {
    // 32 bits with no alpha and no mask: every pixel shows.
    for (int y = 0; y < height; ++y) {
      QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < width; ++x) out[x] |= 0xFF000000u;
    }
    return img;
  }
  for (int y = 0; y < height; ++y) {
    const qint64 row = mask_at + and_row * (height - 1 - y);
    QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const bool transparent = ((static_cast<uint8_t>(d[row + x / 8]) >> (7 - x % 8)) & 1) != 0;
      out[x] = transparent ? 0u : (out[x] | 0xFF000000u);
    }
  }
  return img;
}

}  // namespace

QImage DecodeImageAs(const QByteArray& data, const char* format) {
  QBuffer buffer;
  buffer.setData(data);
  if (!buffer.open(QIODevice::ReadOnly)) return QImage();
  QImageReader reader(&buffer, format);
  // Without this the reader could go by the content and accept a format other than the one named.
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QImage DecodeIconImage(const QByteArray& data) {
  static const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
  if (data.startsWith(kPngSignature)) {
    QImage img = DecodeImageAs(data, "PNG");
    return img.isNull() ? QImage() : img.convertToFormat(QImage::Format_ARGB32);
  }
  return DecodeDib(data);
}

bool ClsIcon::LoadFromData(const QByteArray& bytes) {
  // Clearing first means a failed load leaves the object empty, not holding the previous icon.
  Clear();
  if (bytes.size() < 6) return false;
  // The count is read as signed, so values above 32767 turn negative and are refused below.
  const auto count = static_cast<int16_t>(U16(bytes, 4));
  if (count <= 0) return false;
  // The full directory must be present before any entry is read: two entries need 6 + 32 = 38
  // bytes.
  if (bytes.size() < 6 + 16 * static_cast<qsizetype>(count)) return false;
  file_ = bytes;
  count_ = count;
  entries_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const qsizetype at = 6 + 16 * static_cast<qsizetype>(i);
    Entry& e = entries_[static_cast<size_t>(i)];
    e.width = static_cast<uint8_t>(bytes[at]);
    e.height = static_cast<uint8_t>(bytes[at + 1]);
    e.color_count = static_cast<uint8_t>(bytes[at + 2]);
    e.reserved = static_cast<uint8_t>(bytes[at + 3]);
    e.planes = static_cast<uint16_t>(U16(bytes, at + 4));
    e.bit_count = static_cast<uint16_t>(U16(bytes, at + 6));
    e.length = U32(bytes, at + 8);
    e.offset = U32(bytes, at + 12);
  }
  return true;
}

bool ClsIcon::LoadFromFile(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    Clear();
    return false;
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    Clear();
    return false;
  }
  return LoadFromData(f.readAll());
}

void ClsIcon::Clear() {
  file_.clear();
  count_ = 0;
  entries_.clear();
}

const ClsIcon::Entry* ClsIcon::At(int i) const {
  if (i < 0 || i >= count_) return nullptr;
  return &entries_[static_cast<size_t>(i)];
}

int ClsIcon::Width(int i) const { return At(i) != nullptr ? At(i)->width : 0; }
int ClsIcon::Height(int i) const { return At(i) != nullptr ? At(i)->height : 0; }
int ClsIcon::ColorCount(int i) const { return At(i) != nullptr ? At(i)->color_count : 0; }
int ClsIcon::BitCount(int i) const { return At(i) != nullptr ? At(i)->bit_count : 0; }
uint32_t ClsIcon::Length(int i) const { return At(i) != nullptr ? At(i)->length : 0; }

QByteArray ClsIcon::Data(int i) const {
  const Entry* e = At(i);
  if (e == nullptr) return QByteArray();
  // The sum is made in 64 bits because offset and length are each 32-bit file values and could
  // wrap around to a small number that passes the test.
  const qint64 end = static_cast<qint64>(e->offset) + e->length;
  if (end > file_.size()) return QByteArray();
  return file_.mid(static_cast<qsizetype>(e->offset), static_cast<qsizetype>(e->length));
}

QImage ClsIcon::Image(int i) const {
  const Entry* e = At(i);
  if (e == nullptr) return QImage();
  QImage img = DecodeIconImage(Data(i));
  if (img.isNull()) return QImage();
  // A side is stored in one byte, so 0 stands for 256. The directory's size wins: a picture that
  // decodes to another size is scaled to it.
  const int w = e->width == 0 ? 256 : e->width;
  const int h = e->height == 0 ? 256 : e->height;
  if (img.width() != w || img.height() != h) {
    img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return img;
}

int ClsIcon::Entry2x(int i) const {
  const Entry* e = At(i);
  if (e == nullptr) return -1;
  auto side = [](uint8_t v) { return v == 0 ? 256 : static_cast<int>(v); };
  for (int j = 0; j < count_; ++j) {
    const Entry& f = entries_[static_cast<size_t>(j)];
    // The first match in file order is taken, whatever its colour depth. A 32x32 entry looks for
    // 64x64; a 256-pixel side never finds a partner, as no entry can state 512.
    if (side(f.width) == 2 * side(e->width) && side(f.height) == 2 * side(e->height)) return j;
  }
  return -1;
}

bool ClsIcon::Draw(QImage& dc, int x, int y, int i) const {
  if (dc.isNull()) return false;
  const int sharp = dc.devicePixelRatio() > 1.0 ? Entry2x(i) : -1;
  QImage img = sharp >= 0 ? Image(sharp) : QImage();
  if (!img.isNull()) {
    // At ratio 2 a 64-pixel image covers 32 logical units, the same area as the plain entry. If
    // the larger picture does not decode, the plain one is drawn instead.
    img.setDevicePixelRatio(2.0);
  } else {
    img = Image(i);
  }
  if (img.isNull()) return false;
  QPainter p(&dc);
  // A surface that another painter holds, or that cannot be painted on, gets nothing.
  if (!p.isActive()) return false;
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // At 125 % or 150 % the 2x image is brought down to the surface's pixels smoothly.
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(x, y, img);
  return true;
}

}  // namespace tw
