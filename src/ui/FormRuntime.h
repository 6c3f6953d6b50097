#pragma once
// What the windows rely on of the form runtime: the application object, the screen and its
// twips, message processing on demand. Forms, picture boxes, timers and the keyed collection
// have headers of their own (Form.h, PictureBox.h, Timer.h, KeyedCollection.h).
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

// The screen object: the primary screen in twips.
struct Screen {
  static double Width() { return ScreenWidthTwips(); }
  static double Height() { return ScreenHeightTwips(); }
  static int TwipsPerPixelX() { return TwipsPerPixel(); }
  static int TwipsPerPixelY() { return TwipsPerPixel(); }
};

// The application object.
struct App {
  static QString Path();     // folder of the program (Setting.ini, JobList.dbs)
  static QString Title();    // "Tidewarden"
  static QString ExeName();  // file name of the executable without folder
};

// Processes every waiting event, then returns.
void DoEvents();

}  // namespace tw
