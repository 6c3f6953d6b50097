#include "JobEditorAdapter.h"

namespace tw {

void JobEditorAdapter::Open(QWidget* owner, int selected_row, int edit_index) {
  // One editor at a time: the main window is hidden while it is open.
  if (editor_ != nullptr) {
    editor_->raise();
    return;
  }
  auto* editor = new FrmSet([this] {
    // After the shutdown there is no main window to come back to.
    if (!main_window_.IsShutDown()) main_window_.SetDone();
  });
  editor->setAttribute(Qt::WA_DeleteOnClose);
  editor->SetMainWindow(owner);
  if (station_chooser_) editor->SetStationChooser(station_chooser_);
  editor_ = editor;
  editor->Open(selected_row);
  if (edit_index >= 0) editor->BeginEdit(edit_index);
  editor->Show(Form::kModeless, owner);
}

void JobEditorAdapter::OpenNew(QWidget* owner, int selected_row) {
  Open(owner, selected_row, -1);
  if (editor_ != nullptr) editor_->BeginNew();
}

}  // namespace tw
