#pragma once
// The job editor as the main window opens it: each Open creates a new editor window, owned by
// the main window, that tells the main window when it has closed.
#include <QPointer>

#include "editor/FrmSet.h"
#include "main/FrmMain.h"

namespace tw {

class JobEditorAdapter : public JobEditorWindow {
 public:
  explicit JobEditorAdapter(FrmMain& main_window) : main_window_(main_window) {}

  void Open(QWidget* owner, int selected_row, int edit_index) override;
  void OpenNew(QWidget* owner, int selected_row) override;

  // The radio directory window, handed to every editor it opens; until it is set the station
  // chooser leaves the source as it is.
  void SetStationChooser(FrmSet::StationChooser chooser) { station_chooser_ = std::move(chooser); }

  // The editor that is open, null when none.
  FrmSet* Editor() const { return editor_; }

 private:
  FrmMain& main_window_;
  FrmSet::StationChooser station_chooser_;
  QPointer<FrmSet> editor_;
};

}  // namespace tw
