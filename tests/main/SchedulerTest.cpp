#include "main/Scheduler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "FakeJobTimer.h"
#include "core/FileWrite.h"
#include "core/Text.h"
#include "main/PlainJobList.h"
#include "main/Snooze.h"
#include "platform/RunCommand.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

DateTime At(int h, int mi, int s = 0) {
  return DateFromFields({2026, 12, 18, h, mi, s, 0}).value();
}

std::string Text(const std::u16string& s) { return Utf16ToUtf8(s); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class FakeClock : public JobClock {
 public:
  DateTime Now() override { return now; }
  int64_t ElapsedMs() override { return elapsed_ms; }
  DateTime now = At(10, 0);
  int64_t elapsed_ms = 0;  // the clock nobody sets
};

// The plain list, with every call written to the shared log.
class FakeList : public PlainJobList {
 public:
  explicit FakeList(Log& log) : log_(log) {}
  void SetSelectList(bool selected) override {
    log_.push_back(selected ? "select all" : "select none");
    PlainJobList::SetSelectList(selected);
  }
  void SelectOnly(int row) override {
    log_.push_back("select " + std::to_string(row));
    PlainJobList::SelectOnly(row);
  }
  void RedrawItem(int row) override { log_.push_back("redraw " + std::to_string(row)); }
  void SetEnabled(bool enabled) override {
    log_.push_back(enabled ? "list on" : "list off");
    PlainJobList::SetEnabled(enabled);
  }

 private:
  Log& log_;
};

class FakePlayer : public JobPlayer {
 public:
  explicit FakePlayer(Log& log) : log_(log) {}
  bool StopPlayback() override {
    log_.push_back("stop");
    return stop_ok;
  }
  bool StartStream(const std::u16string& url) override {
    log_.push_back("stream " + Text(url));
    if (on_start) on_start();
    return start_ok;
  }
  bool StartFile(const std::u16string& path) override {
    log_.push_back("file " + Text(path));
    if (on_start) on_start();
    return start_ok;
  }
  void NextStartScheduled(bool scheduled) override { scheduled_starts.push_back(scheduled); }
  bool stop_ok = true, start_ok = true;
  std::function<void()> on_start;
  std::vector<bool> scheduled_starts;  // what each start was told: the scheduler's or not

 private:
  Log& log_;
};

class FakeNotes : public NotePopups {
 public:
  explicit FakeNotes(Log& log) : log_(log) {}
  bool ShowNote(const std::u16string&, const std::u16string& text,
                const std::u16string& now_text) override {
    log_.push_back("note " + Text(text) + " @ " + Text(now_text));
    return ok;
  }
  bool ok = true;

 private:
  Log& log_;
};

using FakeTimer = test::FakeJobTimer;

ScheduleJob Job(const char* name, int media, DateTime next, bool enabled = true,
                int interval = 5, int time_type = kTimeMinutes) {
  ScheduleJob job;
  job.Name = Utf8ToUtf16(name);
  job.Source = Utf8ToUtf16(std::string("src-") + name);
  job.MediaType = media;
  job.NextRun = next;
  job.Enabled = enabled;
  job.Interval = interval;
  job.TimeType = time_type;
  return job;
}

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tw-sched-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    JobListPath = (dir_ / "JobList.dbs").string();
    Jobs.clear();
    KeptJobLines.clear();
    PlayingStream = false;
    scheduler_.ProcessEvents = [this] { log_.push_back("events"); };
    scheduler_.StartCommand = [this](const std::u16string& line) {
      log_.push_back("command " + Text(line));
      return command_ok_;
    };
    scheduler_.PathExists = [this](const std::u16string& path) {
      return existing_.count(Text(path)) > 0;
    };
  }
  void TearDown() override {
    JobListPath.clear();
    Jobs.clear();
    fs::remove_all(dir_);
  }

  void SetJobs(std::vector<ScheduleJob> jobs) {
    Jobs = std::move(jobs);
    list_.Fill(static_cast<int>(Jobs.size()));
    if (!Jobs.empty()) list_.SelectOnly(0);
    log_.clear();
  }
  bool FileWritten() const { return fs::exists(JobListPath); }
  // The jobs as the file holds them now.
  std::vector<ScheduleJob> FileJobs() {
    const auto saved = Jobs;
    const auto kept = KeptJobLines;
    LoadJobs([] { return At(0, 0); });
    auto loaded = Jobs;
    Jobs = saved;
    KeptJobLines = kept;
    return loaded;
  }

  fs::path dir_;
  Log log_;
  FakeClock clock_;
  FakeList list_{log_};
  FakePlayer player_{log_};
  FakeNotes notes_{log_};
  FakeTimer timer_;
  Scheduler scheduler_{clock_, list_, player_, notes_, timer_};
  bool command_ok_ = true;
  std::set<std::string> existing_;
};

TEST_F(SchedulerTest, DueEnabledJobRunsOnceAndTheTableIsWritten) {
  SetJobs({Job("later", kMediaRadio, At(11, 0)), Job("due", kMediaRadio, At(10, 0))});
  scheduler_.EnableJobTimer(true);
  clock_.now = At(10, 0, 1);
  scheduler_.Pass();
  EXPECT_EQ(log_, (Log{"list off", "select none", "select 1", "stop", "stream src-due",
                       "redraw 1", "list on", "events"}));
  EXPECT_EQ(Jobs[1].LastRun, At(10, 0, 1));
  EXPECT_EQ(Jobs[1].NextRun, At(10, 5));
  EXPECT_EQ(Jobs[0].NextRun, At(11, 0));
  EXPECT_TRUE(PlayingStream);
  EXPECT_FALSE(scheduler_.JobsBusy());
  EXPECT_TRUE(list_.IsEnabled());
  EXPECT_EQ(list_.NextSelected(-1), 1);
  ASSERT_TRUE(FileWritten());
  const auto saved = FileJobs();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1].LastRun, At(10, 0, 1));
  EXPECT_EQ(saved[1].NextRun, At(10, 5));
  EXPECT_TRUE(timer_.active);

  // The next pass, two seconds on, runs nothing.
  log_.clear();
  clock_.now = At(10, 0, 3);
  scheduler_.Pass();
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(SchedulerTest, DueDisabledJobOnlyMovesOn) {
  SetJobs({Job("off", kMediaRadio, At(10, 0), false)});
  scheduler_.EnableJobTimer(true);
  clock_.now = At(10, 0);
  scheduler_.Pass();
  EXPECT_EQ(log_, (Log{"redraw 0"}));
  EXPECT_EQ(Jobs[0].NextRun, At(10, 5));
  EXPECT_EQ(Jobs[0].LastRun, 0.0);
  EXPECT_FALSE(FileWritten());
}

TEST_F(SchedulerTest, AOnceJobRunsOnceAndIsSwitchedOffKeepingItsTime) {
  SetJobs({Job("once", kMediaApplication, At(10, 0), true, 1, kTimeOnce)});
  scheduler_.EnableJobTimer(true);
  clock_.now = At(10, 0, 1);
  scheduler_.Pass();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-once"), 1);
  EXPECT_FALSE(Jobs[0].Enabled);
  EXPECT_EQ(Jobs[0].NextRun, At(10, 0));
  EXPECT_EQ(Jobs[0].LastRun, At(10, 0, 1));
  const auto saved = FileJobs();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_FALSE(saved[0].Enabled);
  EXPECT_EQ(saved[0].NextRun, At(10, 0));
  EXPECT_EQ(saved[0].LastRun, At(10, 0, 1));

  // Later passes do not run it again.
  clock_.now = At(10, 0, 3);
  scheduler_.Pass();
  clock_.now = At(10, 5);
  scheduler_.Pass();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-once"), 1);
}

TEST_F(SchedulerTest, ASwitchedOffOnceJobThatIsDueIsLeftAlone) {
  SetJobs({Job("over", kMediaRadio, At(9, 0), false, 1, kTimeOnce),
           Job("later", kMediaRadio, At(11, 0), true)});
  ASSERT_TRUE(SaveJobs());
  const std::string before = ReadFileBytes(JobListPath);
  scheduler_.EnableJobTimer(true);
  clock_.now = At(10, 0);
  scheduler_.Pass();
  // Not run, not moved, not redrawn, and no reason for the short period.
  EXPECT_TRUE(log_.empty()) << log_.front();
  EXPECT_EQ(Jobs[0].NextRun, At(9, 0));
  EXPECT_EQ(Jobs[0].LastRun, 0.0);
  EXPECT_EQ(timer_.period, Scheduler::kFarPeriodMs);
  EXPECT_EQ(ReadFileBytes(JobListPath), before);
}

TEST_F(SchedulerTest, TwoDueJobsRunInRowOrder) {
  existing_.insert("src-second");
  SetJobs({Job("first", kMediaRadio, At(9, 58)), Job("not yet", kMediaRadio, At(10, 30)),
           Job("second", kMediaMusic, At(10, 0))});
  scheduler_.EnableJobTimer(true);
  clock_.now = At(10, 0, 0);
  scheduler_.Pass();
  EXPECT_EQ(log_, (Log{"list off", "select none", "select 0", "stop", "stream src-first",
                       "redraw 0", "list off", "select none", "select 2", "stop",
                       "file src-second", "redraw 2", "list on", "events"}));
  EXPECT_FALSE(PlayingStream);  // the second one, a file, was the last to start
  EXPECT_EQ(Jobs[0].NextRun, At(10, 3));
  EXPECT_EQ(Jobs[2].NextRun, At(10, 5));
}

TEST_F(SchedulerTest, NextPeriodComesFromTheNearestJob) {
  struct Case {
    const char* what;
    std::vector<ScheduleJob> jobs;
    DateTime now;
    int period;
  };
  const Case cases[] = {
      {"empty table", {}, At(9, 59, 59), 30000},
      {"two boundaries away (10:00 and 10:01)", {Job("a", 0, At(10, 1, 30))}, At(9, 59, 59),
       30000},
      {"one boundary away", {Job("a", 0, At(10, 0, 59))}, At(9, 59, 1), 2000},
      {"same minute", {Job("a", 0, At(10, 0, 50))}, At(10, 0, 1), 2000},
      {"the nearest of several", {Job("a", 0, At(12, 0)), Job("b", 0, At(10, 1)),
                                  Job("c", 0, At(11, 0))}, At(10, 0, 30), 2000},
      {"a disabled job counts", {Job("a", 0, At(12, 0)), Job("b", 0, At(10, 1), false)},
       At(10, 0, 30), 2000},
      {"a disabled due job, moved on a minute",
       {Job("a", 0, At(12, 0)), Job("b", 0, At(10, 0), false, 1)}, At(10, 0, 30), 2000},
      {"a job that ran, next in five minutes", {Job("a", 0, At(10, 0))}, At(10, 0), 30000},
      {"a job whose next run cannot be counted",
       {Job("a", 0, At(12, 0)), Job("b", 0, std::nan(""))}, At(10, 0), 30000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetJobs(c.jobs);
    scheduler_.EnableJobTimer(true);
    EXPECT_EQ(timer_.period, 1000);
    EXPECT_TRUE(timer_.active);
    clock_.now = c.now;
    scheduler_.Pass();
    EXPECT_EQ(timer_.period, c.period);
    EXPECT_TRUE(timer_.active);
  }
}

// The player hears which starts are the scheduler's (an alarm: fade-in and volume floor) and
// which the user's own: a pass, a due snooze's pass, and a run from the list.
TEST_F(SchedulerTest, ThePlayerIsToldWhichStartsAreTheSchedulers) {
  SetJobs({Job("radio", kMediaRadio, At(10, 0)), Job("music", kMediaMusic, At(10, 0)),
           Job("app", kMediaApplication, At(10, 0))});
  existing_.insert(Text(Jobs[1].Source));
  clock_.now = At(10, 0);
  scheduler_.EnableJobTimer(true);
  scheduler_.Pass();
  EXPECT_EQ(player_.scheduled_starts, (std::vector<bool>{true, true}));
  list_.SelectOnly(0);
  scheduler_.RunSelectedJob();
  EXPECT_EQ(player_.scheduled_starts, (std::vector<bool>{true, true, false}));
  // The next pass's runs are the scheduler's again.
  clock_.now = At(12, 0);
  scheduler_.Pass();
  EXPECT_EQ(player_.scheduled_starts.back(), true);
}

TEST_F(SchedulerTest, NothingStartsWhileBusy) {
  SetJobs({Job("due", kMediaRadio, At(10, 0))});
  scheduler_.EnableJobTimer(true);
  ASSERT_TRUE(scheduler_.State().BeginWork());
  scheduler_.State().Resume(1000);
  scheduler_.Pass();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(timer_.period, 1000);
  scheduler_.RunSelectedJob();
  EXPECT_EQ(log_, (Log{"events"}));
  EXPECT_EQ(Jobs[0].NextRun, At(10, 0));

  // A double click handled while a run is under way does not start a second run.
  scheduler_.State().EndWork();
  log_.clear();
  int clicks = 0;
  player_.on_start = [&] {
    ++clicks;
    scheduler_.RunSelectedJob();
    scheduler_.Pass();
  };
  scheduler_.Pass();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "stream src-due"), 1);
  EXPECT_EQ(Jobs[0].NextRun, At(10, 5));
}

TEST_F(SchedulerTest, FailedRunLeavesTheJobDue) {
  enum Fail { kStop, kStart, kNote };
  struct Case {
    const char* what;
    int media;
    Fail fail;
  };
  const Case cases[] = {{"player will not stop", kMediaRadio, kStop},
                        {"stream will not start", kMediaRadio, kStart},
                        {"file will not start", kMediaMusic, kStart},
                        {"note will not open", kMediaNote, kNote}};
  existing_.insert("src-job");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(JobListPath);
    SetJobs({Job("job", c.media, At(10, 0))});
    player_.stop_ok = c.fail != kStop;
    player_.start_ok = c.fail != kStart;
    notes_.ok = c.fail != kNote;
    scheduler_.EnableJobTimer(true);
    clock_.now = At(10, 0, 1);
    EXPECT_FALSE(scheduler_.RunJob(Jobs[0]));
    EXPECT_EQ(Jobs[0].NextRun, At(10, 0));
    EXPECT_EQ(Jobs[0].LastRun, 0.0);
    EXPECT_FALSE(FileWritten());
    // Every pass tries it again, soon.
    log_.clear();
    scheduler_.Pass();
    scheduler_.Pass();
    EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                            [](const std::string& s) {
                              return s == "stop" || s.rfind("note ", 0) == 0;
                            }),
              2);
    EXPECT_EQ(Jobs[0].NextRun, At(10, 0));
    EXPECT_EQ(timer_.period, 2000);
    // Once it works, it runs and moves on.
    player_.stop_ok = player_.start_ok = notes_.ok = true;
    scheduler_.Pass();
    EXPECT_EQ(Jobs[0].NextRun, At(10, 5));
    EXPECT_TRUE(FileWritten());
  }
}

TEST_F(SchedulerTest, ARunWhileTheDiskIsFullIsToldOnceAndRecordedWhenSpaceReturns) {
  SetJobs({Job("due", kMediaApplication, At(10, 0), true, 1)});
  ASSERT_TRUE(SaveJobs());
  const std::string before = ReadFileBytes(JobListPath);
  std::vector<std::string> told;
  ResetSaveProblemNotices();
  SetSaveProblemHandler([&](SavedFile, const std::u16string& text) { told.push_back(Text(text)); });
  SetSaveWriteFunctionForTests([](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  scheduler_.EnableJobTimer(true);

  // The job runs once and moves on in memory, though the file cannot take it.
  clock_.now = At(10, 0, 1);
  scheduler_.Pass();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-due"), 1);
  EXPECT_EQ(Jobs[0].LastRun, At(10, 0, 1));
  EXPECT_EQ(Jobs[0].NextRun, At(10, 1));
  EXPECT_TRUE(scheduler_.SavePending);
  EXPECT_EQ(ReadFileBytes(JobListPath), before);
  // Later passes and a second run try again without telling again.
  clock_.now = At(10, 0, 30);
  scheduler_.Pass();
  clock_.now = At(10, 1, 1);
  scheduler_.Pass();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-due"), 2);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("磁碟空間不足"), std::string::npos);

  // Space is back: the next pass writes the run.
  SetSaveWriteFunctionForTests(nullptr);
  clock_.now = At(10, 1, 30);
  scheduler_.Pass();
  EXPECT_FALSE(scheduler_.SavePending);
  SetSaveProblemHandler(nullptr);
  ResetSaveProblemNotices();
  ASSERT_TRUE(LoadJobs([&] { return clock_.now; }));
  EXPECT_EQ(Jobs[0].LastRun, At(10, 1, 1));
  EXPECT_EQ(Jobs[0].NextRun, At(10, 2));
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-due"), 2);
}

TEST_F(SchedulerTest, RunJobByKind) {
  struct Case {
    const char* what;
    ScheduleJob job;
    Log log;
    bool playing_stream;
  };
  existing_.insert("src-music");
  const Case cases[] = {
      {"radio", Job("radio", kMediaRadio, At(10, 0)), {"stop", "stream src-radio"}, true},
      {"music", Job("music", kMediaMusic, At(10, 0)), {"stop", "file src-music"}, false},
      {"music file missing", Job("gone", kMediaMusic, At(10, 0)), {"stop"}, false},
      // Only a job that plays sound stops what plays: an alarm goes on sounding.
      {"application", Job("app", kMediaApplication, At(10, 0)), {"command src-app"}, true},
      {"note", Job("note", kMediaNote, At(10, 0)),
       {"note src-note @ 2026/12/18 上午 10:00:07"}, true},
      {"unknown kind", Job("odd", 7, At(10, 0)), {}, true},
  };
  command_ok_ = false;  // a program that does not start changes nothing
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayingStream = true;
    fs::remove(JobListPath);
    SetJobs({c.job});
    clock_.now = At(10, 0, 7);
    EXPECT_TRUE(scheduler_.RunJob(Jobs[0]));
    EXPECT_EQ(log_, c.log);
    EXPECT_EQ(PlayingStream, c.playing_stream);
    EXPECT_EQ(Jobs[0].LastRun, At(10, 0, 7));
    EXPECT_EQ(Jobs[0].NextRun, At(10, 5));
    ASSERT_TRUE(FileWritten());
    EXPECT_EQ(FileJobs().at(0).NextRun, At(10, 5));
  }
}

TEST_F(SchedulerTest, ANoteRunThreeTimesOpensThreePopUps) {
  SetJobs({Job("note", kMediaNote, At(10, 0), true, 1)});
  for (int i = 0; i < 3; ++i) {
    clock_.now = At(10, i, 1);
    scheduler_.Pass();
  }
  EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                          [](const std::string& s) { return s.rfind("note ", 0) == 0; }),
            3);
}

// An application that does not start is told with its reason after the run, which still
// moves the job on; a run that went well tells nothing.
TEST_F(SchedulerTest, AnApplicationThatDoesNotStartIsTold) {
  std::vector<std::string> told;
  scheduler_.JobRan = [&](const ScheduleJob& job, const std::u16string& problem) {
    told.push_back(Text(job.Name) + ": " + Text(problem));
  };
  scheduler_.StartCommand = [this](const std::u16string& line) {
    if (line == u"src-broken") scheduler_.CommandProblem = u"找不到程式「src-broken」";
    return line != u"src-broken" && line != u"src-mute";
  };
  SetJobs({Job("broken", kMediaApplication, At(10, 0)), Job("mute", kMediaApplication, At(10, 0)),
           Job("fine", kMediaApplication, At(10, 0))});
  scheduler_.EnableJobTimer(true);
  clock_.now = At(10, 0, 1);
  scheduler_.Pass();
  EXPECT_EQ(told, (std::vector<std::string>{"broken: 無法執行應用程式：找不到程式「src-broken」",
                                            "mute: 無法執行應用程式：src-mute", "fine: "}));
  for (const ScheduleJob& job : Jobs) EXPECT_EQ(job.NextRun, At(10, 5));
}

TEST_F(SchedulerTest, RunSelectedJob) {
  SetJobs({Job("a", kMediaRadio, At(12, 0)), Job("b", kMediaRadio, At(12, 0))});
  scheduler_.EnableJobTimer(true);
  timer_.period = 30000;
  list_.SelectOnly(1);
  log_.clear();
  clock_.now = At(10, 0);
  scheduler_.RunSelectedJob();
  EXPECT_EQ(log_, (Log{"list off", "stop", "stream src-b", "redraw 1", "list on"}));
  EXPECT_EQ(Jobs[1].LastRun, At(10, 0));
  EXPECT_EQ(Jobs[1].NextRun, At(12, 0));  // not due: its next run stays
  EXPECT_EQ(timer_.period, 1000);
  EXPECT_TRUE(timer_.active);
  EXPECT_FALSE(scheduler_.JobsBusy());
  EXPECT_TRUE(FileWritten());

  // Nothing to run without rows or without a selection.
  list_.SetSelectList(false);
  log_.clear();
  scheduler_.RunSelectedJob();
  EXPECT_TRUE(log_.empty());
  SetJobs({});
  scheduler_.RunSelectedJob();
  EXPECT_TRUE(log_.empty());
}

TEST_F(SchedulerTest, SwitchedOffStaysOffWhateverEndsMeanwhile) {
  SetJobs({Job("a", kMediaRadio, At(10, 0)), Job("b", kMediaRadio, At(12, 0))});
  scheduler_.EnableJobTimer(true);
  // The editor opens while the pass lets waiting messages through.
  scheduler_.ProcessEvents = [this] { scheduler_.EnableJobTimer(false); };
  scheduler_.Pass();
  EXPECT_FALSE(timer_.active);
  // A manual run while the scheduler is off (continuous play at the end of a file).
  list_.SelectOnly(1);
  scheduler_.RunSelectedJob();
  EXPECT_FALSE(timer_.active);
  // A double click during the pass's message handling: the pass still sets its period.
  scheduler_.EnableJobTimer(true);
  Jobs[0].NextRun = At(10, 0);
  scheduler_.ProcessEvents = [this] { scheduler_.RunSelectedJob(); };
  scheduler_.Pass();
  EXPECT_TRUE(timer_.active);
  EXPECT_EQ(timer_.period, 30000);
  EXPECT_EQ(scheduler_.JobsBusy(), false);
}

TEST_F(SchedulerTest, RowsWithoutAJobAreSkipped) {
  SetJobs({Job("a", kMediaRadio, At(10, 0))});
  list_.Fill(3);
  scheduler_.EnableJobTimer(true);
  scheduler_.Pass();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "stream src-a"), 1);
  EXPECT_TRUE(timer_.active);
}

TEST(SchedulerDefaults, StartRealProgramsAndTestRealPaths) {
  const fs::path dir = fs::temp_directory_path() / ("tw-sched-real-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string saved_path = JobListPath;
  JobListPath.clear();
  Log log;
  FakeClock clock;
  FakeList list{log};
  FakePlayer player{log};
  FakeNotes notes{log};
  FakeTimer timer;
  Scheduler scheduler{clock, list, player, notes, timer};

  ScheduleJob app = Job("app", kMediaApplication, At(10, 0));
  app.Source = Utf8ToUtf16("touch '" + (dir / "ran").string() + "'");
  EXPECT_TRUE(scheduler.RunJob(app));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(dir / "ran") && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(fs::exists(dir / "ran"));

  std::ofstream(dir / "song.mp3") << "x";
  ScheduleJob music = Job("music", kMediaMusic, At(10, 0));
  music.Source = Utf8ToUtf16((dir / "song.mp3").string());
  ScheduleJob missing = music;
  missing.Source += u".gone";
  log.clear();
  EXPECT_TRUE(scheduler.RunJob(music));
  EXPECT_TRUE(scheduler.RunJob(missing));
  EXPECT_EQ(log, (Log{"stop", "file " + (dir / "song.mp3").string(), "stop"}));
  JobListPath = saved_path;
  fs::remove_all(dir);
  ReapFinishedCommands();
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// The due timer as plain values.
class FakeDueTimer : public DueTimer {
 public:
  void Arm(int ms) override { armed = ms; }
  void Disarm() override { armed = -1; }
  int armed = -1;
};

// The due timer is armed for the nearest enabled job when that comes before the next tick,
// disarmed otherwise and whenever the scheduler is off, and never for a job already due.
TEST_F(SchedulerTest, TheDueTimerIsArmedForTheNearestJobBeforeTheNextTick) {
  FakeDueTimer due;
  scheduler_.SetDueTimer(&due);
  const DateTime now = clock_.now;
  const DateTime in_ms = 1.0 / 86400000;  // one millisecond
  SetJobs({Job("later", kMediaApplication, now + 400 * in_ms),
           Job("sooner but off", kMediaApplication, now + 100 * in_ms, false),
           Job("far", kMediaApplication, now + 5000 * in_ms)});
  scheduler_.EnableJobTimer(true);  // the first tick comes in 1000 ms
  EXPECT_NEAR(due.armed, 401, 2);

  // Nothing comes before the next tick: not armed.
  Jobs[0].NextRun = now + 3000 * in_ms;
  scheduler_.ArmDueTimer();
  EXPECT_EQ(due.armed, -1);

  // A job that is due already (one whose run failed, say) is left to the tick.
  Jobs[0].NextRun = now - 10 * in_ms;
  scheduler_.ArmDueTimer();
  EXPECT_EQ(due.armed, -1);

  // Off: disarmed, and arming asks for nothing.
  Jobs[0].NextRun = now + 400 * in_ms;
  scheduler_.ArmDueTimer();
  EXPECT_NEAR(due.armed, 401, 2);
  scheduler_.EnableJobTimer(false);
  EXPECT_EQ(due.armed, -1);
  scheduler_.ArmDueTimer();
  EXPECT_EQ(due.armed, -1);

  // A pass that runs the job re-arms for what comes next, within the 2 s period.
  scheduler_.EnableJobTimer(true);
  clock_.now = now + 401 * in_ms;
  Jobs[2].NextRun = clock_.now + 1500 * in_ms;
  scheduler_.Pass();
  EXPECT_EQ(Jobs[0].LastRun, clock_.now);
  EXPECT_EQ(timer_.period, Scheduler::kNearPeriodMs);
  EXPECT_NEAR(due.armed, 1501, 2);
}

// A pending snooze: the pass at its moment sounds the job again (its row selected, the player
// stopped first) without moving its times or writing the table; the period and the due timer
// count it like a job. A job switched off since sounds no more, and any run of the job itself
// ends its snooze.
TEST_F(SchedulerTest, ASnoozedJobSoundsAgainAtItsMomentWithItsTimesAsTheyWere) {
  FakeDueTimer due;
  Snooze snooze((dir_ / "Snooze.dat").string());
  scheduler_.SetDueTimer(&due);
  scheduler_.SetSnooze(&snooze);
  scheduler_.SoundStarting = [this](const ScheduleJob& job) {
    log_.push_back("starting " + Text(job.Name));
  };
  scheduler_.SoundStarted = [this](const ScheduleJob& job, bool snoozed, bool started) {
    log_.push_back("started " + Text(job.Name) + (snoozed ? " snoozed" : "") +
                   (started ? "" : " failed"));
  };
  SetJobs({Job("other", kMediaApplication, At(12, 0)),
           Job("wake", kMediaRadio, At(11, 0), true, 1, kTimeDays)});
  Jobs[1].LastRun = At(10, 0);
  snooze.Set(Jobs[1], At(10, 1));
  ASSERT_TRUE(fs::exists(dir_ / "Snooze.dat"));
  scheduler_.EnableJobTimer(true);

  clock_.now = At(10, 0, 30);
  scheduler_.Pass();
  EXPECT_TRUE(log_.empty()) << log_.front();
  EXPECT_EQ(timer_.period, Scheduler::kNearPeriodMs);  // the snooze is one boundary away
  clock_.now = At(10, 0, 59) + 0.5 / 86400;
  scheduler_.ArmDueTimer();
  EXPECT_NEAR(due.armed, 501, 2);

  clock_.now = At(10, 1);
  scheduler_.Pass();
  EXPECT_EQ(log_, (Log{"select 1", "starting wake", "stop", "stream src-wake",
                       "started wake snoozed"}));
  EXPECT_EQ(Jobs[1].NextRun, At(11, 0));
  EXPECT_EQ(Jobs[1].LastRun, At(10, 0));
  EXPECT_FALSE(FileWritten());
  EXPECT_FALSE(snooze.Pending());
  EXPECT_FALSE(fs::exists(dir_ / "Snooze.dat"));

  // Switched off since it was snoozed: nothing sounds, and the snooze is gone.
  snooze.Set(Jobs[1], At(10, 2));
  Jobs[1].Enabled = false;
  log_.clear();
  clock_.now = At(10, 2);
  scheduler_.Pass();
  EXPECT_TRUE(log_.empty()) << log_.front();
  EXPECT_FALSE(snooze.Pending());

  // The job runs by itself before its snooze comes: that run ends the snooze.
  Jobs[1].Enabled = true;
  snooze.Set(Jobs[1], At(10, 30));
  list_.SelectOnly(1);
  scheduler_.RunSelectedJob();
  EXPECT_EQ(Jobs[1].LastRun, At(10, 2));
  EXPECT_FALSE(snooze.Pending());
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// Several jobs in one pass: one write of the table, or one every quarter second of a long
// burst, so that a kill loses the runs of that last moment at most; the window's messages are
// let through between two runs once a twentieth of a second has passed.
TEST_F(SchedulerTest, ABurstOfDueJobsWritesTheTableOnceOrEveryQuarterSecond) {
  struct Case {
    const char* what;
    int64_t ms_per_run;
    std::vector<int> runs_in_each_write;
    int events;
  };
  const Case cases[] = {{"quick runs", 1, {6}, 1},
                        {"runs of a fortieth of a second", 25, {6}, 3},
                        {"runs of a tenth of a second", 100, {3, 6}, 6},
                        {"runs of half a second", 500, {1, 2, 3, 4, 5, 6}, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ScheduleJob> jobs;
    for (int i = 0; i < 6; ++i) jobs.push_back(Job(("j" + std::to_string(i)).c_str(), kMediaApplication, At(10, 0)));
    jobs.push_back(Job("later", kMediaApplication, At(11, 0)));
    SetJobs(jobs);
    std::vector<int> writes;
    scheduler_.Save = [&] {
      writes.push_back(static_cast<int>(
          std::count_if(Jobs.begin(), Jobs.end(), [](const ScheduleJob& j) { return j.LastRun != 0; })));
      return SaveJobs();
    };
    scheduler_.StartCommand = [&](const std::u16string& line) {
      log_.push_back("command " + Text(line));
      clock_.elapsed_ms += c.ms_per_run;
      return true;
    };
    scheduler_.EnableJobTimer(true);
    clock_.now = At(10, 0, 1);
    scheduler_.Pass();
    EXPECT_EQ(writes, c.runs_in_each_write);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "events"), c.events);  // between, and one after
    const auto saved = FileJobs();
    ASSERT_EQ(saved.size(), 7u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(saved[i].NextRun, At(10, 5)) << i;
  }
}

// The editor opened (or the program ending) while a pass lets messages through between two
// runs: the pass stops there, runs nothing more, writes nothing and does not switch back on.
TEST_F(SchedulerTest, APassStopsWhereItIsWhenTheTableIsTakenBetweenTwoRuns) {
  SetJobs({Job("first", kMediaApplication, At(10, 0)), Job("second", kMediaApplication, At(10, 0)),
           Job("third", kMediaApplication, At(10, 0))});
  int writes = 0;
  scheduler_.Save = [&] {
    ++writes;
    return SaveJobs();
  };
  scheduler_.StartCommand = [this](const std::u16string& line) {
    log_.push_back("command " + Text(line));
    clock_.elapsed_ms += 60;
    return true;
  };
  scheduler_.EnableJobTimer(true);
  scheduler_.ProcessEvents = [this] {
    log_.push_back("events");
    scheduler_.EnableJobTimer(false);  // the editor takes the table; it has written it
    Jobs[1].Name = u"renamed in the editor";
  };
  clock_.now = At(10, 0, 1);
  scheduler_.Pass();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-first"), 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-second"), 0);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-third"), 0);
  EXPECT_EQ(Jobs[1].NextRun, At(10, 0));
  EXPECT_EQ(writes, 0);
  EXPECT_FALSE(timer_.active);
  EXPECT_FALSE(scheduler_.JobsBusy());
  EXPECT_TRUE(list_.IsEnabled());
}

// A note or an application due beside a radio job leaves the radio playing.
TEST_F(SchedulerTest, OnlyASoundJobStopsThePlayer) {
  SetJobs({Job("radio", kMediaRadio, At(10, 0)), Job("app", kMediaApplication, At(10, 0)),
           Job("note", kMediaNote, At(10, 0))});
  scheduler_.EnableJobTimer(true);
  clock_.now = At(10, 0, 1);
  scheduler_.Pass();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "stop"), 1);
  const auto stream = std::find(log_.begin(), log_.end(), "stream src-radio");
  ASSERT_NE(stream, log_.end());
  EXPECT_EQ(*(stream - 1), "stop");
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-app"), 1);
}

// The wall clock set back (or the autumn change of a zone with daylight saving time): a job
// whose next run now lies more than a step ahead comes back to its first slot after now, as
// far as the clock went back; nothing comes due at once and nothing else moves.
TEST_F(SchedulerTest, JobsFollowTheClockBack) {
  struct Case {
    const char* what;
    ScheduleJob job;
    DateTime before;  // the wall clock at the pass before
    int64_t ms_between;  // real time from that pass to the next
    DateTime now;     // the wall clock at the next pass
    DateTime expected;
  };
  const int64_t kSecond = 1000;
  const Case cases[] = {
      {"one-minute job, clock set back an hour", Job("a", 2, At(11, 0), true, 1), At(10, 59, 30),
       10 * kSecond, At(10, 0, 10), At(10, 1)},
      {"five minutes across the autumn change", Job("a", 2, At(2, 0), true, 5), At(1, 59, 50),
       20 * kSecond, At(1, 0, 10), At(1, 5)},
      {"ten minutes across the autumn change", Job("a", 2, At(2, 0), true, 10), At(1, 59, 50),
       20 * kSecond, At(1, 0, 10), At(1, 10)},
      {"a disabled job follows too", Job("a", 2, At(11, 0), false, 1), At(10, 59, 30),
       10 * kSecond, At(10, 0, 10), At(10, 1)},
      {"a daily job is not moved by an hour", Job("a", 2, At(1, 30) + 1, true, 1, kTimeDays),
       At(1, 59, 50), 20 * kSecond, At(1, 0, 10), At(1, 30) + 1},
      {"less than a step ahead", Job("a", 2, At(10, 3), true, 5), At(10, 2, 30),
       10 * kSecond, At(10, 0, 10), At(10, 3)},
      {"a once job stays", Job("a", 2, At(11, 0), true, 1, kTimeOnce), At(10, 59, 30),
       10 * kSecond, At(10, 0, 10), At(11, 0)},
      {"the clock went on: nothing moves", Job("a", 2, At(11, 0), true, 1), At(10, 59, 30),
       10 * kSecond, At(10, 59, 40), At(11, 0)},
      {"a long suspend is no clock change", Job("a", 2, At(11, 0), true, 1), At(10, 59, 30),
       0, At(10, 59, 45), At(11, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scheduler scheduler{clock_, list_, player_, notes_, timer_};
    scheduler.StartCommand = [this](const std::u16string& line) {
      log_.push_back("command " + Text(line));
      return true;
    };
    SetJobs({c.job});
    scheduler.EnableJobTimer(true);
    clock_.now = c.before;
    clock_.elapsed_ms = 5000;
    scheduler.Pass();
    clock_.now = c.now;
    clock_.elapsed_ms += c.ms_between;
    scheduler.Pass();
    EXPECT_EQ(FormatGeneralDate(Jobs[0].NextRun), FormatGeneralDate(c.expected));
    EXPECT_EQ(Jobs[0].NextRun, c.expected);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-a"), 0);
  }
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// With LateMinutes 30 a job found a little late runs; one found hours late (the machine slept
// through it) moves on by its rule without running, is written, and is told once as missed.
// A once job found too late is over. With 0 every late job runs, as without the policy.
TEST_F(SchedulerTest, JobsFoundTooLateAreSkippedAndToldAsMissed) {
  std::vector<std::vector<MissedJob>> told;
  scheduler_.JobsMissed = [&](const std::vector<MissedJob>& missed) { told.push_back(missed); };
  scheduler_.LateMinutes = 30;
  clock_.now = At(12, 0);
  SetJobs({Job("slightly", kMediaApplication, At(11, 58)),
           Job("hours", kMediaApplication, At(7, 0), true, 1, kTimeDays),
           Job("once", kMediaApplication, At(7, 30), true, 1, kTimeOnce),
           Job("edge", kMediaApplication, At(11, 30)),
           Job("off", kMediaApplication, At(7, 0), false)});
  scheduler_.EnableJobTimer(true);
  scheduler_.Pass();

  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-slightly"), 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-edge"), 1);  // 30 min is not more
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-hours"), 0);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-once"), 0);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], (std::vector<MissedJob>{{u"hours", At(7, 0)}, {u"once", At(7, 30)}}));
  // Moved on as a switched-off job is, never run.
  EXPECT_EQ(Jobs[1].NextRun, DateFromFields({2026, 12, 19, 7, 0, 0, 0}).value());
  EXPECT_EQ(Jobs[1].LastRun, 0.0);
  EXPECT_FALSE(Jobs[2].Enabled);
  EXPECT_EQ(Jobs[2].NextRun, At(7, 30));
  EXPECT_EQ(Jobs[4].NextRun, At(12, 5));  // a switched-off job is not told
  const auto saved = FileJobs();
  ASSERT_EQ(saved.size(), 5u);
  EXPECT_EQ(saved[1].NextRun, Jobs[1].NextRun);
  EXPECT_FALSE(saved[2].Enabled);

  // Once per event: the next pass has nothing to tell.
  clock_.now = At(12, 0, 2);
  scheduler_.Pass();
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(SchedulerTest, WithoutALateLimitAJobRunsHoweverLate) {
  bool told = false;
  scheduler_.JobsMissed = [&](const std::vector<MissedJob>&) { told = true; };
  clock_.now = At(12, 0);
  SetJobs({Job("hours", kMediaApplication, At(7, 0), true, 1, kTimeDays)});
  scheduler_.EnableJobTimer(true);
  scheduler_.Pass();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command src-hours"), 1);
  EXPECT_EQ(Jobs[0].LastRun, At(12, 0));
  EXPECT_FALSE(told);
}

// Whatever follows the next runs hears of every pass, switch and table change.
TEST_F(SchedulerTest, TimersSetIsToldAfterPassesAndSwitches) {
  int told = 0;
  scheduler_.TimersSet = [&] { ++told; };
  SetJobs({Job("later", kMediaRadio, At(11, 0))});
  scheduler_.EnableJobTimer(true);
  EXPECT_EQ(told, 1);
  scheduler_.Pass();
  EXPECT_EQ(told, 2);
  scheduler_.ArmDueTimer();
  EXPECT_EQ(told, 3);
  scheduler_.EnableJobTimer(false);
  EXPECT_EQ(told, 4);
}

}  // namespace
}  // namespace tw
