#pragma once
// The job editor's rules, written against its fields as values: the window puts controls on
// top of this model and copies values in and out; tests drive it directly.
//
// The editor works on Jobs in place. Each row of its list carries the table position of its
// job, which differs from the row number once a job has been removed (the removed entry stays
// in the table, flagged, until the table is written).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Jobs.h"

namespace tw {

// The checks of a job being applied, as the editor makes them: each gives the message it shows,
// or nothing when the value passes. The repeat: a count (minutes, hours, days, weeks) above 0
// and within its cap, at least one chosen day, a single run after now (`at` is its moment).
std::optional<std::u16string> RepeatProblem(int time_type, std::optional<double> count,
                                            int32_t days_mask, DateTime at, DateTime now);
// The name (trimmed already): not empty, and no other job (own_index is the job's own place in
// the table, -1 for a new one) of the same name whatever its letter case.
std::optional<std::u16string> NameProblem(const std::u16string& name,
                                          const std::vector<ScheduleJob>& jobs, int32_t own_index);
// The source by kind: a radio address starts with http or mms, a music file exists, a note
// has text.
std::optional<std::u16string> SourceProblem(int media_type, const std::u16string& source,
                                            const std::function<bool(const std::u16string&)>& file_exists);
// Two job names are the same whatever their letter case.
bool SameJobName(const std::u16string& a, const std::u16string& b);

// What the rules need of windows.
class FrmSetHost {
 public:
  virtual ~FrmSetHost() = default;
  // A message box owned by the editor: title "Tidewarden", information icon, OK.
  virtual void ShowInfo(const std::u16string& text) = 0;
  // A Yes/No question owned by the main window, no icon; true for Yes.
  virtual bool AskYesNo(const std::u16string& text) = 0;
  // The three source choosers; each returns the new text of txtSrc, or nothing when cancelled.
  virtual std::optional<std::u16string> ChooseStation(const std::u16string& current) = 0;
  enum class FileKind { Audio, Program };
  virtual std::optional<std::u16string> ChooseFile(FileKind kind, const std::u16string& current) = 0;
  virtual std::optional<std::u16string> EditNote(const std::u16string& current) = 0;
  // Closes the editor window.
  virtual void CloseEditor() = 0;
  // Tells the main window that editing is done (it reloads and restarts the scheduler).
  virtual void SetDone() = 0;
  // Redraws one row of the list.
  virtual void RedrawRow(int row) = 0;
};

// The state of one control: enabled, visible, its caption or text.
struct Control {
  bool enabled = true;
  bool visible = true;
  std::u16string text;
};

struct ListRow {
  std::u16string text;
  int32_t position = -1;  // the job's place in Jobs
  bool selected = false;
};

class FrmSetRules {
 public:
  // The clock is read wherever the rules speak of the present moment.
  FrmSetRules(FrmSetHost& host, std::function<DateTime()> clock,
              std::function<bool(const std::u16string&)> file_exists);

  // Opening, after the controls are built: loads the table, fills the list, selects the row
  // at main_selected_row (the main window's selected row, -1 for none), enters list mode.
  void Open(int main_selected_row);

  // Opens the job at that table position in edit mode.
  void BeginEdit(int32_t position);

  void cmdNew_Click();
  void cmdEdit_Click();
  void lstJobs_DblClick(int row);
  void cmdDel_Click();
  void cmdSaveJob_Click();
  void cmdCancelJob_Click();
  void cmdSave_Click();
  void cmdCancel_Click();
  void cmdFiles_Click();
  void cboTimeType_Click();
  void cboMediaType_Click();
  void chkEnabled_Click();
  // One of the day toggles changed chkDaysMask.
  void chkDays_Click();

  // Selection of the list; Edit and Remove follow every change.
  void SelectRow(int row, bool selected = true);
  void SelectOnly(int row);
  void ClearSelection();
  int FirstSelectedRow() const;
  // The job a row stands for (for drawing it); null for a row that is not there.
  const ScheduleJob* JobOfRow(int row) const;

  // Working data.
  ScheduleJob CurrentJob;
  bool Changed = false;
  // A job was applied or removed since the editor opened: closing without saving asks first.
  bool Unsaved = false;
  std::vector<ListRow> lstJobs;  // the rows of the list

  // Fields. An index of cboMediaType or cboTimeType outside its entries means the list
  // shows none (a job of a kind or repeat this program does not know).
  Control txtDesc, txtSrc, txtValue, lblType2;
  Control cboMediaType, chkEnabled, cboTimeType, dtpDate, dtpTime;
  // The seven day toggles (Monday first on the screen), shown for chosen days of the week in
  // place of txtValue and lblType2.
  Control chkDays;
  int cboMediaTypeIndex = 0;
  int cboTimeTypeIndex = 0;
  bool chkEnabledValue = false;
  int32_t chkDaysMask = 0;  // the toggles that are on: bit 0 Sunday ... bit 6 Saturday
  DateTime dtpDateValue = 0;  // its date part counts
  DateTime dtpTimeValue = 0;  // its time of day counts
  Control lblDesc, lblTimeType, lblSrc, lblMediaType, lblSrtDate;

  // Buttons and host boxes.
  Control cmdNew, cmdEdit, cmdDel, cmdSave, cmdCancel, cmdSaveJob, cmdCancelJob, cmdFiles;
  Control picSave, picCancel, picCancelJob, picSaveJob, piclstJobs;

  // Fixed texts.
  // The name a new job starts with, in the user's language.
  static std::u16string NewJobName();

 private:
  void SetApplyEnabled(bool on);
  void SetChanged(bool on);
  void ClearRunTimes(ScheduleJob& job);
  void ShowJob(const ScheduleJob& job);
  void SetFieldsEnabled(bool on);
  void SetListEnabled(bool on);
  void FillFields();
  void ShowListButtons();
  void UpdateRowButtons();
  int RowOfPosition(int32_t position) const;
  void CloseWith(bool save);

  FrmSetHost& host_;
  std::function<DateTime()> clock_;
  std::function<bool(const std::u16string&)> file_exists_;
};

}  // namespace tw
