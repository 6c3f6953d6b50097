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
// a null image when there is none. Scale 2 gives its drawing at twice the pixels (160 x 32),
// with a device pixel ratio of 2.
QImage LoadResBitmap(int id, int scale = 1);
// The icon group resource of this name ("AAA": the application icon) with every size it holds;
// an empty icon when there is none.
QIcon LoadResIcon(const QString& name);
// A named picture ("closemark": the 16 x 16 close mark of the note pop-up, transparent around
// the mark); a null image when there is none. Scale 2 as for LoadResBitmap.
QImage LoadResPicture(const QString& name, int scale = 1);

// The scale of the drawings to use on a screen of this device pixel ratio: 2 above 1, else 1.
int ImageScaleFor(double device_pixel_ratio);

}  // namespace tw
