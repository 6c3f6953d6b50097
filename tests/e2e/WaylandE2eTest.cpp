// The program on a Wayland session without XWayland: the real binary under a headless weston,
// as a Wayland client of its own choosing (no QT_QPA_PLATFORM given). Its main window and the
// clock come up as Wayland windows; a due note, which goes to a notification there and finds no
// notification service, comes up as its pop-up, and no fade asks for a window opacity that the
// platform refuses (Qt would log a line for each step).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// How many times the client's Wayland log names a window with that title.
int Titled(const std::string& log, const std::string& title) {
  const std::string needle = "set_title(\"" + title + "\")";
  int count = 0;
  for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++count;
  return count;
}

TEST(WaylandE2e, WithoutXWaylandItRunsNativelyAndItsNoteComesWithoutOpacityRequests) {
  TempDir dir("wayland");
  const std::string runtime = dir / "rt";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  std::map<std::string, std::string> env;
  if (const char* path = std::getenv("PATH")) env["PATH"] = path;
  env["LANG"] = "C.UTF-8";
  env["XDG_RUNTIME_DIR"] = runtime;
  Process weston = Spawn({"weston", "--backend=headless-backend.so", "--socket=wayland-tw", "--idle-time=0"}, env,
                         dir / "weston.log");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(runtime + "/wayland-tw"); }, 15s)) << ReadFile(dir / "weston.log");

  const std::string home = dir / "home";
  fs::create_directories(home);
  WriteFile(home + "/Setting.ini", "[Setting]\r\nTimeForm=1\r\n");
  WriteFile(home + "/JobList.dbs",
            JobFile({"2|1|1|3\t喝水\t記得喝水\t上午 12:00:00\t2026/12/18 上午 10:00:00"}));
  auto program_env = env;
  program_env["XDG_SESSION_TYPE"] = "wayland";
  program_env["WAYLAND_DISPLAY"] = "wayland-tw";
  program_env["TIDEWARDEN_HOME"] = home;
  program_env["HOME"] = dir / "user";
  program_env["TW_MPV_AO"] = "null";
  program_env["WAYLAND_DEBUG"] = "client";  // the client's requests, window titles among them
  program_env["LD_PRELOAD"] = FakeTimeLibrary();
  program_env["FAKETIME"] = "@2026-12-18 09:59:58";
  program_env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
  const std::string log = dir / "program.log";
  Process program = Spawn({ProgramPath()}, program_env, log);

  ASSERT_TRUE(WaitUntil([&] { return Titled(ReadFile(log), "Tidewarden") >= 1 && Titled(ReadFile(log), "小時鐘") >= 1; },
                        20s, 100ms))
      << ReadFile(log).substr(0, 4000);
  ASSERT_TRUE(WaitUntil([&] { return Titled(ReadFile(log), "記事提醒") >= 1; }, 20s, 100ms)) << "no note pop-up";
  ASSERT_TRUE(program.Running());
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.WaitExit(10s));
  EXPECT_EQ(program.ExitCode(), 0);
  const std::string text = ReadFile(log);
  EXPECT_EQ(text.find("opacity"), std::string::npos) << "a window opacity was asked for";
  EXPECT_EQ(text.find("xcb"), std::string::npos) << "it ran on X";
}

}  // namespace
}  // namespace tw::e2e
