/*
 * Turns the editor's button and list events into changes of a working copy, CurrentJob, and of the
 * job table. Open loads the table and gives each remaining job a list row that carries its table
 * position. BeginEdit or cmdNew_Click then fills CurrentJob and the field values, and
 * cmdSaveJob_Click checks those values and puts the copy into Jobs. Nothing is written to disk
 * until CloseWith, which either saves the table or reloads it to drop the changes. The field
 * values have to be current before a handler runs, since handlers read them directly.
 */
#include "FrmSetRules.h"

#include <QString>
#include <array>

#include "core/FileWrite.h"
#include "core/NextRun.h"
#include "core/Number.h"
#include "core/Text.h"
#include "core/Translate.h"
#include "ui/QtText.h"

namespace tw {

namespace {

// The editor's own texts in the user's language.
std::u16string T(const char* source) { return Translate("tw::FrmSetRules", source); }

// The largest count is itself allowed: 60 minutes passes and 61 is refused.
struct Unit {
  const char* suffix;  // lblType2
  double largest;
  const char* limit;  // in the message
};

// The repeat kinds that take a count in txtValue, by TimeType.
constexpr std::array<Unit, 4> kUnits = {{
    {QT_TRANSLATE_NOOP("tw::FrmSetRules", "分鐘執行一次"), 60, QT_TRANSLATE_NOOP("tw::FrmSetRules", "60 分鐘")},
    {QT_TRANSLATE_NOOP("tw::FrmSetRules", "小時執行一次"), 24, QT_TRANSLATE_NOOP("tw::FrmSetRules", "24 小時")},
    {QT_TRANSLATE_NOOP("tw::FrmSetRules", "天執行一次"), 7, QT_TRANSLATE_NOOP("tw::FrmSetRules", "7 天(每週)")},
    {QT_TRANSLATE_NOOP("tw::FrmSetRules", "週執行一次"), 52, QT_TRANSLATE_NOOP("tw::FrmSetRules", "52 週")},
}};

// Guards the index into kUnits, so the counted kinds have to stay consecutive and in the order of
// that table.
bool IsCounted(int time_type) { return time_type >= kTimeMinutes && time_type <= kTimeWeeks; }
bool IsKnownTimeType(int time_type) { return time_type >= kTimeMinutes && time_type <= kTimeOnce; }
bool IsKnownMediaType(int media_type) { return media_type >= kMediaRadio && media_type <= kMediaNote; }

// The day of the week of a date, 0 Sunday ... 6 Saturday.
int DayOfWeek(DateTime value) {
  // The time of day is dropped first, so that the conversion to whole days has no fraction to cut
  // off.
  const DateFields f = FieldsFromDate(value);
  const std::optional<DateTime> midnight = DateFromFields({f.year, f.month, f.day, 0, 0, 0, 0});
  if (!midnight) return 0;
  // Day 0, 30 December 1899, was a Saturday.
  const int64_t days = static_cast<int64_t>(*midnight);
  // Day 0 gives 6 (Saturday) and day 1 gives 7 % 7 = 0 (Sunday). The added 7 is for dates before
  // day 0, where % yields a negative remainder: day -7 gives -1, then 6, again Saturday.
  return static_cast<int>(((days + 6) % 7 + 7) % 7);
}

// These constants hold the source texts, marked for the translation tools. T translates them at
// the moment of use, so the message follows the language in force then.
constexpr const char* kBadCount = QT_TRANSLATE_NOOP("tw::FrmSetRules", "時間數值錯誤或不可為 0，請再次輸入一個您所要執行的時間。");
constexpr const char* kDuplicateName = QT_TRANSLATE_NOOP("tw::FrmSetRules", "排程專案名稱重複，請另外指定一個新的排程專案名稱");
constexpr const char* kBadUrl = QT_TRANSLATE_NOOP("tw::FrmSetRules", "無效的網址，程式僅支援開頭為 http 與 mms 串流，請點選確定重新指定");
constexpr const char* kNoFile = QT_TRANSLATE_NOOP("tw::FrmSetRules", "檔案不存在，請點選確定重新指定");
constexpr const char* kNoNote = QT_TRANSLATE_NOOP("tw::FrmSetRules", "您尚未輸入要提醒的文字，請點選確定重新指定");
constexpr const char* kNoDay = QT_TRANSLATE_NOOP("tw::FrmSetRules", "請至少選擇一天。");
constexpr const char* kNoName = QT_TRANSLATE_NOOP("tw::FrmSetRules", "請輸入專案名稱。");
constexpr const char* kLoseChanges = QT_TRANSLATE_NOOP("tw::FrmSetRules", "尚未儲存的變更將會遺失，確定要關閉嗎？");
constexpr const char* kOncePassed = QT_TRANSLATE_NOOP("tw::FrmSetRules", "只執行一次的時間已經過了，請選擇未來的時間。");
// Why the table could not be written, and that the editor stays open with the changes.
std::u16string CannotSaveText(const SaveResult& result) {
  return Arg(TW_TR("tw::FrmSetRules",
                   "無法寫入排程檔案 JobList.dbs（%1），變更尚未儲存。請確認程式所在的資料夾可以寫入，再按一次「儲存」。"),
             {SaveErrorText(result.error)});
}

// Changes only a to z, which is enough for comparing address prefixes. Job names are compared by
// SameJobName instead.
std::u16string Upper(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  return out;
}

// The date of one value with the time of day of another.
DateTime Combine(DateTime date, DateTime time) {
  // Takes year, month and day from the first value and hour, minute and second from the second,
  // with milliseconds set to zero. If the parts form no valid date, the first value comes back
  // unchanged.
  const DateFields d = FieldsFromDate(date);
  const DateFields t = FieldsFromDate(time);
  DateFields f{d.year, d.month, d.day, t.hour, t.minute, t.second, 0};
  return DateFromFields(f).value_or(date);
}

}  // namespace

// Returns the message to show, or nothing when the repeat is acceptable. A kind outside the known
// ones passes, so a job with such a kind can still be applied.
std::optional<std::u16string> RepeatProblem(int time_type, std::optional<double> count,
                                            int32_t days_mask, DateTime at, DateTime now) {
  if (IsCounted(time_type)) {
    // The rounded value is tested because that is what gets stored: 0.5 rounds to the even 0 and
    // is refused, while 0.6 becomes 1.
    if (!count || RoundHalfEven(*count) <= 0) return T(kBadCount);
    const Unit& u = kUnits[static_cast<size_t>(time_type)];
    // The cap is compared before rounding, so 60.4 minutes is refused although it would round to
    // 60.
    if (*count > u.largest) {
      return Arg(TW_TR("tw::FrmSetRules", "時間數值超過 %1，請再次輸入一個您所要執行的時間。"), {T(u.limit)});
    }
  } else if (time_type == kTimeWeekdays && (days_mask & kWeekdaysAll) == 0) {
    return T(kNoDay);
  } else if (time_type == kTimeOnce && !(at > now)) {
    // The single run has to lie strictly ahead; a time equal to now is refused too.
    return T(kOncePassed);
  }
  return std::nullopt;
}

std::optional<std::u16string> NameProblem(const std::u16string& name,
                                          const std::vector<ScheduleJob>& jobs, int32_t own_index) {
  if (name.empty()) return T(kNoName);
  for (size_t i = 0; i < jobs.size(); ++i) {
    // The job's own entry is skipped so that it can keep its name. A new job has index -1, which
    // matches no position, so it is compared with the whole table.
    if (static_cast<int32_t>(i) == own_index) continue;
    if (SameJobName(jobs[i].Name, name)) return T(kDuplicateName);
  }
  return std::nullopt;
}

// The kind decides the test, and file_exists is consulted for music alone. Kinds without a case of
// their own pass.
std::optional<std::u16string> SourceProblem(int media_type, const std::u16string& source,
                                            const std::function<bool(const std::u16string&)>& file_exists) {
  switch (media_type) {
    case kMediaRadio:
      // Only the beginning is compared, in either letter case, so "https" passes as well. Text
      // shorter than the prefix, even empty text, simply fails the comparison.
      if (Upper(source.substr(0, 4)) != u"HTTP" && Upper(source.substr(0, 3)) != u"MMS") return T(kBadUrl);
      break;
    case kMediaMusic:
      if (!file_exists(source)) return T(kNoFile);
      break;
    case kMediaNote:
      if (source.empty()) return T(kNoNote);
      break;
    default:
      break;
  }
  return std::nullopt;
}

bool SameJobName(const std::u16string& a, const std::u16string& b) {
  return Q(a).compare(Q(b), Qt::CaseInsensitive) == 0;
}

std::u16string FrmSetRules::NewJobName() { return TW_TR("tw::FrmSetRules", "新的排程專案"); }

// The host is stored by reference and not called here, so an object still being constructed may
// pass itself. It has to outlive the rules.
FrmSetRules::FrmSetRules(FrmSetHost& host, std::function<DateTime()> clock,
                         std::function<bool(const std::u16string&)> file_exists)
    : host_(host), clock_(std::move(clock)), file_exists_(std::move(file_exists)) {
  cmdNew.text = TW_TR("tw::FrmSetRules", "新增");
  cmdEdit.text = TW_TR("tw::FrmSetRules", "編輯");
  cmdDel.text = TW_TR("tw::FrmSetRules", "移除");
  cmdSave.text = TW_TR("tw::FrmSetRules", "關閉");
  cmdCancel.text = TW_TR("tw::FrmSetRules", "關閉");
  cmdSaveJob.text = TW_TR("tw::FrmSetRules", "套用");
  cmdCancelJob.text = TW_TR("tw::FrmSetRules", "取消");
  cmdFiles.text = u"...";
  picCancelJob.visible = false;
  picSaveJob.visible = false;
  chkDays.visible = false;  // the list starts on minutes
  // The controls are built with every job field disabled.
  SetFieldsEnabled(false);
}

void FrmSetRules::Open(int main_selected_row) {
  lstJobs.clear();
  Unsaved = false;
  // When loading fails the list stays empty. Deleted jobs get no row, so row and position can
  // differ: with position 1 deleted, rows 0 and 1 stand for positions 0 and 2.
  if (LoadJobs(clock_)) {
    for (const auto& job : Jobs) {
      if (!job.Deleted) lstJobs.push_back({job.Name, job.Index, false});
    }
  }
  // The argument counts list rows, not table positions, and an out-of-range value selects nothing.
  // The selection comes before SetListEnabled, which sets the edit and remove buttons by it.
  if (main_selected_row >= 0 && main_selected_row < static_cast<int>(lstJobs.size())) {
    lstJobs[static_cast<size_t>(main_selected_row)].selected = true;
  }
  SetListEnabled(true);
  SetChanged(false);
}

void FrmSetRules::SetApplyEnabled(bool on) { cmdSaveJob.enabled = on; }

// Changed is set as soon as a job is opened for editing, and decides whether cmdSave saves or
// merely closes. Unsaved is set only when a job is applied or removed, and decides whether
// cancelling asks first. Open resets both.
void FrmSetRules::SetChanged(bool on) {
  Changed = on;
  cmdSave.text = on ? TW_TR("tw::FrmSetRules", "儲存") : TW_TR("tw::FrmSetRules", "關閉");
  cmdCancel.enabled = on;
}

void FrmSetRules::ClearRunTimes(ScheduleJob& job) { job.LastRun = 0; }

// Shows the fields that don't depend on the repeat kind and swaps the list's buttons for the
// job's. FillFields has to follow for the repeat, the date and the time.
void FrmSetRules::ShowJob(const ScheduleJob& job) {
  chkEnabledValue = job.Enabled;
  cboMediaTypeIndex = job.MediaType;
  txtDesc.text = job.Name;
  txtSrc.text = job.Source;
  SetApplyEnabled(false);
  SetFieldsEnabled(true);
  picCancelJob.visible = true;
  picSaveJob.visible = true;
  picSave.visible = false;
  picCancel.visible = false;
}

// The apply button is among these controls, so this call overrides an earlier SetApplyEnabled.
void FrmSetRules::SetFieldsEnabled(bool on) {
  for (Control* c : {&cmdFiles, &chkEnabled, &lblDesc, &txtDesc, &lblSrc, &lblMediaType, &txtSrc,
                     &cboMediaType, &cmdCancelJob, &cmdSaveJob, &lblSrtDate, &lblType2, &lblTimeType,
                     &cboTimeType, &txtValue, &chkDays, &dtpDate, &dtpTime}) {
    c->enabled = on;
  }
}

void FrmSetRules::SetListEnabled(bool on) {
  // Set before UpdateRowButtons, which does nothing while the list is disabled. That is also why
  // the edit and remove buttons are switched off separately below.
  piclstJobs.enabled = on;
  cmdSave.enabled = on;
  cmdNew.enabled = on;
  UpdateRowButtons();
  if (!on) cmdEdit.enabled = cmdDel.enabled = false;
}

void FrmSetRules::UpdateRowButtons() {
  if (!piclstJobs.enabled) return;
  const bool any = FirstSelectedRow() >= 0;
  cmdEdit.enabled = any;
  cmdDel.enabled = any;
}

void FrmSetRules::FillFields() {
  const int32_t time_type = CurrentJob.TimeType;
  cboTimeTypeIndex = time_type;
  // The count shows the job's Interval, except where the Interval is no count: a switch from
  // chosen days or once to a count then starts at 1.
  const bool no_count = time_type == kTimeWeekdays || time_type == kTimeOnce;
  txtValue.text = no_count ? u"1" : ToU16(std::to_string(CurrentJob.Interval));
  // For chosen days the Interval holds a bit mask with Sunday as bit 0: 42 = 2 + 8 + 32 means
  // Monday, Wednesday and Friday. A value outside the range counts as no days.
  const bool has_mask = time_type == kTimeWeekdays && CurrentJob.Interval >= 1 && CurrentJob.Interval <= kWeekdaysAll;
  chkDaysMask = has_mask ? CurrentJob.Interval : 0;
  // Both pickers get the full value; Combine later takes the date from one and the time from the
  // other.
  dtpDateValue = CurrentJob.NextRun;
  dtpTimeValue = CurrentJob.NextRun;
  // Has to follow the mask and the date, because for chosen days with an empty mask it picks the
  // weekday of that date.
  cboTimeType_Click();
  SetApplyEnabled(true);
  SetFieldsEnabled(true);
}

void FrmSetRules::BeginEdit(int32_t position) {
  if (position < 0 || position >= static_cast<int32_t>(Jobs.size())) return;
  // A copy is edited, so the table keeps the old job until cmdSaveJob_Click and cancelling needs
  // no undo.
  CurrentJob = Jobs[static_cast<size_t>(position)];
  CurrentJob.NextRun = NextRunNotBeforeNow(CurrentJob, clock_());
  SetListEnabled(false);
  ShowJob(CurrentJob);
  SetChanged(true);
  FillFields();
}

void FrmSetRules::cmdNew_Click() {
  SetListEnabled(false);
  const DateTime now = clock_();
  const DateFields today = FieldsFromDate(now);
  CurrentJob = ScheduleJob{};
  // A negative index marks a job that is not in the table yet; cmdSaveJob_Click tests for it.
  CurrentJob.Index = -1;
  // Starts from 01:00 today. The repeat is set before NextRunNotBeforeNow is called, since that
  // call is given the whole job.
  CurrentJob.NextRun = DateFromFields({today.year, today.month, today.day, 1, 0, 0, 0}).value_or(now);
  CurrentJob.TimeType = kTimeMinutes;
  CurrentJob.Interval = 10;
  CurrentJob.NextRun = NextRunNotBeforeNow(CurrentJob, now);
  CurrentJob.Name = NewJobName();
  CurrentJob.Source.clear();
  CurrentJob.Enabled = true;
  CurrentJob.MediaType = kMediaMusic;
  ClearRunTimes(CurrentJob);
  ShowJob(CurrentJob);
  SetChanged(true);
  FillFields();
}

void FrmSetRules::cmdEdit_Click() {
  const int row = FirstSelectedRow();
  if (row >= 0) BeginEdit(lstJobs[static_cast<size_t>(row)].position);
}

void FrmSetRules::lstJobs_DblClick(int row) {
  if (row >= 0 && row < static_cast<int>(lstJobs.size())) BeginEdit(lstJobs[static_cast<size_t>(row)].position);
}

// Checks and copies the fields step by step. A refusal returns with the job still open and the
// table untouched, though CurrentJob may already hold some of the new values.
void FrmSetRules::cmdSaveJob_Click() {
  // Read once, so that every step judges the times against the same moment.
  const DateTime now = clock_();
  // 1. The repeat: a count within its cap, at least one chosen day, or a single run ahead.
  const int unit = cboTimeTypeIndex;
  const std::optional<double> number = ParseDecimal(txtValue.text);
  if (const auto problem =
          RepeatProblem(unit, number, chkDaysMask, Combine(dtpDateValue, dtpTimeValue), now)) {
    host_.ShowInfo(*problem);
    // Only a count is cleared for retyping; for the other kinds the count field is hidden and not
    // at fault.
    if (IsCounted(unit)) txtValue.text.clear();
    return;
  }
  // 2. With no entry chosen the job keeps its own repeat kind (one this program does not know).
  if (IsKnownTimeType(unit)) CurrentJob.TimeType = unit;
  if (unit == kTimeWeekdays) {
    CurrentJob.Interval = chkDaysMask & kWeekdaysAll;
  } else if (unit == kTimeOnce) {
    CurrentJob.Interval = 1;
  } else if (number && RoundHalfEven(*number) >= -2147483648.0 && RoundHalfEven(*number) <= 2147483647.0) {
    // The range test above keeps this cast defined. It matters for a kind that is not known, whose
    // count RepeatProblem does not limit.
    CurrentJob.Interval = static_cast<int32_t>(RoundHalfEven(*number));
  }
  // 3.
  CurrentJob.NextRun = Combine(dtpDateValue, dtpTimeValue);
  CurrentJob.NextRun = NextRunNotBeforeNow(CurrentJob, now);
  // 4, 5. Names are unique, whatever their letter case.
  CurrentJob.Name = TrimSpaces(txtDesc.text);
  if (const auto problem = NameProblem(CurrentJob.Name, Jobs, CurrentJob.Index)) {
    host_.ShowInfo(*problem);
    return;
  }
  // 6.
  CurrentJob.Enabled = chkEnabledValue;
  CurrentJob.Source = TrimSpaces(txtSrc.text);
  // 7. The source, by kind.
  if (const auto problem = SourceProblem(cboMediaTypeIndex, CurrentJob.Source, file_exists_)) {
    host_.ShowInfo(*problem);
    return;
  }
  // 8. With no entry chosen the job keeps its own kind.
  if (IsKnownMediaType(cboMediaTypeIndex)) CurrentJob.MediaType = cboMediaTypeIndex;
  CurrentJob.NextRun = NextRunNotBeforeNow(CurrentJob, now);
  // 9. Into the table.
  const bool is_new = CurrentJob.Index < 0;
  if (is_new) {
    // The index is the size before the append: with three entries the new job gets Index 3 and
    // Number 4.
    CurrentJob.Index = static_cast<int32_t>(Jobs.size());
    CurrentJob.Number = CurrentJob.Index + 1;
    Jobs.push_back(CurrentJob);
    lstJobs.push_back({CurrentJob.Name, CurrentJob.Index, false});
  } else {
    const int row = RowOfPosition(CurrentJob.Index);
    if (row >= 0) lstJobs[static_cast<size_t>(row)].text = CurrentJob.Name;
  }
  Jobs[static_cast<size_t>(CurrentJob.Index)] = CurrentJob;
  // Only the table in memory has changed so far; CloseWith writes it.
  Unsaved = true;
  // 10.
  SetChanged(true);
  SetFieldsEnabled(false);
  SetListEnabled(true);
  // 11.
  if (!is_new) {
    const int row = RowOfPosition(CurrentJob.Index);
    if (row >= 0) {
      SelectOnly(row);
      host_.RedrawRow(row);
    }
  }
  // 12.
  ShowListButtons();
}

void FrmSetRules::ShowListButtons() {
  picCancelJob.visible = false;
  picSaveJob.visible = false;
  picSave.visible = true;
  picCancel.visible = true;
}

// The working copy is simply abandoned. Changed stays as it was, so the cancel button remains
// available.
void FrmSetRules::cmdCancelJob_Click() {
  SetFieldsEnabled(false);
  SetListEnabled(true);
  SetApplyEnabled(false);
  cmdCancel.enabled = Changed;
  ShowListButtons();
}

void FrmSetRules::cmdDel_Click() {
  const int row = FirstSelectedRow();
  if (row < 0) {
    SetListEnabled(true);
    return;
  }
  // The list is blocked while the question is open, so each way out of this method has to enable
  // it again.
  SetListEnabled(false);
  const int32_t position = lstJobs[static_cast<size_t>(row)].position;
  ScheduleJob& job = Jobs[static_cast<size_t>(position)];
  if (!host_.AskYesNo(RemoveJobQuestion(job.Name))) {
    SetListEnabled(true);
    return;
  }
  // Only the row is taken out; the positions held by the other rows are not renumbered.
  lstJobs.erase(lstJobs.begin() + row);
  MarkJobRemoved(job);
  Unsaved = true;
  // Enabled before a new row is selected, as the row buttons are not updated while the list is
  // disabled.
  SetListEnabled(true);
  SetChanged(true);
  // The row that moves up into the gap is selected, or the last one if there is none. Of three
  // rows, removing row 0 selects row 0 again, and removing row 2 selects row 1.
  if (!lstJobs.empty()) SelectOnly(row < static_cast<int>(lstJobs.size()) ? row : static_cast<int>(lstJobs.size()) - 1);
  else UpdateRowButtons();
}

void FrmSetRules::CloseWith(bool save) {
  if (save) {
    if (const SaveResult saved = SaveJobs(); !saved) {
      // Closing now would reload the old file and lose every change: the editor stays open.
      host_.ShowInfo(CannotSaveText(saved));
      return;
    }
  }
  // Reloading replaces the table in memory, which drops the jobs applied or removed since the
  // editor opened.
  if (!save) LoadJobs(clock_);
  host_.CloseEditor();
  host_.SetDone();
}

// With nothing changed this takes the reloading path and writes no file.
void FrmSetRules::cmdSave_Click() { CloseWith(Changed); }

void FrmSetRules::cmdCancel_Click() {
  // Jobs applied or removed since the editor opened would be lost: asked first.
  if (Unsaved && !host_.AskYesNo(T(kLoseChanges))) return;
  CloseWith(false);
}

void FrmSetRules::cmdFiles_Click() {
  std::optional<std::u16string> chosen;
  switch (cboMediaTypeIndex) {
    case kMediaRadio: chosen = host_.ChooseStation(txtSrc.text); break;
    case kMediaMusic: chosen = host_.ChooseFile(FrmSetHost::FileKind::Audio, txtSrc.text); break;
    case kMediaApplication: chosen = host_.ChooseFile(FrmSetHost::FileKind::Program, txtSrc.text); break;
    case kMediaNote: chosen = host_.EditNote(txtSrc.text); break;
    default: break;
  }
  // No value means the choice was cancelled and the text stays. An empty text that was chosen does
  // replace it.
  if (chosen) txtSrc.text = *chosen;
}

// Also run by FillFields, so it sets only what follows from the kind. A Wednesday date with no
// days chosen gives the mask 1 << 3 = 8.
void FrmSetRules::cboTimeType_Click() {
  const int unit = cboTimeTypeIndex;
  if (IsCounted(unit)) lblType2.text = T(kUnits[static_cast<size_t>(unit)].suffix);
  // The day toggles stand where the count and its suffix stand; a single run needs neither.
  const bool days = unit == kTimeWeekdays;
  // A kind that is not known keeps the count visible, with whatever suffix was last set.
  txtValue.visible = !days && unit != kTimeOnce;
  lblType2.visible = txtValue.visible;
  chkDays.visible = days;
  // Switched to chosen days with none known: the weekday of the date shown.
  if (days && (chkDaysMask & kWeekdaysAll) == 0) chkDaysMask = 1 << DayOfWeek(dtpDateValue);
}

void FrmSetRules::cboMediaType_Click() { SetApplyEnabled(true); }

void FrmSetRules::chkEnabled_Click() { SetApplyEnabled(true); }

void FrmSetRules::chkDays_Click() { SetApplyEnabled(true); }

// Leaves the other rows alone, so several can be selected at once; editing and removing then use
// the topmost.
void FrmSetRules::SelectRow(int row, bool selected) {
  if (row < 0 || row >= static_cast<int>(lstJobs.size())) return;
  lstJobs[static_cast<size_t>(row)].selected = selected;
  UpdateRowButtons();
}

void FrmSetRules::SelectOnly(int row) {
  for (auto& r : lstJobs) r.selected = false;
  SelectRow(row, true);
  // Needed for a row out of range: SelectRow then returns early, with the selection already
  // cleared.
  UpdateRowButtons();
}

void FrmSetRules::ClearSelection() {
  for (auto& r : lstJobs) r.selected = false;
  UpdateRowButtons();
}

int FrmSetRules::FirstSelectedRow() const {
  for (size_t i = 0; i < lstJobs.size(); ++i) {
    if (lstJobs[i].selected) return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into the table itself, so it must not be kept across applying a new job or
// reloading, which can move the entries.
const ScheduleJob* FrmSetRules::JobOfRow(int row) const {
  if (row < 0 || row >= static_cast<int>(lstJobs.size())) return nullptr;
  const int32_t position = lstJobs[static_cast<size_t>(row)].position;
  if (position < 0 || position >= static_cast<int32_t>(Jobs.size())) return nullptr;
  return &Jobs[static_cast<size_t>(position)];
}

// Gives -1 for a position without a row, as for a deleted job.
int FrmSetRules::RowOfPosition(int32_t position) const {
  for (size_t i = 0; i < lstJobs.size(); ++i) {
    if (lstJobs[i].position == position) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tw
