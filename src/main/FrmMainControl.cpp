// The main window's side of the commands that come from outside it.
#include "main/FrmMain.h"

namespace tw {

void FrmMain::JobsChangedElsewhere() {
  const int selected = ListView_.SelCount() > 0 ? ListView_.NextSelected(-1) : -1;
  FillJobList();
  if (selected >= 0 && selected < ListView_.ListCount()) ListView_.SelectOnly(selected);
  // A snooze of a job that was removed or switched off is dropped.
  snooze_.KeepOnlyIfIn(Jobs);
  UpdateTrayTip();
  // As after an edit: the scheduler runs while there are jobs.
  if (ListView_.ListCount() > 0) {
    EnableJobTimer(true);
  } else {
    EnableJobTimer(false);
    ListView_.SetSelectList(false);
  }
}

void FrmMain::RunJobAt(size_t index) {
  if (index >= static_cast<size_t>(ListView_.ListCount())) return;
  ListView_.SelectOnly(static_cast<int>(index));
  RunSelectedJob();
}

}  // namespace tw
