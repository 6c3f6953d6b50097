/*
 * Builds the host boxes of a form and the controls inside them, and paints the form in the
 * button-face colour. A box comes from HostBox first, then goes as host to HostedControl or
 * HostedEdit, whose caller owns the returned control.
 */
#include "ui/HostBox.h"

#include <QPalette>
#include <QWidget>

#include "ui/FormRuntime.h"
#include "ui/ModTheme.h"
#include "ui/PictureBox.h"
#include "ui/clsControl.h"

namespace tw {

PictureBox* HostBox(QWidget* form, double left, double top, double width, double height) {
  auto* box = new PictureBox(form);
  box->Move(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
  return box;
}

std::unique_ptr<clsControl> HostedControl(PictureBox* host, int32_t kind, const QString& caption) {
  auto control = std::make_unique<clsControl>();
  control->SetTargetPictureBox(host);
  control->Create(kind);
  if (!caption.isEmpty()) control->SetText(caption);
  return control;
}

std::unique_ptr<clsControl> HostedEdit(PictureBox* host, bool multiline) {
  auto edit = std::make_unique<clsControl>();
  edit->SetTargetPictureBox(host);
  // Border and line mode are set ahead of Create, whereas HostedControl sets its caption after it.
  edit->SetBorderStyle(3);
  edit->SetMultilin(multiline);
  edit->Create(clsControl::kEdit);
  return edit;
}

void SetButtonFaceBack(QWidget* form) {
  QPalette pal = form->palette();
  pal.setColor(QPalette::Window, ToQColor(kSysButtonFace));
  form->setPalette(pal);
  form->setAutoFillBackground(true);
}

}  // namespace tw
