/*
 * Converts between twips and pixels by the primary screen's logical dpi, read anew at each call,
 * and supplies the program's path, names and event processing.
 */
#include "FormRuntime.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/Platform.h"

namespace tw {

double ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
  return dpi > 0 ? dpi : 96.0;
}

int TwipsPerPixel() { return static_cast<int>(std::lround(1440.0 / ScreenDpi())); }

int TwipsToPixels(double twips) { return static_cast<int>(std::lround(twips * ScreenDpi() / 1440.0)); }

double PixelsToTwips(int pixels) { return pixels * 1440.0 / ScreenDpi(); }

double ScreenWidthTwips() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Uses the rounded factor, unlike PixelsToTwips: at 110 dpi 1920 pixels give 1920 x 13 = 24960
  // twips, not about 25134.5.
  return screen != nullptr ? screen->size().width() * static_cast<double>(TwipsPerPixel()) : 0.0;
}

double ScreenHeightTwips() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->size().height() * static_cast<double>(TwipsPerPixel()) : 0.0;
}

QString App::Path() { return QString::fromStdString(AppFolder()); }

QString App::Title() { return QStringLiteral("Tidewarden"); }

QString App::ExeName() { return QFileInfo(QString::fromStdString(ExecutablePath())).completeBaseName(); }

// Handlers run before this returns, so a caller may find its own window closed or deleted
// afterwards.
void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace tw
