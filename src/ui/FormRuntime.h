#pragma once
// What the windows rely on of the form runtime: the application object, the screen and its
// twips, message processing on demand.
#include <QString>

namespace tw {

// 1440 twips to the logical inch of the primary screen.
double ScreenDpi();
// 1440 / dpi, rounded (15 at 96 dpi, 12 at 120 dpi).
int TwipsPerPixel();
int TwipsToPixels(double twips);
double PixelsToTwips(int pixels);

// Primary screen size in twips.
double ScreenWidthTwips();
double ScreenHeightTwips();

// The application object.
struct App {
  static QString Path();     // folder of the program (Setting.ini, JobList.dbs)
  static QString Title();    // "Tidewarden"
  static QString ExeName();  // file name of the executable without folder
};

// Processes every waiting event, then returns.
void DoEvents();

}  // namespace tw
