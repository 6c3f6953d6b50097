/*
 * Reads compiled-in files by path and turns them into bytes, images or icons. Each loader builds a
 * path from a number or name and goes through ReadResource, which registers the resources on first
 * use; a missing one comes out as an empty or null value.
 */
#include "Resources.h"

#include <QFile>
#include <QPixmap>

#include "ui/ClsIcon.h"

// The resources live in the tw_resources library; naming their initialiser links them in.
static void InitTidewardenResources() { Q_INIT_RESOURCE(tidewarden); }

namespace tw {

namespace {

QByteArray ReadResource(const QString& path) {
  // The comma expression runs the initialiser once, before the first open. The function it calls
  // stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
  static const bool initialised = (InitTidewardenResources(), true);
  static_cast<void>(initialised);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

// The resource at `path`, or its "@2x" twin at scale 2, read as `format`.
QImage LoadScaledImage(const QString& path, int scale, const char* format) {
  if (scale != 1 && scale != 2) return QImage();
  const QByteArray bytes = ReadResource(scale == 2 ? path + QStringLiteral("@2x") : path);
  if (bytes.isEmpty()) return QImage();
  QImage img = DecodeImageAs(bytes, format);
  // With the ratio set, a 160 x 32 drawing at scale 2 is still laid out as 80 x 16.
  img.setDevicePixelRatio(scale);
  return img;
}

}  // namespace

QByteArray LoadResData(int id) {
  return ReadResource(QStringLiteral(":/tidewarden/custom/%1").arg(id));
}

QImage LoadResBitmap(int id, int scale) {
  return LoadScaledImage(QStringLiteral(":/tidewarden/bitmap/%1").arg(id), scale, "BMP");
}

int ImageScaleFor(double device_pixel_ratio) { return device_pixel_ratio > 1.0 ? 2 : 1; }

QIcon LoadResIcon(const QString& name) {
  ClsIcon file;
  QIcon icon;
  if (!file.LoadFromData(ReadResource(QStringLiteral(":/tidewarden/icon/%1").arg(name)))) return icon;
  for (int i = 0; i < file.Count(); ++i) {
    const QImage img = file.Image(i);
    if (!img.isNull()) icon.addPixmap(QPixmap::fromImage(img));
  }
  return icon;
}

QImage LoadResPicture(const QString& name, int scale) {
  return LoadScaledImage(QStringLiteral(":/tidewarden/picture/%1").arg(name), scale, "PNG");
}

}  // namespace tw
