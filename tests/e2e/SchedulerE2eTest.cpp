// The real program under Xvfb with a faked clock: jobs come due, run, move on, and the job
// file follows.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

size_t CountLines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class SchedulerE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server";
    fs::create_directories(home_);
    fs::create_directories(out_);
  }
  bool WaitForMainWindow() {
    return WaitUntil([&] { return !x_.FindWindows("Tidewarden").empty(); }, 15s, 100ms);
  }
  // An application job's command line that adds a line to out/<name> each time it runs.
  std::string Mark(const std::string& name) const {
    return "sh -c 'echo ran >> \"$0\"' '" + out_ + "/" + name + "'";
  }
  std::string Marks(const std::string& name) const { return ReadFile(out_ + "/" + name); }
  // Starts the program with its clock at the given local time.
  ProgramRun StartAt(const std::string& fake_time) {
    LaunchOptions options;
    options.fake_time = fake_time;
    return ProgramRun(x_, home_, run_, options);
  }
  // The first line of JobList.dbs as it is now; empty when there is none.
  std::string FirstJobLine() const {
    const auto lines = JobFileLines(ReadFile(jobs_));
    return lines.empty() ? std::string() : lines[0];
  }
  // Ends the program as a session end does.
  void Stop(ProgramRun& run) {
    run.process().Signal(SIGTERM);
    ASSERT_TRUE(run.process().WaitExit(10s));
    EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
  }

  XSession x_;
  TempDir dir_{"scheduler"};
  std::string home_ = dir_ / "home";
  std::string run_ = dir_ / "run";
  std::string out_ = dir_ / "out";
  std::string jobs_ = dir_ / "home/JobList.dbs";
};

TEST_F(SchedulerE2e, DueApplicationJobRunsOnceOnTimeAndADisabledOneOnlyMovesOn) {
  WriteFile(jobs_, JobFile({
                       "0|5|1|2\tOn\t" + Mark("on") + "\t上午 12:00:00\t2026/12/18 上午 10:00:00",
                       "0|5|0|2\tOff\t" + Mark("off") + "\t2026/12/17 下午 01:00:00\t2026/12/18 上午 10:00:00",
                   }));
  LaunchOptions options;
  options.fake_time = "2026-12-18 09:59:58";  // both jobs come due two seconds after start
  const auto started = std::chrono::steady_clock::now();
  ProgramRun run(x_, home_, run_, options);

  ASSERT_TRUE(WaitUntil([&] { return !Marks("on").empty(); }, 15s, 20ms)) << run.Report();
  const auto ran_after = std::chrono::steady_clock::now() - started;
  std::printf("ran %.2f s after the start, due 2 s after it\n",
              std::chrono::duration<double>(ran_after).count());
  EXPECT_GE(ran_after, 1900ms) << "ran before its time";
  EXPECT_LE(ran_after, 5s) << "ran more than 3 s after its time";

  // The run is in the file: LastRun the time of the pass, NextRun five minutes on.
  const std::regex after_run(
      "0\\|5\\|1\\|2\tOn\t.*\t2026/12/18 上午 10:00:0[0-4]\t2026/12/18 上午 10:05:00");
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto lines = JobFileLines(ReadFile(jobs_));
        return !lines.empty() && std::regex_match(lines[0], after_run);
      },
      5s))
      << ReadFile(jobs_).size();

  // A few more passes run nothing more.
  std::this_thread::sleep_for(4500ms);
  EXPECT_EQ(CountLines(Marks("on")), 1u);
  EXPECT_EQ(Marks("off"), "");
  EXPECT_TRUE(WaitForMainWindow());

  // The disabled job moved on without running; the table written at exit holds it.
  Stop(run);
  const auto lines = JobFileLines(ReadFile(jobs_));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(std::regex_match(lines[0], after_run)) << lines[0];
  EXPECT_EQ(lines[1], "0|5|0|2\tOff\t" + Mark("off") +
                          "\t2026/12/17 下午 01:00:00\t2026/12/18 上午 10:05:00");
  EXPECT_EQ(Marks("off"), "");
}

TEST_F(SchedulerE2e, MissedJobMovesToItsNextSlotAtStartWithoutRunning) {
  // Two and a half intervals in the past when the program starts.
  WriteFile(jobs_, JobFile({"0|10|1|2\tMissed\t" + Mark("missed") +
                            "\t2026/12/18 上午 08:00:00\t2026/12/18 上午 09:35:00"}));
  LaunchOptions options;
  options.fake_time = "2026-12-18 10:00:00";
  ProgramRun run(x_, home_, run_, options);
  const std::string moved = "0|10|1|2\tMissed\t" + Mark("missed") +
                            "\t2026/12/18 上午 08:00:00\t2026/12/18 上午 10:05:00";
  ASSERT_TRUE(WaitUntil([&] { return JobFileLines(ReadFile(jobs_)) == std::vector{moved}; },
                        15s))
      << run.Log();
  ASSERT_TRUE(WaitForMainWindow()) << run.Report();
  std::this_thread::sleep_for(3s);  // the first passes
  EXPECT_EQ(Marks("missed"), "");
  Stop(run);
  EXPECT_EQ(JobFileLines(ReadFile(jobs_)), std::vector{moved});
  EXPECT_EQ(Marks("missed"), "");
}

// 18 December 2026 is a Friday; the jobs come due five seconds after the start.
TEST_F(SchedulerE2e, WeekdaysJobMovesFromFridayToMondayAndATwoWeeklyOne14Days) {
  WriteFile(jobs_, JobFile({
                       "4|62|1|2\tWeekdays\t" + Mark("weekdays") +
                           "\t上午 12:00:00\t2026/12/18 上午 07:00:00",
                       "3|2|1|2\tFortnightly\t" + Mark("fortnightly") +
                           "\t上午 12:00:00\t2026/12/18 上午 07:00:00",
                   }));
  ProgramRun run = StartAt("2026-12-18 06:59:55");
  const std::regex weekdays("4\\|62\\|1\\|2\tWeekdays\t.*\t2026/12/18 上午 07:0\\d:\\d\\d"
                            "\t2026/12/21 上午 07:00:00");
  const std::regex fortnightly("3\\|2\\|1\\|2\tFortnightly\t.*\t2026/12/18 上午 07:0\\d:\\d\\d"
                               "\t2027/1/1 上午 07:00:00");
  const auto moved = [&] {
    const auto lines = JobFileLines(ReadFile(jobs_));
    return lines.size() == 2 && std::regex_match(lines[0], weekdays) &&
           std::regex_match(lines[1], fortnightly);
  };
  ASSERT_TRUE(WaitUntil(moved, 30s)) << run.Report();
  EXPECT_EQ(Marks("weekdays"), "ran\n");
  EXPECT_EQ(Marks("fortnightly"), "ran\n");
  Stop(run);
  EXPECT_TRUE(moved()) << ReadFile(jobs_).size();
}

TEST_F(SchedulerE2e, OnceJobRunsAndIsThenSwitchedOffInTheFile) {
  // A minute job due four seconds after the once job: its run shows that later passes came.
  WriteFile(jobs_, JobFile({
                       "5|1|1|2\tOnce\t" + Mark("once") + "\t上午 12:00:00\t2026/12/18 上午 07:00:00",
                       "0|1|1|2\tLater\t" + Mark("later") + "\t上午 12:00:00\t2026/12/18 上午 07:00:04",
                   }));
  ProgramRun run = StartAt("2026-12-18 06:59:55");
  const std::regex switched_off(
      "5\\|1\\|0\\|2\tOnce\t.*\t2026/12/18 上午 07:0\\d:\\d\\d\t2026/12/18 上午 07:00:00");
  ASSERT_TRUE(WaitUntil([&] { return std::regex_match(FirstJobLine(), switched_off); }, 30s))
      << FirstJobLine() << run.Report();
  EXPECT_EQ(Marks("once"), "ran\n");
  ASSERT_TRUE(WaitUntil([&] { return !Marks("later").empty(); }, 90s)) << run.Report();
  EXPECT_EQ(Marks("once"), "ran\n");
  Stop(run);
  EXPECT_TRUE(std::regex_match(FirstJobLine(), switched_off)) << FirstJobLine();
  EXPECT_EQ(Marks("once"), "ran\n");
}

TEST_F(SchedulerE2e, OnceJobMissedWhileClosedIsSwitchedOffAtStartAndDoesNotRun) {
  WriteFile(jobs_, JobFile({
                       "5|1|1|2\tMissed\t" + Mark("missed") + "\t上午 12:00:00\t2026/12/18 上午 06:00:00",
                       "0|1|1|2\tLater\t" + Mark("later") + "\t上午 12:00:00\t2026/12/18 上午 07:00:03",
                   }));
  ProgramRun run = StartAt("2026-12-18 07:00:00");
  const std::string switched_off =
      "5|1|0|2\tMissed\t" + Mark("missed") + "\t上午 12:00:00\t2026/12/18 上午 06:00:00";
  ASSERT_TRUE(WaitUntil([&] { return FirstJobLine() == switched_off; }, 30s))
      << FirstJobLine() << run.Report();
  // The minute job runs in a pass that walked the switched-off one too.
  ASSERT_TRUE(WaitUntil([&] { return !Marks("later").empty(); }, 90s)) << run.Report();
  EXPECT_EQ(Marks("missed"), "");
  Stop(run);
  EXPECT_EQ(FirstJobLine(), switched_off);
  EXPECT_EQ(Marks("missed"), "");
}

TEST_F(SchedulerE2e, UnreadableJobFileIsMovedAsideAndTheUserTold) {
  const std::string damaged =
      JobFile({"0|5|1|2\tA\t" + Mark("a") + "\t上午 12:00:00\t2030/1/1"}) + "x";
  WriteFile(jobs_, damaged);
  ProgramRun run(x_, home_, run_);
  // The main window and the message box, both titled "Tidewarden".
  ASSERT_TRUE(WaitUntil([&] { return x_.FindWindows("Tidewarden").size() == 2; }, 15s, 100ms))
      << run.Log();
  EXPECT_EQ(ReadFile(jobs_ + ".unreadable"), damaged);
  EXPECT_EQ(ReadFile(jobs_), "\xFF\xFE");
  Stop(run);
  EXPECT_EQ(ReadFile(jobs_ + ".unreadable"), damaged);
  EXPECT_FALSE(fs::exists(jobs_ + ".unreadable.1"));
}

// A job that comes due while the editor is open runs once when the editor closes.
TEST_F(SchedulerE2e, AJobDueWhileTheEditorIsOpenRunsWhenItCloses) {
  WriteFile(jobs_, JobFile({"0|1|1|2\tDue\t" + Mark("due") + "\t上午 12:00:00\t2026/12/18 上午 10:00:08"}));
  LaunchOptions options;
  options.fake_time = "2026-12-18 10:00:00";
  const auto started = std::chrono::steady_clock::now();
  ProgramRun run(x_, home_, run_, options);
  ASSERT_TRUE(WaitForMainWindow()) << run.Report();
  const std::string main_window = x_.FindWindows("Tidewarden").at(0);
  // "新 增", the first toolbar button below the list.
  x_.Xdotool({"mousemove", "--window", main_window, "16", "300", "click", "1"});
  const std::string kEditorTitle = "新增 / 編輯排程專案";
  ASSERT_TRUE(WaitUntil([&] { return x_.FindWindows(kEditorTitle).size() == 1; }, 15s, 50ms)) << run.Report();
  const std::string editor = x_.FindWindows(kEditorTitle).at(0);
  // The job comes due 8 s after the start; the editor stays open past that.
  ASSERT_LT(std::chrono::steady_clock::now() - started, 8s) << "the editor opened too late to test";
  while (std::chrono::steady_clock::now() - started < 10s) std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(Marks("due").empty()) << "ran while the editor held the table";
  // "關閉" (nothing changed): the editor reads the file again and closes.
  x_.Xdotool({"mousemove", "--window", editor, std::to_string((4164 + 300) / 15),
              std::to_string((5052 + 175) / 15), "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return !Marks("due").empty(); }, 15s, 50ms)) << run.Report();
  std::printf("ran %.2f s after the start, due 8 s after it\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto lines = JobFileLines(ReadFile(jobs_));
        return lines.size() == 1 && lines[0].find("上午 12:00:00\t") == std::string::npos;
      },
      5s));
  const auto lines = JobFileLines(ReadFile(jobs_));
  EXPECT_NE(lines[0].find("\t2026/12/18 上午 10:0"), std::string::npos) << lines[0];
  Stop(run);
  EXPECT_EQ(Marks("due"), "ran\n");
}

// An end signal in the middle of a long burst of due jobs: the program ends at once, and
// every job that ran is in the file as run.
TEST_F(SchedulerE2e, AnEndSignalDuringABurstSavesWhatRanAndEndsAtOnce) {
  constexpr int kJobs = 1100;
  std::vector<std::string> lines;
  for (int i = 0; i < kJobs; ++i) {
    lines.push_back("0|1|1|2\tJ" + std::to_string(i) + "\ttouch '" + out_ + "/" + std::to_string(i) +
                    "'\t上午 12:00:00\t2026/12/18 上午 10:00:04");
  }
  WriteFile(jobs_, JobFile(lines));
  LaunchOptions options;
  options.fake_time = "2026-12-18 10:00:00";
  ProgramRun run(x_, home_, run_, options);
  const auto touched = [&] {
    return static_cast<int>(std::distance(fs::directory_iterator(out_), fs::directory_iterator{}));
  };
  // Due 4 s after the start; on a machine so busy that loading the table takes longer they are
  // missed at load and come due a minute later, all at once as well.
  ASSERT_TRUE(WaitUntil([&] { return touched() >= 20; }, 90s, 5ms)) << run.Report();
  const auto signalled = std::chrono::steady_clock::now();
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  const double latency = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  std::printf("ended %.3f s after the signal, %d jobs started by then\n", latency, touched());
  EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
  int ran = 0;
  for (const std::string& line : JobFileLines(ReadFile(jobs_))) {
    if (line.find("\t上午 12:00:00\t") == std::string::npos) ++ran;
  }
  EXPECT_LT(ran, kJobs) << "the burst was over before the signal";
  // Each run started one touch: once they have all finished, the files and the runs agree.
  EXPECT_TRUE(WaitUntil([&] { return touched() == ran; }, 10s, 20ms)) << touched() << " vs " << ran;
}

// The autumn change in New York: at 02:00 EDT the clock goes back to 01:00 EST. A job of every
// minute whose next run was 02:00 comes back to 01:01 instead of waiting out the repeated hour.
TEST_F(SchedulerE2e, AJobFollowsTheClockBackAtTheAutumnChange) {
  WriteFile(jobs_, JobFile({"0|1|1|2\tMinute\t" + Mark("minute") + "\t上午 12:00:00\t2026/11/1 上午 02:00:00"}));
  // 05:59:50 UTC is 01:59:50 EDT; the real clock is shifted there and runs on.
  const auto target = std::chrono::sys_days{std::chrono::year{2026} / 11 / 1} + 5h + 59min + 50s;
  const auto offset = std::chrono::duration_cast<std::chrono::seconds>(target - std::chrono::system_clock::now());
  LaunchOptions options;
  options.extra_env["TZ"] = "America/New_York";
  options.extra_env["LD_PRELOAD"] = FakeTimeLibrary();
  options.extra_env["FAKETIME"] = (offset.count() >= 0 ? "+" : "") + std::to_string(offset.count());
  options.extra_env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
  ProgramRun run(x_, home_, run_, options);
  ASSERT_TRUE(WaitForMainWindow()) << run.Report();
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto lines = JobFileLines(ReadFile(jobs_));
        return lines.size() == 1 && lines[0].find("\t2026/11/1 上午 01:01:00") != std::string::npos;
      },
      30s, 100ms))
      << JobFileLines(ReadFile(jobs_)).at(0) << run.Report();
  EXPECT_TRUE(Marks("minute").empty()) << "ran at the change";
  Stop(run);
}

// An application job whose program is not there is told in the status line, which then holds
// that text instead of the running clock; the job moves on all the same.
TEST_F(SchedulerE2e, AProgramThatCannotStartIsToldInTheStatusLine) {
  // Every minute from 2 s after the start: a start slower than that only moves the first run on.
  WriteFile(jobs_, JobFile({"0|1|1|2\tBroken\t/nonexistent/tw-program --now\t上午 12:00:00\t2026/12/18 上午 10:00:02"}));
  LaunchOptions options;
  options.fake_time = "2026-12-18 10:00:00";
  ProgramRun run(x_, home_, run_, options);
  ASSERT_TRUE(WaitForMainWindow()) << run.Report();
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto lines = JobFileLines(ReadFile(jobs_));
        return lines.size() == 1 && lines[0].find("\t上午 12:00:00\t") == std::string::npos;
      },
      90s))
      << run.Report();
  const std::string window = x_.FindWindows("Tidewarden").at(0);
  // The status strip, the last 20 pixels of the window, in two screenshots more than a second
  // apart: the clock would have moved on, the notice stays.
  const auto strip = [&](const std::string& png) {
    const Geometry g = WindowGeometry(x_, window);
    const std::string crop = png + ".strip.png";
    RunCapture({"convert", png, "-crop", std::to_string(g.w) + "x20+" + std::to_string(g.x) + "+" +
                                             std::to_string(g.y + g.h - 20),
                "+repage", "-depth", "8", "rgb:" + crop},
               x_.Env());
    return ReadFile(crop);
  };
  const std::string first = dir_ / "first.png", second = dir_ / "second.png";
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (!x_.Screenshot(first)) return false;
        std::this_thread::sleep_for(1200ms);
        return x_.Screenshot(second) && !strip(first).empty() && strip(first) == strip(second);
      },
      10s))
      << "the status line kept changing";
  const std::string shot = (fs::temp_directory_path() / "tidewarden-program-cannot-start.png").string();
  fs::copy_file(second, shot, fs::copy_options::overwrite_existing);
  std::printf("screenshot: %s\n", shot.c_str());
  Stop(run);
}

}  // namespace
}  // namespace tw::e2e
