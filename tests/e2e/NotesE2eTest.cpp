// Note jobs under Xvfb with a faked clock: each due note opens its own pop-up.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Seeds a job table, starts the program with its clock set seconds before the notes come due, and
// judges the result from the pop-ups' count and positions and from the table written back. The
// fixture owns the display and the folders, while each test writes JobList.dbs before it
// constructs its ProgramRun. From then on the tests poll the window list, since the pop-ups appear
// in another process. Both end the program with SIGTERM and wait for its exit.
class NotesE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server";
    fs::create_directories(home_);
  }
  std::vector<std::string> Notes() { return x_.FindWindows("記事提醒"); }
  // The open pop-ups from top to bottom.
  std::vector<Geometry> NotesByTop() {
    std::vector<Geometry> out;
    for (const auto& w : Notes()) out.push_back(WindowGeometry(x_, w));
    std::sort(out.begin(), out.end(), [](const Geometry& a, const Geometry& b) { return a.y < b.y; });
    return out;
  }

  // dir_ must stay declared before home_ and run_, whose initialisers build their paths from it.
  XSession x_;
  TempDir dir_{"notes"};
  std::string home_ = dir_ / "home";
  std::string run_ = dir_ / "run";
};

TEST_F(NotesE2e, DueNoteOpensAPopUpOnTime) {
  WriteFile(home_ + "/JobList.dbs",
            JobFile({"2|1|1|3\t喝水\t記得喝水\\r\\n站起來走走\t上午 12:00:00\t2026/12/18 上午 10:00:00"}));
  LaunchOptions options;
  options.fake_time = "2026-12-18 09:59:58";
  // Taken before the launch, so the measured time includes start-up: due at 10:00:00 with the
  // clock at 09:59:58 gives about 2 s, checked below as 1.9 s to 5 s.
  const auto started = std::chrono::steady_clock::now();
  ProgramRun run(x_, home_, run_, options);
  ASSERT_TRUE(WaitUntil([&] { return !Notes().empty(); }, 10s, 50ms)) << run.Report();
  const auto shown_after = std::chrono::steady_clock::now() - started;
  std::printf("note shown %.2f s after the start, due 2 s after it\n",
              std::chrono::duration<double>(shown_after).count());
  EXPECT_GE(shown_after, 1900ms);
  EXPECT_LE(shown_after, 5s);
  // The first pop-up is still open, so a second run of the job in this time would raise the count
  // to 2.
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(Notes().size(), 1u);  // it ran once
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  const auto lines = JobFileLines(ReadFile(home_ + "/JobList.dbs"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\t2026/12/19 上午 10:00:00"), std::string::npos) << lines[0];
}

TEST_F(NotesE2e, ThreeDueNotesStackAndADoubleClickClosesOne) {
  std::vector<std::string> lines;
  for (const char* name : {"一", "二", "三"}) {
    // All three share one due time, so they come due together and have to share the screen.
    lines.push_back(std::string("2|1|1|3\t") + name + "\t第" + name + "個提醒\t上午 12:00:00\t2026/12/18 上午 10:00:00");
  }
  WriteFile(home_ + "/JobList.dbs", JobFile(lines));
  LaunchOptions options;
  options.fake_time = "2026-12-18 09:59:56";  // time enough to start before they come due
  ProgramRun run(x_, home_, run_, options);
  ASSERT_TRUE(WaitUntil([&] { return Notes().size() == 3; }, 10s, 100ms))
      << Notes().size() << " notes; running " << run.process().Running() << " exit " << run.process().ExitCode()
      << " main " << x_.FindWindows("Tidewarden").size() << " all notes " << x_.FindAllWindows("記事提醒").size() << "\n" << run.Log() << JobFileLines(ReadFile(home_ + "/JobList.dbs"))[0];
  std::this_thread::sleep_for(500ms);
  auto notes = NotesByTop();
  ASSERT_EQ(notes.size(), 3u);
  // One column, one below the other, 900 twips (60 pixels at 96 dpi) apart.
  EXPECT_EQ(notes[0].x, notes[1].x);
  EXPECT_EQ(notes[1].x, notes[2].x);
  EXPECT_NEAR(notes[1].y - notes[0].y, 60, 1);
  EXPECT_NEAR(notes[2].y - notes[1].y, 60, 1);
  EXPECT_GT(notes[0].x, 1920 / 2);  // in the right-hand part of the screen

  // A double click on the lowest one, below the others, closes it and only it.
  const int click_x = notes[2].x + notes[2].w / 2;
  // With equal heights, the pop-up above ends 60 pixels higher than this one, so a point 20 pixels
  // above the bottom edge lies 40 pixels clear of it.
  const int click_y = notes[2].y + notes[2].h - 20;
  x_.Xdotool({"mousemove", "--sync", std::to_string(click_x), std::to_string(click_y)});
  x_.Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  ASSERT_TRUE(WaitUntil([&] { return Notes().size() == 2; }, 5s)) << run.Report();
  const auto left = NotesByTop();
  ASSERT_EQ(left.size(), 2u);
  // The two upper pop-ups keep their places when the lowest one closes.
  EXPECT_EQ(left[0].x, notes[0].x);
  EXPECT_EQ(left[0].y, notes[0].y);
  EXPECT_EQ(left[1].y, notes[1].y);

  const std::string shot = (fs::temp_directory_path() / "tidewarden-notes.png").string();
  ASSERT_TRUE(x_.Screenshot(shot));
  std::printf("screenshot: %s\n", shot.c_str());
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0);
}

}  // namespace
}  // namespace tw::e2e
