#include "Resources.h"

#include <QFile>
#include <QPixmap>

#include "ui/ClsIcon.h"

// The resources live in the tw_resources library; naming their initialiser links them in.
static void InitTidewardenResources() { Q_INIT_RESOURCE(tidewarden); }

namespace tw {

namespace {

QByteArray ReadResource(const QString& path) {
  static const bool initialised = (InitTidewardenResources(), true);
  static_cast<void>(initialised);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

}  // namespace

QByteArray LoadResData(int id) {
  return ReadResource(QStringLiteral(":/tidewarden/custom/%1").arg(id));
}

QImage LoadResBitmap(int id) {
  const QByteArray bytes = ReadResource(QStringLiteral(":/tidewarden/bitmap/%1").arg(id));
  if (bytes.isEmpty()) return QImage();
  return DecodeImageAs(bytes, "BMP");
}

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

QImage LoadResPicture(const QString& name) {
  const QByteArray bytes = ReadResource(QStringLiteral(":/tidewarden/picture/%1").arg(name));
  if (bytes.isEmpty()) return QImage();
  return DecodeImageAs(bytes, "PNG");
}

}  // namespace tw
