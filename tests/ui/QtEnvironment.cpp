/*
 * Keeps one QApplication alive for the whole test run and supplies the image helpers that the
 * pixel tests use. The environment registers itself during static initialization, so GoogleTest
 * runs its SetUp before the first test and its TearDown after the last. The helpers are plain
 * functions on images and share no state with it.
 */
#include "QtEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <memory>

#include "ui/Fonts.h"

namespace tw::test {

QImage Filled(int w, int h, QRgb colour) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor::fromRgba(colour));
  return img;
}

bool UntouchedOutside(const QImage& img, const QRect& area, QRgb colour) {
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (!area.contains(x, y) && img.pixel(x, y) != colour) return false;
    }
  }
  return true;
}

QRect InkBounds(const QImage& img, QRgb background) {
  QRect r;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      // A null QRect united with another gives the other, so the first differing pixel sets the
      // bounds and no ink leaves them empty.
      if (img.pixel(x, y) != background) r |= QRect(x, y, 1, 1);
    }
  }
  return r;
}

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The platform is chosen while QApplication is constructed, so this must come first; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
    // A fixed palette, so that system colours have known values.
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Button, QColor(212, 208, 200));
    pal.setColor(QPalette::Base, QColor(255, 255, 255));
    pal.setColor(QPalette::Text, QColor(0, 0, 0));
    QApplication::setPalette(pal);
    RegisterFontSubstitutes();
  }
  void TearDown() override { app_.reset(); }

 private:
  // QApplication refers to argc and argv for its whole life, so they are members, declared before
  // app_ to be destroyed after it.
  int argc_ = 1;
  char name_[9] = "ui_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
}  // namespace tw::test
