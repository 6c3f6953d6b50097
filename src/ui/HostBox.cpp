#include "ui/HostBox.h"

#include <QPalette>
#include <QWidget>

#include "ui/FormRuntime.h"
#include "ui/ModTheme.h"
#include "ui/PictureBox.h"

namespace tw {

PictureBox* HostBox(QWidget* form, double left, double top, double width, double height) {
  auto* box = new PictureBox(form);
  box->Move(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
  return box;
}

void SetButtonFaceBack(QWidget* form) {
  QPalette pal = form->palette();
  pal.setColor(QPalette::Window, ToQColor(kSysButtonFace));
  form->setPalette(pal);
  form->setAutoFillBackground(true);
}

}  // namespace tw
