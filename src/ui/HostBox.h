#pragma once
// What the forms with host boxes share: the boxes placed in twips, the controls made in them, and
// the button-face back colour the boxes and the rows drawn in them blend with.
#include <QString>
#include <cstdint>
#include <memory>

class QWidget;

namespace tw {

class PictureBox;
class clsControl;

// A new host box on the form at its left, top, width and height in twips.
PictureBox* HostBox(QWidget* form, double left, double top, double width, double height);

// A control of a kind (clsControl::kPushButton ...) made in a host box, its caption set once it is
// made when there is one.
std::unique_ptr<clsControl> HostedControl(PictureBox* host, int32_t kind, const QString& caption = {});

// An edit field made in a host box, with the sunken border, of one line or of several.
std::unique_ptr<clsControl> HostedEdit(PictureBox* host, bool multiline);

// The form's back colour becomes the button face, and the form fills its background with it.
void SetButtonFaceBack(QWidget* form);

}  // namespace tw
