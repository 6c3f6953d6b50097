#pragma once
// What the forms with host boxes share: the boxes placed in twips, and the button-face back
// colour the boxes and the rows drawn in them blend with.
class QWidget;

namespace tw {

class PictureBox;

// A new host box on the form at its left, top, width and height in twips.
PictureBox* HostBox(QWidget* form, double left, double top, double width, double height);

// The form's back colour becomes the button face, and the form fills its background with it.
void SetButtonFaceBack(QWidget* form);

}  // namespace tw
