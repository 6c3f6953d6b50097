#pragma once
// The program's resources, compiled in: "CUSTOM" resources by number, bitmaps by number, the
// application icon and the named pictures.
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

namespace tw {

// The bytes of the "CUSTOM" resource with this number (101 to 107: the job-kind icon files);
// empty when there is none.
QByteArray LoadResData(int id);
// The bitmap resource with this number (101: the 80 x 16 toolbar strip, white is transparent);
// a null image when there is none.
QImage LoadResBitmap(int id);
// The icon group resource of this name ("AAA": the application icon) with every size it holds;
// an empty icon when there is none.
QIcon LoadResIcon(const QString& name);
// A named picture ("closemark": the 16 x 16 close mark of the note pop-up, transparent around
// the mark); a null image when there is none.
QImage LoadResPicture(const QString& name);

}  // namespace tw
