/*
 * Drives the editor's rules without a window: a test fills the public control fields, calls the
 * click handlers as a form would, and reads the controls, the global Jobs table and what the fake
 * host recorded. Open brings the job file into Jobs, cmdNew_Click or BeginEdit fills CurrentJob
 * and the fields, cmdSaveJob_Click puts them into Jobs, and cmdSave_Click writes the file. The
 * clock and the file check are functions handed to the rules, so now_ decides what is past. List
 * mode and edit mode exclude each other, which is why loops leave edit mode before the next round.
 */
#include "editor/FrmSetRules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "core/FileWrite.h"
#include "core/Jobs.h"
#include "core/Text.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// The milliseconds are fixed at 0. Results are compared with EXPECT_EQ and no tolerance, so the
// rules have to arrive at the very DateTime that DateFromFields gives for the same fields.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateFromFields({y, mo, d, h, mi, s, 0}).value();
}

// Stands in for the dialogs and the window: each call is recorded, and the calls that need an
// answer get the one preset in answer_yes or chosen. The records pile up over the whole test, so a
// loop clears them or compares with a count taken beforehand.
class FakeHost : public FrmSetHost {
 public:
  void ShowInfo(const std::u16string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::u16string& text) override {
    questions.push_back(text);
    return answer_yes;
  }
  std::optional<std::u16string> ChooseStation(const std::u16string&) override {
    chooser.push_back("station");
    return chosen;
  }
  std::optional<std::u16string> ChooseFile(FileKind kind, const std::u16string&) override {
    chooser.push_back(kind == FileKind::Audio ? "audio" : "program");
    return chosen;
  }
  std::optional<std::u16string> EditNote(const std::u16string&) override {
    chooser.push_back("note");
    return chosen;
  }
  void CloseEditor() override { closed++; }
  void SetDone() override { done++; }
  void RedrawRow(int row) override { redrawn.push_back(row); }

  std::vector<std::u16string> messages, questions;
  std::vector<std::string> chooser;
  // What the station, file and note choosers all give back; empty means the user cancelled.
  std::optional<std::u16string> chosen;
  std::vector<int> redrawn;
  bool answer_yes = true;
  int closed = 0, done = 0;
};

// Gives an enabled job, every 10 minutes unless told otherwise. LastRun and Index are not set here
// and keep what ScheduleJob starts with.
ScheduleJob MakeJob(const std::u16string& name, int32_t media, const std::u16string& source,
                    DateTime next, int32_t time_type = kTimeMinutes, int32_t interval = 10) {
  ScheduleJob job;
  job.Enabled = true;
  job.Name = name;
  job.MediaType = media;
  job.Source = source;
  job.NextRun = next;
  job.TimeType = time_type;
  job.Interval = interval;
  return job;
}

class FrmSetRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time out of each
    // other's folders, as JobListPath points into this one.
    dir_ = fs::temp_directory_path() /
           ("tw-editor-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    JobListPath = (dir_ / "JobList.dbs").string();
    music_ = (dir_ / "song.mp3").string();
    // One byte is enough, since the check handed to the rules asks only whether the path exists.
    std::ofstream(music_) << "x";
    Jobs.clear();
  }
  void TearDown() override {
    Jobs.clear();
    JobListPath.clear();
    fs::remove_all(dir_);
  }

  // Writes the jobs to the file, then opens the editor on it.
  void OpenWith(const std::vector<ScheduleJob>& jobs, int main_selected_row = -1) {
    Jobs = jobs;
    SaveJobs();
    // Emptied so that the table the rules work on can only have come from the file, by way of
    // Open. Whatever loading does to a job, such as moving an overdue run on, has therefore
    // happened before the test looks.
    Jobs.clear();
    rules_.Open(main_selected_row);
  }

  // A Friday. The clock function reads this field at each call, so a test can move the time
  // between two clicks.
  DateTime now_ = At(2026, 12, 18, 14, 23, 0);
  FakeHost host_;
  std::vector<std::u16string> exists_asked_;
  // Has to stay below host_, now_ and exists_asked_: members are built in the order they are
  // declared, and the rules take a reference to the host and functions that use the other two.
  FrmSetRules rules_{host_, [this] { return now_; },
                     [this](const std::u16string& path) {
                       exists_asked_.push_back(path);
                       return fs::exists(Utf16ToUtf8(path));
                     }};
  fs::path dir_;
  std::string music_;
};

// The control states of the two modes, as fields and labels, buttons and host boxes show them.
void ExpectMode(const FrmSetRules& r, bool edit, bool row_selected) {
  const bool list = !edit;
  EXPECT_EQ(r.piclstJobs.enabled, list);
  EXPECT_EQ(r.cmdNew.enabled, list);
  EXPECT_EQ(r.cmdEdit.enabled, list && row_selected);
  EXPECT_EQ(r.cmdDel.enabled, list && row_selected);
  EXPECT_EQ(r.picSave.visible, list);
  EXPECT_EQ(r.cmdSave.enabled, list);
  EXPECT_EQ(r.cmdSave.text, r.Changed ? u"儲存" : u"關閉");
  EXPECT_EQ(r.picCancel.visible, list);
  // In edit mode the box around this button is hidden, so its own state is left open there.
  if (list) {
    EXPECT_EQ(r.cmdCancel.enabled, r.Changed);
  }
  EXPECT_EQ(r.picSaveJob.visible, edit);
  EXPECT_EQ(r.picCancelJob.visible, edit);
  EXPECT_EQ(r.cmdSaveJob.enabled, edit);
  EXPECT_EQ(r.cmdCancelJob.enabled, edit);
  for (const Control* c : {&r.cmdFiles, &r.chkEnabled, &r.lblDesc, &r.txtDesc, &r.lblSrc, &r.lblMediaType,
                           &r.txtSrc, &r.cboMediaType, &r.lblSrtDate, &r.lblType2, &r.lblTimeType,
                           &r.cboTimeType, &r.txtValue, &r.chkDays, &r.dtpDate, &r.dtpTime}) {
    EXPECT_EQ(c->enabled, edit);
  }
}

void ExpectListMode(const FrmSetRules& r, bool row_selected) { ExpectMode(r, false, row_selected); }
void ExpectEditMode(const FrmSetRules& r) { ExpectMode(r, true, false); }

// Goes through list, edit and list again. Changed is set by opening the job and is not taken back
// by cancelling, so the save button still reads as a save and the cancel button stays enabled
// afterwards.
TEST_F(FrmSetRulesTest, ModesSetEveryControl) {
  OpenWith({MakeJob(u"A", kMediaMusic, ToU16(music_), At(2026, 12, 19))});
  ExpectListMode(rules_, false);
  EXPECT_FALSE(rules_.Changed);
  EXPECT_EQ(rules_.cmdSave.text, u"關閉");
  rules_.SelectRow(0);
  ExpectListMode(rules_, true);  // Edit and Remove follow the selection
  rules_.ClearSelection();
  ExpectListMode(rules_, false);

  rules_.SelectRow(0);
  rules_.cmdEdit_Click();
  ExpectEditMode(rules_);
  EXPECT_TRUE(rules_.Changed);  // opening a job counts as a change
  EXPECT_EQ(rules_.cmdSave.text, u"儲存");

  rules_.cmdCancelJob_Click();
  ExpectListMode(rules_, true);
  EXPECT_TRUE(rules_.Changed);
  EXPECT_TRUE(rules_.cmdCancel.enabled);
  EXPECT_EQ(rules_.txtDesc.text, u"A");  // the fields keep showing the last job
}

TEST_F(FrmSetRulesTest, OpeningSelectsTheMainWindowsRow) {
  OpenWith({MakeJob(u"A", kMediaNote, u"a", At(2026, 12, 19)), MakeJob(u"B", kMediaNote, u"b", At(2026, 12, 19))},
           1);
  ASSERT_EQ(rules_.lstJobs.size(), 2u);
  EXPECT_EQ(rules_.FirstSelectedRow(), 1);
  EXPECT_EQ(rules_.lstJobs[1].text, u"B");
  EXPECT_EQ(rules_.lstJobs[1].position, 1);
  ExpectListMode(rules_, true);
}

// A new job starts at a round time that is not before now: 14:23 gives 14:30, and 14:30 stays as
// it is. Shortly after midnight the step is longer, 00:20 giving 01:00 and not 00:30, so rounding
// up to the next half hour would not pass. Index -1 marks a job that has no place in the table
// yet.
TEST_F(FrmSetRulesTest, NewJobDefaults) {
  struct Case {
    DateTime now, shown;
  } cases[] = {
      {At(2026, 12, 18, 14, 23), At(2026, 12, 18, 14, 30)},
      {At(2026, 12, 18, 0, 20), At(2026, 12, 18, 1, 0)},
      {At(2026, 12, 18, 14, 30), At(2026, 12, 18, 14, 30)},
  };
  OpenWith({});
  for (const auto& c : cases) {
    now_ = c.now;
    rules_.cmdNew_Click();
    ExpectEditMode(rules_);
    EXPECT_EQ(rules_.CurrentJob.Index, -1);
    EXPECT_EQ(rules_.CurrentJob.NextRun, c.shown) << Utf16ToUtf8(FormatGeneralDate(rules_.CurrentJob.NextRun));
    EXPECT_EQ(rules_.dtpDateValue, c.shown);
    EXPECT_EQ(rules_.dtpTimeValue, c.shown);
    EXPECT_EQ(rules_.txtDesc.text, u"新的排程專案");
    EXPECT_EQ(rules_.txtSrc.text, u"");
    EXPECT_EQ(rules_.txtValue.text, u"10");
    EXPECT_EQ(rules_.cboTimeTypeIndex, 0);
    EXPECT_EQ(rules_.lblType2.text, u"分鐘執行一次");
    EXPECT_EQ(rules_.cboMediaTypeIndex, kMediaMusic);
    EXPECT_TRUE(rules_.chkEnabledValue);
    EXPECT_EQ(rules_.CurrentJob.LastRun, 0.0);
    // Back to list mode, the state from which the next round's new job starts.
    rules_.cmdCancelJob_Click();
  }
}

// An overdue job is shown at the first slot still ahead, counted from its old run. Ten steps of 5
// hours would reach only 10:00 today, which is past at 14:23, so the eleventh is taken. The move
// is made in CurrentJob, and the entry in Jobs keeps the old time.
TEST_F(FrmSetRulesTest, OverdueJobOpensOnItsNextFutureRun) {
  ScheduleJob job = MakeJob(u"Daily", kMediaNote, u"x", At(2026, 12, 16, 8, 0), kTimeHours, 5);
  job.LastRun = At(2026, 12, 15, 8, 0);
  Jobs = {job};
  SaveJobs();
  // Loading moves the job on by itself; put it back two days in the past to see the editor do it.
  rules_.Open(-1);
  Jobs[0].NextRun = At(2026, 12, 16, 8, 0);
  rules_.BeginEdit(0);
  // 08:00 two days ago, every 5 hours: 54 h 23 min have passed, so the 11th slot, 15:00 today.
  EXPECT_EQ(rules_.CurrentJob.NextRun, At(2026, 12, 18, 15, 0));
  EXPECT_EQ(rules_.dtpDateValue, At(2026, 12, 18, 15, 0));
  EXPECT_EQ(rules_.lblType2.text, u"小時執行一次");
  EXPECT_EQ(rules_.txtValue.text, u"5");
  EXPECT_EQ(Jobs[0].NextRun, At(2026, 12, 16, 8, 0));  // the table is not touched by opening
}

// Halves round to the even neighbour: 0.5 becomes 0 and is refused, while 1.5 and 2.5 both become
// 2. The upper limit is held against the number as typed, since 60.1 minutes is refused although
// it would round to 60. The limits are 60 minutes, 24 hours, 7 days and 52 weeks, each itself
// allowed. Spaces around the number do not count.
TEST_F(FrmSetRulesTest, RepeatCountIsCheckedAndRounded) {
  struct Case {
    int unit;
    const char* text;
    int32_t stored;           // 0: refused
    const char16_t* message;  // for a refusal
  } cases[] = {
      {0, "0", 0, u"時間數值錯誤或不可為 0，請再次輸入一個您所要執行的時間。"},
      {0, "-3", 0, u"時間數值錯誤或不可為 0，請再次輸入一個您所要執行的時間。"},
      {0, "abc", 0, u"時間數值錯誤或不可為 0，請再次輸入一個您所要執行的時間。"},
      {0, "", 0, u"時間數值錯誤或不可為 0，請再次輸入一個您所要執行的時間。"},
      {0, "0.4", 0, u"時間數值錯誤或不可為 0，請再次輸入一個您所要執行的時間。"},
      {0, "0.5", 0, u"時間數值錯誤或不可為 0，請再次輸入一個您所要執行的時間。"},
      {0, "1.5", 2, nullptr},
      {0, "2.5", 2, nullptr},
      {0, " 7 ", 7, nullptr},
      {0, "60", 60, nullptr},
      {1, "24", 24, nullptr},
      {2, "7", 7, nullptr},
      {0, "61", 0, u"時間數值超過 60 分鐘，請再次輸入一個您所要執行的時間。"},
      {0, "60.1", 0, u"時間數值超過 60 分鐘，請再次輸入一個您所要執行的時間。"},
      {1, "25", 0, u"時間數值超過 24 小時，請再次輸入一個您所要執行的時間。"},
      {2, "8", 0, u"時間數值超過 7 天(每週)，請再次輸入一個您所要執行的時間。"},
      {3, "0", 0, u"時間數值錯誤或不可為 0，請再次輸入一個您所要執行的時間。"},
      {3, "x", 0, u"時間數值錯誤或不可為 0，請再次輸入一個您所要執行的時間。"},
      {3, "1.5", 2, nullptr},
      {3, "52", 52, nullptr},
      {3, "53", 0, u"時間數值超過 52 週，請再次輸入一個您所要執行的時間。"},
      {3, "52.1", 0, u"時間數值超過 52 週，請再次輸入一個您所要執行的時間。"},
  };
  OpenWith({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each round saves under the default name, and a name already in the table is refused, so the
    // job of the round before has to go. Its row goes with it, because rows point to table
    // positions.
    Jobs.clear();
    rules_.lstJobs.clear();
    host_.messages.clear();
    rules_.cmdNew_Click();
    rules_.txtSrc.text = ToU16(music_);
    rules_.cboTimeTypeIndex = c.unit;
    rules_.cboTimeType_Click();
    rules_.txtValue.text = ToU16(c.text);
    rules_.cmdSaveJob_Click();
    if (c.stored == 0) {
      ASSERT_EQ(host_.messages.size(), 1u);
      EXPECT_EQ(host_.messages[0], c.message);
      // A refused count is also wiped from the field, while the editor stays in edit mode for
      // another try.
      EXPECT_EQ(rules_.txtValue.text, u"");
      EXPECT_TRUE(Jobs.empty());
      ExpectEditMode(rules_);
      rules_.cmdCancelJob_Click();
    } else {
      EXPECT_TRUE(host_.messages.empty());
      ASSERT_EQ(Jobs.size(), 1u);
      EXPECT_EQ(Jobs[0].Interval, c.stored);
      EXPECT_EQ(Jobs[0].TimeType, c.unit);
      ExpectListMode(rules_, false);
    }
  }
}

// The rows build on each other: a repeat without a count leaves the suffix as it was, so the last
// three u"週執行一次" are left over from the weeks row. Putting the rows in another order changes what
// has to be expected. The final row returns to minutes to show that hidden fields come back with
// the right suffix.
TEST_F(FrmSetRulesTest, EachRepeatKindShowsItsOwnFields) {
  struct Case {
    int unit;
    const char16_t* suffix;
    bool count, days;  // txtValue with lblType2, or the day toggles, shown
  } cases[] = {
      {kTimeMinutes, u"分鐘執行一次", true, false}, {kTimeHours, u"小時執行一次", true, false},
      {kTimeDays, u"天執行一次", true, false},      {kTimeWeeks, u"週執行一次", true, false},
      {kTimeWeekdays, u"週執行一次", false, true},  // the suffix stays, hidden
      {kTimeOnce, u"週執行一次", false, false},
      {-1, u"週執行一次", true, false},  // no entry: the count of the job's own repeat
      {kTimeMinutes, u"分鐘執行一次", true, false},
  };
  OpenWith({});
  rules_.cmdNew_Click();
  EXPECT_FALSE(rules_.chkDays.visible);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    rules_.cboTimeTypeIndex = c.unit;
    rules_.cboTimeType_Click();
    EXPECT_EQ(rules_.lblType2.text, c.suffix);
    EXPECT_EQ(rules_.txtValue.visible, c.count);
    EXPECT_EQ(rules_.lblType2.visible, c.count);
    EXPECT_EQ(rules_.chkDays.visible, c.days);
  }
}

// For a weekday repeat Interval holds a set of days, one bit each, with bit 3 for Wednesday. It
// must not turn up as a count, so the hidden count field shows 1 there. All the runs lie ahead of
// now_, so opening leaves their times alone.
TEST_F(FrmSetRulesTest, OpeningAJobOfEachNewRepeatFillsItsFields) {
  struct Case {
    const char* what;
    int32_t time_type, interval;
    DateTime next;
    const char16_t* count;
    int32_t mask;
    bool count_shown, days_shown;
  } cases[] = {
      {"every 2 weeks", kTimeWeeks, 2, At(2026, 12, 22, 7, 0), u"2", 0, true, false},
      {"weekdays", kTimeWeekdays, kWeekdaysMonToFri, At(2026, 12, 21, 7, 0), u"1", kWeekdaysMonToFri, false, true},
      {"weekend", kTimeWeekdays, kWeekdaysWeekend, At(2026, 12, 26, 9, 30), u"1", kWeekdaysWeekend, false, true},
      // A mask that is no set of days is not known: the toggles start on the day of the run.
      {"broken mask", kTimeWeekdays, 200, At(2026, 12, 23, 7, 0), u"1", 1 << 3, false, true},
      {"once", kTimeOnce, 1, At(2027, 1, 5, 18, 45), u"1", 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenWith({MakeJob(u"Job", kMediaNote, u"note", c.next, c.time_type, c.interval)});
    rules_.BeginEdit(0);
    ExpectEditMode(rules_);
    EXPECT_EQ(rules_.cboTimeTypeIndex, c.time_type);
    EXPECT_EQ(rules_.txtValue.text, c.count);
    EXPECT_EQ(rules_.chkDaysMask, c.mask);
    EXPECT_EQ(rules_.txtValue.visible, c.count_shown);
    EXPECT_EQ(rules_.lblType2.visible, c.count_shown);
    EXPECT_EQ(rules_.chkDays.visible, c.days_shown);
    if (c.count_shown) {
      EXPECT_EQ(rules_.lblType2.text, u"週執行一次");
    }
    EXPECT_EQ(rules_.dtpDateValue, c.next);
    EXPECT_EQ(rules_.dtpTimeValue, c.next);
    rules_.cmdCancelJob_Click();
    ExpectListMode(rules_, false);
  }
}

// Follows the day toggles from their first showing to the saved job. With nothing chosen yet they
// take the weekday of the date field; once chosen, the days survive a switch to weeks and back.
TEST_F(FrmSetRulesTest, ChosenDaysStartOnTheDateShownAndAtLeastOneMustBeOn) {
  OpenWith({});
  rules_.cmdNew_Click();
  rules_.txtDesc.text = u"Wake";
  rules_.txtSrc.text = ToU16(music_);
  rules_.dtpDateValue = At(2026, 12, 23);  // a Wednesday
  // The rules take the date from one field and the time of day from the other, so the year 2000
  // here must leave no trace in the result.
  rules_.dtpTimeValue = At(2000, 1, 1, 7, 0, 0);
  rules_.cboTimeTypeIndex = kTimeWeekdays;
  rules_.cboTimeType_Click();
  EXPECT_EQ(rules_.chkDaysMask, 1 << 3);

  // Chosen days outlive a look at another repeat.
  rules_.chkDaysMask = kWeekdaysMonToFri;
  rules_.chkDays_Click();
  rules_.cboTimeTypeIndex = kTimeWeeks;
  rules_.cboTimeType_Click();
  rules_.cboTimeTypeIndex = kTimeWeekdays;
  rules_.cboTimeType_Click();
  EXPECT_EQ(rules_.chkDaysMask, kWeekdaysMonToFri);

  // None on: refused, the table untouched.
  rules_.chkDaysMask = 0;
  rules_.cmdSaveJob_Click();
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0], u"請至少選擇一天。");
  EXPECT_TRUE(Jobs.empty());
  ExpectEditMode(rules_);

  // Monday to Friday, with a count in the hidden field that is no count at all.
  rules_.chkDaysMask = kWeekdaysMonToFri;
  // The count is hidden for this repeat, so the save must pass without reading it; the message
  // count below stays at the one earlier refusal.
  rules_.txtValue.text = u"abc";
  rules_.cmdSaveJob_Click();
  EXPECT_EQ(host_.messages.size(), 1u);
  ASSERT_EQ(Jobs.size(), 1u);
  EXPECT_EQ(Jobs[0].TimeType, kTimeWeekdays);
  EXPECT_EQ(Jobs[0].Interval, kWeekdaysMonToFri);
  // The runs keep the time of day chosen, from the date chosen on.
  const DateFields next = FieldsFromDate(Jobs[0].NextRun);
  EXPECT_EQ(std::make_tuple(next.hour, next.minute, next.second), std::make_tuple(7, 0, 0));
  EXPECT_GE(Jobs[0].NextRun, At(2026, 12, 23, 7, 0));
  ExpectListMode(rules_, false);
}

// The chosen time must be strictly later than now: 14:23:00 itself is refused and 14:23:01
// accepted. An accepted time is stored unchanged, not moved to a slot, and Interval becomes 1
// whatever the hidden count says. DateTime counts in days, so now_ - 1 is the same time yesterday.
TEST_F(FrmSetRulesTest, OnceNeedsATimeAheadOfNow) {
  struct Case {
    const char* what;
    DateTime chosen;
    bool accepted;
  } cases[] = {
      {"yesterday", now_ - 1, false},
      {"a minute ago", At(2026, 12, 18, 14, 22, 0), false},
      {"now", now_, false},
      {"a second ahead", At(2026, 12, 18, 14, 23, 1), true},
      {"next year", At(2027, 12, 18, 8, 0, 0), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each round with an empty table, so the default name of the new job is free again.
    OpenWith({});
    host_.messages.clear();
    rules_.cmdNew_Click();
    rules_.txtSrc.text = ToU16(music_);
    rules_.cboTimeTypeIndex = kTimeOnce;
    rules_.cboTimeType_Click();
    rules_.txtValue.text = u"0";  // hidden: not looked at
    rules_.dtpDateValue = c.chosen;
    rules_.dtpTimeValue = c.chosen;
    rules_.cmdSaveJob_Click();
    if (!c.accepted) {
      ASSERT_EQ(host_.messages.size(), 1u);
      EXPECT_EQ(host_.messages[0], u"只執行一次的時間已經過了，請選擇未來的時間。");
      EXPECT_TRUE(Jobs.empty());
      ExpectEditMode(rules_);
      continue;
    }
    EXPECT_TRUE(host_.messages.empty());
    ASSERT_EQ(Jobs.size(), 1u);
    EXPECT_EQ(Jobs[0].TimeType, kTimeOnce);
    EXPECT_EQ(Jobs[0].Interval, 1);
    EXPECT_EQ(Jobs[0].NextRun, c.chosen);
    ExpectListMode(rules_, false);
  }
}

// A list that shows no entry (index -1) for a kind or repeat this program does not know, or
// the rules given the job's own value: either way the job keeps it, and its Interval.
TEST_F(FrmSetRulesTest, UnknownKindAndRepeatAreKeptWhenTheJobIsSaved) {
  // Both ways have to end in the same job: index -1, as a list without a fitting entry reports it,
  // and the foreign values themselves left in the index fields. The source is not checked for a
  // kind that is not known, so the plain word passes without a message.
  for (const bool none_shown : {true, false}) {
    SCOPED_TRACE(none_shown ? "no entry shown" : "own values");
    OpenWith({MakeJob(u"Odd", -7, u"something", At(2026, 12, 19, 9, 0), 99, 7)});
    rules_.BeginEdit(0);
    if (none_shown) rules_.cboTimeTypeIndex = rules_.cboMediaTypeIndex = -1;
    EXPECT_EQ(rules_.txtValue.text, u"7");
    EXPECT_TRUE(rules_.txtValue.visible);
    rules_.cmdSaveJob_Click();
    EXPECT_TRUE(host_.messages.empty());
    ASSERT_EQ(Jobs.size(), 1u);
    EXPECT_EQ(Jobs[0].TimeType, 99);
    EXPECT_EQ(Jobs[0].Interval, 7);
    EXPECT_EQ(Jobs[0].MediaType, -7);
    EXPECT_EQ(Jobs[0].Source, u"something");
    // The selected row comes from the save. BeginEdit selects nothing by itself, as cancelling
    // after it leaves no row selected.
    ExpectListMode(rules_, true);
  }
}

// One row for each reason to refuse a save. Names are compared without outer spaces and without
// regard to case, beyond ASCII too: "  bEtA " meets Beta, and äpfel meets Äpfel. A stream address
// is trimmed before its beginning is looked at, so leading spaces do not hide rtsp.
TEST_F(FrmSetRulesTest, EveryRefusalLeavesTableAndEditModeAsTheyWere) {
  const DateTime future = At(2026, 12, 19, 9, 0);
  struct Case {
    const char* what;
    std::function<void(FrmSetRules&)> change;
    const char16_t* message;  // nullptr: refused without a message
  } cases[] = {
      {"empty name", [](FrmSetRules& r) { r.txtDesc.text = u"   "; }, u"請輸入專案名稱。"},
      {"name of another job in other case", [](FrmSetRules& r) { r.txtDesc.text = u"  bEtA "; },
       u"排程專案名稱重複，請另外指定一個新的排程專案名稱"},
      {"non-ASCII name in other case", [](FrmSetRules& r) { r.txtDesc.text = u"äpfel"; },
       u"排程專案名稱重複，請另外指定一個新的排程專案名稱"},
      {"rtsp stream", [](FrmSetRules& r) { r.cboMediaTypeIndex = 0, r.txtSrc.text = u"rtsp://host/a"; },
       u"無效的網址，程式僅支援開頭為 http 與 mms 串流，請點選確定重新指定"},
      {"spaces then rtsp", [](FrmSetRules& r) { r.cboMediaTypeIndex = 0, r.txtSrc.text = u"   rtsp://x"; },
       u"無效的網址，程式僅支援開頭為 http 與 mms 串流，請點選確定重新指定"},
      {"missing file", [](FrmSetRules& r) { r.cboMediaTypeIndex = 1, r.txtSrc.text = u"/no/such/file.mp3"; },
       u"檔案不存在，請點選確定重新指定"},
      {"empty note", [](FrmSetRules& r) { r.cboMediaTypeIndex = 3, r.txtSrc.text = u"  "; },
       u"您尚未輸入要提醒的文字，請點選確定重新指定"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenWith({MakeJob(u"Alpha", kMediaMusic, ToU16(music_), future),
              MakeJob(u"Beta", kMediaNote, u"note", future), MakeJob(u"Äpfel", kMediaNote, u"n", future)});
    // Copied after opening, so that anything loading did to the jobs is not taken for an effect of
    // the refused save.
    const std::vector<ScheduleJob> before = Jobs;
    host_.messages.clear();
    rules_.BeginEdit(0);
    c.change(rules_);
    rules_.cmdSaveJob_Click();
    if (c.message) {
      ASSERT_EQ(host_.messages.size(), 1u);
      EXPECT_EQ(host_.messages[0], c.message);
    } else {
      EXPECT_TRUE(host_.messages.empty());
    }
    ASSERT_EQ(Jobs.size(), before.size());
    for (size_t i = 0; i < Jobs.size(); ++i) {
      EXPECT_EQ(Jobs[i].Name, before[i].Name);
      EXPECT_EQ(Jobs[i].Source, before[i].Source);
      EXPECT_EQ(Jobs[i].MediaType, before[i].MediaType);
    }
    // The row's text follows the table and not the typed name, so a refusal leaves it as it was.
    EXPECT_EQ(rules_.lstJobs[0].text, u"Alpha");
    ExpectEditMode(rules_);
    rules_.cmdCancelJob_Click();
  }
}

TEST_F(FrmSetRulesTest, AcceptedSourcesAndNames) {
  const DateTime future = At(2026, 12, 19, 9, 0);
  struct Case {
    int media;
    const char16_t* typed;
    const char16_t* name;
    std::u16string stored;
  } cases[] = {
      {0, u"https://radio.example/live", u"Alpha", u"https://radio.example/live"},  // its own name
      {0, u"mms://radio.example/live", u"ALPHA", u"mms://radio.example/live"},     // own name, other case
      {0, u"   HTTP://x/y  ", u"Alpha", u"HTTP://x/y"},
      {0, u"mmsh://x", u"Alpha", u"mmsh://x"},
      {2, u"/no/such/program --flag", u"Alpha", u"/no/such/program --flag"},
      {3, u"記得\\r\\n喝水", u"Alpha", u"記得\\r\\n喝水"},
      {1, nullptr, u"Alpha", {}},
  };
  for (const auto& c : cases) {
    const std::u16string typed = c.typed ? c.typed : ToU16(music_);
    SCOPED_TRACE(Utf16ToUtf8(typed));
    OpenWith({MakeJob(u"Alpha", kMediaMusic, ToU16(music_), future), MakeJob(u"Beta", kMediaNote, u"n", future)});
    host_.messages.clear();
    // Cleared after opening, so the count below holds just what choosing the kind and saving asked
    // for.
    exists_asked_.clear();
    rules_.SelectRow(0);
    rules_.cmdEdit_Click();
    rules_.cboMediaTypeIndex = c.media;
    rules_.cboMediaType_Click();
    rules_.txtSrc.text = typed;
    rules_.txtDesc.text = c.name;
    rules_.cmdSaveJob_Click();
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_EQ(Jobs[0].Source, c.typed ? c.stored : ToU16(music_));
    EXPECT_EQ(Jobs[0].MediaType, c.media);
    EXPECT_EQ(Jobs[0].Name, c.name);
    EXPECT_EQ(rules_.lstJobs[0].text, c.name);
    EXPECT_EQ(exists_asked_.size(), c.media == 1 ? 1u : 0u);  // only music files are looked for
    EXPECT_EQ(rules_.FirstSelectedRow(), 0);
    ASSERT_FALSE(host_.redrawn.empty());
    EXPECT_EQ(host_.redrawn.back(), 0);
    ExpectListMode(rules_, true);
  }
}

// Sets the fields directly and does not call the list handlers, so the save has to read every
// field itself. The start is put together from the date of one field and the time of the other: 10
// December, 07:30:15. Stepping by days, 18 December 07:30:15 is already past at 14:23, which makes
// it the 19th.
TEST_F(FrmSetRulesTest, AppliedJobTakesEveryField) {
  OpenWith({});
  rules_.cmdNew_Click();
  rules_.txtDesc.text = u"  Morning  ";
  rules_.cboMediaTypeIndex = kMediaRadio;
  rules_.txtSrc.text = u"http://radio.example/";
  rules_.chkEnabledValue = false;
  rules_.cboTimeTypeIndex = kTimeDays;
  rules_.txtValue.text = u"1";
  rules_.dtpDateValue = At(2026, 12, 10, 17, 45, 0);  // its time of day does not count
  rules_.dtpTimeValue = At(2000, 1, 1, 7, 30, 15);    // its date does not count
  rules_.cmdSaveJob_Click();
  ASSERT_EQ(Jobs.size(), 1u);
  const ScheduleJob& job = Jobs[0];
  EXPECT_EQ(job.Name, u"Morning");
  EXPECT_EQ(job.MediaType, kMediaRadio);
  EXPECT_FALSE(job.Enabled);
  EXPECT_EQ(job.TimeType, kTimeDays);
  EXPECT_EQ(job.Interval, 1);
  EXPECT_EQ(job.NextRun, At(2026, 12, 19, 7, 30, 15));  // the first daily slot not before now
  EXPECT_EQ(job.Index, 0);
  EXPECT_EQ(job.LastRun, 0.0);
  ASSERT_EQ(rules_.lstJobs.size(), 1u);
  EXPECT_EQ(rules_.lstJobs[0].position, 0);
  EXPECT_EQ(rules_.FirstSelectedRow(), -1);  // after a new job the selection stays as it was
}

// A removal takes the row out of the list but leaves the entry in Jobs, marked Deleted and
// blanked. The other jobs thus keep their table positions, and a row reaches its job by the stored
// position, not by its own number. With A gone, rows 0 and 1 lead to positions 1 and 2.
TEST_F(FrmSetRulesTest, RowsKeepReachingTheirJobsAfterARemoval) {
  const DateTime future = At(2026, 12, 19, 9, 0);
  OpenWith({MakeJob(u"A", kMediaNote, u"a", future), MakeJob(u"B", kMediaNote, u"b", future),
            MakeJob(u"C", kMediaNote, u"c", future)});
  rules_.SelectOnly(0);
  host_.answer_yes = false;
  rules_.cmdDel_Click();
  ASSERT_EQ(host_.questions.size(), 1u);
  EXPECT_EQ(host_.questions[0], u"您確定要移除【A】嗎？");
  EXPECT_EQ(rules_.lstJobs.size(), 3u);  // No keeps it
  ExpectListMode(rules_, true);
  EXPECT_FALSE(rules_.Changed);

  // The row is still selected after the refusal, so the same click can be repeated with the other
  // answer.
  host_.answer_yes = true;
  rules_.cmdDel_Click();
  ASSERT_EQ(rules_.lstJobs.size(), 2u);
  EXPECT_TRUE(Jobs[0].Deleted);
  EXPECT_EQ(Jobs[0].Name, u"");
  EXPECT_EQ(Jobs[0].Interval, 10);
  EXPECT_EQ(Jobs[0].NextRun, 0.0);
  EXPECT_TRUE(rules_.Changed);
  EXPECT_EQ(rules_.FirstSelectedRow(), 0);  // the row now at the removed row's place

  // Row 1 now shows job C, at table position 2.
  ASSERT_NE(rules_.JobOfRow(1), nullptr);
  EXPECT_EQ(rules_.JobOfRow(1)->Name, u"C");
  rules_.lstJobs_DblClick(1);
  EXPECT_EQ(rules_.CurrentJob.Index, 2);
  EXPECT_EQ(rules_.txtDesc.text, u"C");
  rules_.txtDesc.text = u"C2";
  // The save has to go to position 2, where the job sits. Using the row number 1 would overwrite
  // B, which the last check of this group would show.
  rules_.cmdSaveJob_Click();
  EXPECT_EQ(Jobs[2].Name, u"C2");
  EXPECT_EQ(rules_.lstJobs[1].text, u"C2");
  EXPECT_EQ(Jobs[1].Name, u"B");

  // A removed job's old name is free again; a new job goes to the end of the table.
  rules_.cmdNew_Click();
  rules_.txtDesc.text = u"a";
  rules_.cboMediaTypeIndex = kMediaNote;
  rules_.txtSrc.text = u"new";
  rules_.cmdSaveJob_Click();
  EXPECT_TRUE(host_.messages.empty());
  ASSERT_EQ(Jobs.size(), 4u);
  EXPECT_EQ(Jobs[3].Name, u"a");
  EXPECT_EQ(rules_.lstJobs.back().position, 3);
}

// Removing row 1 of two leaves no row at that place, so the selection falls back to the new last
// row, 0. After the only row is gone nothing is selected, and the click that follows asks nothing:
// two removals, two questions.
TEST_F(FrmSetRulesTest, RemovingTheLastAndTheOnlyRow) {
  const DateTime future = At(2026, 12, 19, 9, 0);
  OpenWith({MakeJob(u"A", kMediaNote, u"a", future), MakeJob(u"B", kMediaNote, u"b", future)});
  rules_.SelectOnly(1);
  rules_.cmdDel_Click();
  ASSERT_EQ(rules_.lstJobs.size(), 1u);
  EXPECT_EQ(rules_.FirstSelectedRow(), 0);  // the new last row
  rules_.cmdDel_Click();
  EXPECT_TRUE(rules_.lstJobs.empty());
  EXPECT_FALSE(rules_.cmdEdit.enabled);
  EXPECT_FALSE(rules_.cmdDel.enabled);
  rules_.cmdDel_Click();  // nothing selected: nothing asked
  EXPECT_EQ(host_.questions.size(), 2u);
  ExpectListMode(rules_, false);
}

// The two ways out of the editor differ in what the file holds afterwards. Saving writes the table
// without the removed job, so only B is loaded; cancelling leaves both jobs. The host says yes by
// default, which also answers the question that cancelling asks here.
TEST_F(FrmSetRulesTest, ClosingWithSaveWritesAndWithCancelRestores) {
  const DateTime future = At(2026, 12, 19, 9, 0);
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "save" : "cancel");
    OpenWith({MakeJob(u"A", kMediaNote, u"a", future), MakeJob(u"B", kMediaNote, u"b", future)});
    rules_.SelectOnly(0);
    rules_.cmdDel_Click();
    ASSERT_TRUE(rules_.Changed);
    // The same host serves both rounds, so its counts are compared with their value before the
    // click. CloseEditor and SetDone are called once each on either way out, which lets one
    // starting number serve for both.
    const int closed = host_.closed;
    if (save) rules_.cmdSave_Click();
    else rules_.cmdCancel_Click();
    EXPECT_EQ(host_.closed, closed + 1);
    EXPECT_EQ(host_.done, closed + 1);
    // Emptied first, so the jobs compared below are those in the file and not what the editor left
    // in memory.
    Jobs.clear();
    LoadJobs([&] { return now_; });
    ASSERT_EQ(Jobs.size(), save ? 1u : 2u);
    EXPECT_EQ(Jobs[0].Name, save ? u"B" : u"A");
  }
}

// "關閉" after a job was applied or removed asks before it throws the change away; after
// opening a job and cancelling it, or with nothing done, it closes at once.
TEST_F(FrmSetRulesTest, ClosingWithoutSavingAsksWhenSomethingWasApplied) {
  // Changed alone cannot decide whether to ask, because opening a job sets it and cancelling that
  // job does not clear it. The third case would then ask as well, though the table is as it was
  // loaded.
  const DateTime future = At(2026, 12, 19, 9, 0);
  struct Case {
    const char* what;
    std::function<void(FrmSetRules&)> work;
    bool asks;
  } cases[] = {
      {"a job applied", [](FrmSetRules& r) { r.BeginEdit(0); r.txtDesc.text = u"A2"; r.cmdSaveJob_Click(); }, true},
      {"a job removed", [](FrmSetRules& r) { r.SelectOnly(0); r.cmdDel_Click(); }, true},
      {"a job opened and cancelled", [](FrmSetRules& r) { r.BeginEdit(0); r.cmdCancelJob_Click(); }, false},
  };
  for (const auto& c : cases) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (yes ? ", yes" : ", no"));
      OpenWith({MakeJob(u"A", kMediaNote, u"a", future), MakeJob(u"B", kMediaNote, u"b", future)});
      // The removal has to go through whatever this round answers later. Its question is dropped
      // again below, so just the one from closing is counted.
      host_.answer_yes = true;  // the removal's own question
      c.work(rules_);
      host_.questions.clear();
      host_.answer_yes = yes;
      const int closed = host_.closed;
      rules_.cmdCancel_Click();
      if (c.asks) {
        ASSERT_EQ(host_.questions.size(), 1u);
        EXPECT_EQ(host_.questions[0], u"尚未儲存的變更將會遺失，確定要關閉嗎？");
      } else {
        EXPECT_TRUE(host_.questions.empty());
      }
      const bool closes = !c.asks || yes;
      EXPECT_EQ(host_.closed, closed + (closes ? 1 : 0));
      if (!closes) {
        // Left as it was, the change still in the table.
        EXPECT_TRUE(rules_.cmdCancel.visible);
        EXPECT_TRUE(rules_.Changed);
      }
    }
  }
}

// A failed save must lose nothing: the message is shown, neither CloseEditor nor SetDone is
// called, and Jobs keeps the new job. The test fails the save in two ways, by a folder that does
// not exist and by a write that reports a full disk, and then lets the same click succeed.
TEST_F(FrmSetRulesTest, SaveThatCannotWriteKeepsTheEditorOpenAndTheChanges) {
  OpenWith({MakeJob(u"A", kMediaNote, u"a", At(2026, 12, 19, 9, 0))});
  rules_.cmdNew_Click();
  rules_.txtDesc.text = u"B";
  rules_.cboMediaTypeIndex = kMediaNote;
  rules_.txtSrc.text = u"b";
  rules_.cmdSaveJob_Click();
  ASSERT_EQ(Jobs.size(), 2u);
  const std::string path = JobListPath;
  JobListPath = (dir_ / "no-such-folder" / "JobList.dbs").string();
  rules_.cmdSave_Click();
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(host_.messages[0].find(u"無法寫入排程檔案"), std::u16string::npos);
  EXPECT_EQ(host_.closed, 0);
  EXPECT_EQ(host_.done, 0);
  ASSERT_EQ(Jobs.size(), 2u);  // nothing reloaded over the change
  ExpectListMode(rules_, false);
  // The message says why: here a full disk.
  JobListPath = path;
  // Replaces the write itself and fails as the system call does, with -1 and the reason in errno;
  // the reason then has to reach the message.
  SetSaveWriteFunctionForTests([](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  rules_.cmdSave_Click();
  // The replacement is global, so it is taken back before the last save here and before other
  // tests write.
  SetSaveWriteFunctionForTests(nullptr);
  ResetSaveProblemNotices();
  ASSERT_EQ(host_.messages.size(), 2u);
  EXPECT_NE(host_.messages[1].find(u"磁碟空間不足"), std::u16string::npos);
  EXPECT_EQ(host_.closed, 0);
  ASSERT_EQ(Jobs.size(), 2u);
  // Once the file can be written again, the same button saves and closes.
  rules_.cmdSave_Click();
  EXPECT_EQ(host_.closed, 1);
  Jobs.clear();
  LoadJobs([&] { return now_; });
  ASSERT_EQ(Jobs.size(), 2u);
  EXPECT_EQ(Jobs[1].Name, u"B");
}

// The kind is read when the button is clicked, since the list's own handler is not called here.
// The numbers 0 to 3 lead to the station, audio file, program file and note choosers, and the
// chosen text replaces the source field.
TEST_F(FrmSetRulesTest, SourceChoosersFollowTheKind) {
  OpenWith({});
  rules_.cmdNew_Click();
  const char* expected[] = {"station", "audio", "program", "note"};
  for (int kind = 0; kind < 4; ++kind) {
    rules_.cboMediaTypeIndex = kind;
    host_.chosen = u"chosen " + ToU16(expected[kind]);
    rules_.cmdFiles_Click();
    EXPECT_EQ(host_.chooser.back(), expected[kind]);
    EXPECT_EQ(rules_.txtSrc.text, u"chosen " + ToU16(expected[kind]));
  }
  host_.chosen.reset();  // a cancelled chooser leaves the text alone
  rules_.cmdFiles_Click();
  EXPECT_EQ(rules_.txtSrc.text, u"chosen note");
}

}  // namespace
}  // namespace tw
