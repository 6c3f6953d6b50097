// The alarm that always sounds, under Xvfb with the audio written to a file: a radio job whose
// server is down plays the built-in chime, and the status line says so.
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

TEST(AlarmE2e, ARadioJobWhoseServerIsDownPlaysTheChime) {
  XSession x;
  ASSERT_TRUE(x.ok());
  TempDir dir("alarm");
  const std::string home = dir / "home";
  fs::create_directories(home);
  WriteFile(home + "/Setting.ini", "[Setting]\r\nSavedVolume=100\r\nFallbackAfter=3\r\n");
  // Port 9 on the loopback: nothing listens, the connection is refused.
  WriteFile(home + "/JobList.dbs",
            JobFile({"2|1|1|0\t早安電台\thttp://127.0.0.1:9/stream\t上午 12:00:00\t2026/12/18 上午 07:00:00"}));
  LaunchOptions options;
  options.fake_time = "2026-12-18 06:59:58";
  options.extra_env["TW_MPV_AO"] = "pcm";
  ProgramRun run(x, home, dir / "run", options);
  const std::string dump = home + "/audiodump.wav";
  // The stream fails twice, then the chime plays: well over a second of sound comes out.
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(dump) && fs::file_size(dump) > 100000; }, 25s, 100ms))
      << run.Report();
  EXPECT_GT(SoundingShare(ReadFile(dump)), 0.25) << "the fallback played silently";

  // The status line tells what happened (looked at in the screenshot).
  std::this_thread::sleep_for(1500ms);
  const std::string shot = (fs::temp_directory_path() / "tidewarden-alarm.png").string();
  ASSERT_TRUE(x.Screenshot(shot));
  std::printf("screenshot: %s\n", shot.c_str());
  EXPECT_TRUE(run.process().Running());
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
  // The job counted as run and moved on.
  const auto lines = JobFileLines(ReadFile(home + "/JobList.dbs"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\t2026/12/19 上午 07:00:00"), std::string::npos) << lines[0];
}

// An application job due in the same pass as the radio job does not silence the alarm: the
// chime still sounds, and the application runs.
TEST(AlarmE2e, AnApplicationDueBesideTheRadioJobLeavesTheChimeSounding) {
  XSession x;
  ASSERT_TRUE(x.ok());
  TempDir dir("alarm-app");
  const std::string home = dir / "home";
  fs::create_directories(home);
  WriteFile(home + "/Setting.ini", "[Setting]\r\nSavedVolume=100\r\nFallbackAfter=3\r\n");
  const std::string ran = dir / "app-ran";
  WriteFile(home + "/JobList.dbs",
            JobFile({"2|1|1|0\t早安電台\thttp://127.0.0.1:9/stream\t上午 12:00:00\t2026/12/18 上午 07:00:00",
                     "2|1|1|2\t開燈\ttouch '" + ran + "'\t上午 12:00:00\t2026/12/18 上午 07:00:00"}));
  LaunchOptions options;
  options.fake_time = "2026-12-18 06:59:58";
  options.extra_env["TW_MPV_AO"] = "pcm";
  ProgramRun run(x, home, dir / "run", options);
  const std::string dump = home + "/audiodump.wav";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(dump) && fs::file_size(dump) > 100000; }, 25s, 100ms))
      << run.Report();
  EXPECT_GT(SoundingShare(ReadFile(dump)), 0.25) << "the fallback played silently";
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(ran); }, 5s)) << run.Report();
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
}

}  // namespace
}  // namespace tw::e2e
