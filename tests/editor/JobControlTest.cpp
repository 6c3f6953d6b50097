// The job table's operations as the command line and D-Bus reach them: the editor's checks and
// messages, names matched whatever their case, changes saved (or undone when the save fails) and
// refused while the editor is open.
#include "editor/JobControl.h"

#include <gtest/gtest.h>

#include "core/Text.h"

namespace tw {
namespace {

// Runs JobControl against the global Jobs table, with the program around it replaced by hooks that
// read flags and leave counts, copies and indexes in the fixture. A test sets the flags, calls Do
// or a direct method such as Add or Remove, then compares the reply's status and text with the
// table and those traces. Expected texts depend on the fixed clock and on the three starting jobs,
// so changing either changes many expectations.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0) { return *DateFromFields({y, mo, d, h, mi, 0, 0}); }

// Index and Number are not set here: a job put into the table needs them from its caller, as SetUp
// and the hand-written entry further down do.
ScheduleJob MakeJob(std::u16string name, int32_t media, bool enabled, DateTime next, int32_t time_type = kTimeDays,
                    int32_t interval = 1) {
  ScheduleJob job;
  job.Name = std::move(name);
  job.MediaType = media;
  job.Enabled = enabled;
  job.NextRun = next;
  job.TimeType = time_type;
  job.Interval = interval;
  job.Source = u"http://127.0.0.1/s";
  return job;
}

Command Act(CommandAction action, std::u16string name = {}) {
  Command command;
  command.action = action;
  command.name = std::move(name);
  return command;
}

// Jobs is global, so SetUp refills it for each test and TearDown empties it, keeping one test's
// changes out of the next.
class JobControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Jobs = {MakeJob(u"早安電台", kMediaRadio, true, At(2026, 12, 21, 7), kTimeWeekdays, kWeekdaysMonToFri),
            MakeJob(u"Backup", kMediaApplication, false, At(2026, 12, 20, 3), kTimeHours, 12),
            MakeJob(u"午茶", kMediaNote, true, At(2026, 12, 20, 15))};
    // Index counts from 0 and Number from 1, so 午茶 in the last slot gets Index 2 and Number 3.
    for (size_t i = 0; i < Jobs.size(); ++i) {
      Jobs[i].Index = static_cast<int32_t>(i);
      Jobs[i].Number = Jobs[i].Index + 1;
    }
  }
  void TearDown() override { Jobs.clear(); }

  // The hooks capture the fixture, not its values: a test can flip editor_open_ or save_fails_
  // after making the control and the next call sees it. The control must not outlive the fixture.
  JobControl Control() {
    JobControl::Hooks hooks;
    hooks.clock = [this] { return now_; };
    hooks.file_exists = [](const std::u16string& path) { return path == u"/music/a.wav"; };
    hooks.editor_open = [this] { return editor_open_; };
    // The attempt is counted and the table copied before the result is chosen, so a failing save
    // leaves these traces too.
    hooks.save = [this] {
      ++saves_;
      saved_ = Jobs;
      return save_fails_ ? SaveResult::Failed(SaveError::DiskFull, 28) : SaveResult{};
    };
    hooks.changed = [this] { ++changes_; };
    hooks.run = [this](size_t index) { ran_.push_back(index); };
    return JobControl(hooks);
  }

  // The default time is Monday 07:00, two days after now_, so a request is refused for a past time
  // only when a case passes an earlier one.
  static AddRequest Request(std::u16string name, EveryRule every, int32_t media, std::u16string source,
                            DateTime at = At(2026, 12, 21, 7)) {
    AddRequest r;
    r.name = std::move(name);
    r.at = at;
    r.every = every;
    r.media_type = media;
    r.source = std::move(source);
    return r;
  }

  // Saturday 10:00, before the next run of all three starting jobs.
  DateTime now_ = At(2026, 12, 19, 10);
  bool editor_open_ = false;
  bool save_fails_ = false;
  int saves_ = 0, changes_ = 0;
  std::vector<ScheduleJob> saved_;
  std::vector<size_t> ran_;
};

TEST_F(JobControlTest, ListAndNextShowTheFiveFields) {
  JobControl control = Control();
  // Rows come in table order, not by time: 早安電台 on the 21st stands before Backup on the 20th.
  const CommandReply list = control.Do(Act(CommandAction::List));
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(Utf16ToUtf8(list.out),
            "早安電台\t網路電台\t2026-12-21T07:00:00\t週一至週五執行\t啟用\n"
            "Backup\t應用程式\t2026-12-20T03:00:00\t每 12 小時執行一次\t停用\n"
            "午茶\t記事提醒\t2026-12-20T15:00:00\t每 1 天執行一次\t啟用\n");
  // The disabled job at 03:00 is passed over.
  EXPECT_EQ(Utf16ToUtf8(control.Do(Act(CommandAction::Next)).out),
            "午茶\t記事提醒\t2026-12-20T15:00:00\t每 1 天執行一次\t啟用\n");
  for (ScheduleJob& job : Jobs) job.Enabled = false;
  const CommandReply none = control.Do(Act(CommandAction::Next));
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(Utf16ToUtf8(none.err), "沒有已啟用的排程。\n");
  EXPECT_EQ(saves_, 0);  // a look writes nothing
}

// The message is kept without its line break, which the comparison adds; `what` names the failing
// case in the test output.
struct Refusal {
  const char* what;
  AddRequest request;
  std::string message;
};

TEST_F(JobControlTest, AddIsRefusedWithTheEditorsMessages) {
  // Each request has one fault and is otherwise acceptable, so the message shows which check
  // answered. The past one-time job, for example, is set to 09:00, an hour before now_.
  const std::vector<Refusal> cases = {
      {"count 0", Request(u"n", {kTimeMinutes, 0, 0}, kMediaNote, u"x"),
       "時間數值錯誤或不可為 0，請再次輸入一個您所要執行的時間。"},
      {"over the cap", Request(u"n", {kTimeHours, 25, 0}, kMediaNote, u"x"),
       "時間數值超過 24 小時，請再次輸入一個您所要執行的時間。"},
      {"once passed", Request(u"n", {kTimeOnce, std::nullopt, 0}, kMediaNote, u"x", At(2026, 12, 19, 9)),
       "只執行一次的時間已經過了，請選擇未來的時間。"},
      {"no name", Request(u"   ", {kTimeDays, 1, 0}, kMediaNote, u"x"), "請輸入專案名稱。"},
      {"same name in other case", Request(u"backup", {kTimeDays, 1, 0}, kMediaNote, u"x"),
       "排程專案名稱重複，請另外指定一個新的排程專案名稱"},
      {"not a stream", Request(u"n", {kTimeDays, 1, 0}, kMediaRadio, u"ftp://x"),
       "無效的網址，程式僅支援開頭為 http 與 mms 串流，請點選確定重新指定"},
      {"no file", Request(u"n", {kTimeDays, 1, 0}, kMediaMusic, u"/music/none.wav"), "檔案不存在，請點選確定重新指定"},
      {"no note", Request(u"n", {kTimeDays, 1, 0}, kMediaNote, u" "), "您尚未輸入要提醒的文字，請點選確定重新指定"},
  };
  JobControl control = Control();
  for (const Refusal& c : cases) {
    const CommandReply reply = control.Add(c.request);
    EXPECT_EQ(reply.status, 1) << c.what;
    EXPECT_EQ(Utf16ToUtf8(reply.err), c.message + "\n") << c.what;
  }
  // No refusal may touch the table, which is also why all the cases can share one control.
  EXPECT_EQ(Jobs.size(), 3u);
  EXPECT_EQ(saves_, 0);
}

TEST_F(JobControlTest, AddedJobsTakeTheirSlotAndAreSaved) {
  JobControl control = Control();
  // Saturday 19th 10:00: the weekdays job from a past Friday morning comes next on Monday.
  AddRequest weekdays = Request(u" 晨\t曲 ", {kTimeWeekdays, std::nullopt, kWeekdaysMonToFri}, kMediaMusic,
                                u"/music/a.wav", At(2026, 12, 18, 7));
  const CommandReply reply = control.Add(weekdays);
  ASSERT_EQ(reply.status, 0) << Utf16ToUtf8(reply.err);
  // The name is trimmed and its inner TAB becomes a space, since a TAB separates the fields of a
  // listed row.
  EXPECT_EQ(Utf16ToUtf8(reply.out), "已新增排程「晨 曲」，下次執行 2026-12-21T07:00:00。\n");
  ASSERT_EQ(Jobs.size(), 4u);
  // This reference points into the vector; the second Add below may move its storage, so `job`
  // must not be used after that.
  const ScheduleJob& job = Jobs[3];
  EXPECT_EQ(job.Name, u"晨 曲");
  EXPECT_EQ(job.TimeType, kTimeWeekdays);
  EXPECT_EQ(job.Interval, kWeekdaysMonToFri);
  EXPECT_EQ(job.MediaType, kMediaMusic);
  EXPECT_TRUE(job.Enabled);
  EXPECT_EQ(job.Index, 3);
  EXPECT_EQ(job.Number, 4);
  EXPECT_DOUBLE_EQ(job.LastRun, 0);
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(changes_, 1);

  AddRequest once = Request(u"一次", {kTimeOnce, std::nullopt, 0}, kMediaNote, u"x", At(2026, 12, 24, 20));
  once.enabled = false;
  ASSERT_EQ(control.Add(once).status, 0);
  EXPECT_EQ(Jobs[4].TimeType, kTimeOnce);
  // A one-time request carries no count, yet the stored job gets Interval 1.
  EXPECT_EQ(Jobs[4].Interval, 1);
  EXPECT_FALSE(Jobs[4].Enabled);
  EXPECT_DOUBLE_EQ(Jobs[4].NextRun, At(2026, 12, 24, 20));
}

TEST_F(JobControlTest, NamesMatchWhateverTheirCaseAndSeveralAreRefused) {
  JobControl control = Control();
  ASSERT_EQ(control.SetEnabled(u"BACKUP", true).status, 0);
  EXPECT_TRUE(Jobs[1].Enabled);
  EXPECT_EQ(saves_, 1);

  // One letter short of Backup: a prefix is not a match.
  const CommandReply missing = control.Remove(u"Backu");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(Utf16ToUtf8(missing.err), "找不到排程「Backu」。\n");

  // A table written by hand may hold names that differ only in case: the exact one is taken,
  // and without one all of them are listed.
  Jobs.push_back(MakeJob(u"BackUp", kMediaApplication, true, At(2026, 12, 22, 3), kTimeHours, 12));
  // This job bypasses Add, so its Index is set by hand to match its position.
  Jobs.back().Index = 3;
  ASSERT_EQ(control.Run(u"BackUp").status, 0);
  EXPECT_EQ(ran_, std::vector<size_t>{3});
  const CommandReply several = control.Remove(u"backup");
  EXPECT_EQ(several.status, 1);
  // Neither stored name is spelled exactly "backup", so both are listed. The first row now reads
  // 啟用 because the job was enabled at the start of this test.
  EXPECT_EQ(Utf16ToUtf8(several.err),
            "有 2 個排程符合「backup」，請改用能區分它們的名稱：\n"
            "Backup\t應用程式\t2026-12-20T03:00:00\t每 12 小時執行一次\t啟用\n"
            "BackUp\t應用程式\t2026-12-22T03:00:00\t每 12 小時執行一次\t啟用\n");
  EXPECT_EQ(Jobs.size(), 4u);

  ASSERT_EQ(control.Remove(u"早安電台").status, 0);
  ASSERT_EQ(Jobs.size(), 3u);
  EXPECT_EQ(Jobs[0].Name, u"Backup");
  EXPECT_EQ(Jobs[2].Index, 2);  // numbered again
  // The saved copy already lacks the removed job, so the save came after the change.
  EXPECT_EQ(saved_.size(), 3u);
}

TEST_F(JobControlTest, ChangesAreRefusedWhileTheEditorIsOpenAndUndoneWhenTheSaveFails) {
  JobControl control = Control();
  editor_open_ = true;
  const std::vector<Command> changes = {
      Act(CommandAction::Remove, u"午茶"), Act(CommandAction::Disable, u"午茶"),
      Act(CommandAction::Run, u"午茶")};
  for (const Command& command : changes) {
    const CommandReply reply = control.Do(command);
    EXPECT_EQ(reply.status, 1);
    EXPECT_EQ(Utf16ToUtf8(reply.err), "排程編輯視窗開啟中\n");
  }
  EXPECT_EQ(control.Add(Request(u"n", {kTimeDays, 1, 0}, kMediaNote, u"x")).status, 1);
  EXPECT_EQ(control.Do(Act(CommandAction::List)).status, 0);  // a look is not a change
  EXPECT_EQ(saves_, 0);
  EXPECT_TRUE(ran_.empty());

  editor_open_ = false;
  save_fails_ = true;
  // A copy of the table to hold the undone changes against.
  const std::vector<ScheduleJob> before = Jobs;
  const CommandReply removed = control.Remove(u"午茶");
  EXPECT_EQ(removed.status, 1);
  // rfind with position 0 tests only the start of the text; what follows the bracket is left open.
  EXPECT_EQ(Utf16ToUtf8(removed.err).rfind("無法寫入排程檔案 JobList.dbs（", 0), 0u) << Utf16ToUtf8(removed.err);
  ASSERT_EQ(Jobs.size(), before.size());
  EXPECT_EQ(Jobs[2].Name, u"午茶");
  EXPECT_FALSE(Jobs[2].Deleted);
  EXPECT_EQ(control.Add(Request(u"n", {kTimeDays, 1, 0}, kMediaNote, u"x")).status, 1);
  EXPECT_EQ(Jobs.size(), before.size());
  // The changed hook stays silent when the save fails, though the table was altered for a moment.
  EXPECT_EQ(changes_, 0);
}

TEST_F(JobControlTest, WithoutTheRunningProgramRunStopAndSnoozeAreRefused) {
  // All hooks are empty here. 午茶 is still in the table, and the text is checked as well as the
  // status, so a reply about an unknown name would not pass.
  JobControl control{JobControl::Hooks{}};
  for (const CommandAction action : {CommandAction::Run, CommandAction::Stop, CommandAction::Snooze}) {
    const CommandReply reply = control.Do(Act(action, u"午茶"));
    EXPECT_EQ(reply.status, 1);
    EXPECT_NE(Utf16ToUtf8(reply.err).find("Tidewarden 沒有在執行"), std::string::npos);
  }
}

}  // namespace
}  // namespace tw
