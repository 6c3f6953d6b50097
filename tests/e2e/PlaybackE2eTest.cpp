// A music job under Xvfb with a faked clock: the file really plays through the player.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(PlaybackE2e, DueMusicJobPlaysItsFile) {
  XSession x;
  ASSERT_TRUE(x.ok());
  TempDir dir("playback");
  const std::string home = dir / "home";
  fs::create_directories(home);
  // The settings the program ships with (its volume among them).
  fs::copy_file(TW_SOURCE "/resources/Setting.ini", home + "/Setting.ini");
  const std::string song = dir / "晨曲.wav";
  WriteFile(song, ToneWav(2.0));
  WriteFile(home + "/JobList.dbs",
            JobFile({"2|1|1|1\t晨曲\t" + song + "\t上午 12:00:00\t2026/12/18 上午 07:00:00"}));
  LaunchOptions options;
  options.fake_time = "2026-12-18 06:59:58";
  // The audio goes into a file in the program's folder instead of a sound card.
  options.extra_env["TW_MPV_AO"] = "pcm";
  ProgramRun run(x, home, dir / "run", options);
  const std::string dump = home + "/audiodump.wav";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(dump) && fs::file_size(dump) > 44100; }, 15s, 100ms))
      << run.Report();
  // The whole file comes out: two seconds of 22050 Hz mono are at least 88200 bytes at any
  // output format mpv picks.
  EXPECT_TRUE(WaitUntil([&] { return fs::file_size(dump) >= 88200; }, 10s, 100ms)) << fs::file_size(dump);
  // And it is heard: silence would be all zero bytes after the header.
  EXPECT_GT(SoundingShare(ReadFile(dump)), 0.25) << "the job played silently";
  EXPECT_TRUE(run.process().Running());
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
  const auto lines = JobFileLines(ReadFile(home + "/JobList.dbs"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\t2026/12/18 上午 07:00:0"), std::string::npos) << lines[0];  // LastRun
  EXPECT_NE(lines[0].find("\t2026/12/19 上午 07:00:00"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace tw::e2e
