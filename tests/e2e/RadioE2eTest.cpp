// The radio directory window under Xvfb, reached as a user reaches it: the job editor's "..."
// for a job of the kind "網路電台". The directories are local servers named in Setting.ini.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "../radio/TestHttpServer.h"
#include "Harness.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kEditorTitle = "新增 / 編輯排程專案";
const std::string kRadioTitle = "Radio List";

class RadioE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "no X server";
    fs::create_directories(home_);
  }

  std::string Window(const std::string& title) {
    const auto found = x_.FindWindows(title);
    return found.empty() ? std::string() : found.front();
  }
  bool Shown(const std::string& title) { return !x_.FindWindows(title).empty(); }
  // A click at a point of a window's client area, in pixels. (No --sync: it waits long for a
  // pointer that is already there.)
  void Click(const std::string& window, int x, int y, int count = 1) {
    x_.Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(100ms);
    x_.Xdotool({"click", "--repeat", std::to_string(count), "--delay", "80", "1"});
    std::this_thread::sleep_for(200ms);
  }
  void Key(const std::string& key) {
    x_.Xdotool({"key", key});
    std::this_thread::sleep_for(150ms);
  }
  int ClientHeight(const std::string& window) {
    int w = 0, h = 0;
    const std::string shell = x_.Xdotool({"getwindowgeometry", "--shell", window});
    std::sscanf(shell.c_str(), "WINDOW=%*d\nX=%*d\nY=%*d\nWIDTH=%d\nHEIGHT=%d", &w, &h);
    return h;
  }

  // From the main window to the radio window of a new radio job: the toolbar's "新 增", the
  // editor's "新 增", the kind "網路電台", then "...". Returns the radio window.
  std::string OpenRadioWindow(ProgramRun& run) {
    EXPECT_TRUE(WaitUntil([&] { return Shown("Tidewarden"); }, 15s)) << run.Report();
    const std::string main = Window("Tidewarden");
    std::this_thread::sleep_for(500ms);
    // The toolbar's first button, 49 pixels up from the bottom of the client area.
    Click(main, 16, ClientHeight(main) - 49 + 4 + 12);
    EXPECT_TRUE(WaitUntil([&] { return Shown(kEditorTitle); }, 10s)) << run.Report();
    const std::string editor = Window(kEditorTitle);
    std::this_thread::sleep_for(300ms);
    Click(editor, 175, 348);  // cmdNew
    Click(editor, 108, 347);  // cboMediaType: the list opens on "本地音樂"
    Key("Up");
    Key("Return");
    Click(editor, 345, 323);  // cmdFiles "..."
    EXPECT_TRUE(WaitUntil([&] { return Shown(kRadioTitle); }, 10s)) << run.Report();
    std::this_thread::sleep_for(300ms);
    return Window(kRadioTitle);
  }

  // Once the results have come: a screenshot of them (its name in the temporary folder), then
  // a double click on the second row, which chooses it and hides the window, then the editor's
  // cmdSaveJob (the job goes into the table) and cmdSave (the table is written, the editor
  // closes). The job file's lines then; none when a step failed.
  std::vector<std::string> ChooseSecondRowAndSave(ProgramRun& run, const std::string& radio,
                                                  const std::string& shot_name) {
    std::this_thread::sleep_for(800ms);
    const std::string shot = (fs::temp_directory_path() / shot_name).string();
    EXPECT_TRUE(x_.Screenshot(shot));
    std::printf("screenshot: %s\n", shot.c_str());
    Click(radio, 150, 30 + 1 + 45 + 22, 2);
    if (!WaitUntil([&] { return !Shown(kRadioTitle); }, 5s)) {
      ADD_FAILURE() << "the radio window stayed\n" << run.Report();
      return {};
    }
    const std::string editor = Window(kEditorTitle);
    if (editor.empty()) {
      ADD_FAILURE() << "no editor";
      return {};
    }
    Click(editor, 338, 348);  // cmdSaveJob
    Click(editor, 297, 348);  // cmdSave
    if (!WaitUntil([&] { return !Shown(kEditorTitle); }, 5s)) {
      ADD_FAILURE() << "the editor stayed\n" << run.Report();
      return {};
    }
    return JobFileLines(ReadFile(home_ + "/JobList.dbs"));
  }

  XSession x_;
  TempDir dir_{"radio"};
  std::string home_ = dir_ / "home";
  std::string run_ = dir_ / "run";
};

TEST_F(RadioE2e, AStationFoundByNameBecomesARadioJobThatPlaysAtItsTime) {
  const std::string page = ReadFile(TW_SOURCE "/tests/radio/fixtures/shoutcast_answer.txt");
  ASSERT_FALSE(page.empty());
  const std::string tone = ToneWav(3.0);
  std::atomic<int> port{0};
  test::TestHttpServer server([&](const test::HttpRequest& request) {
    test::HttpResponse r;
    if (request.target.starts_with("/embed_module?")) {
      r.headers = {{"Content-Type", "application/json; charset=utf-8"}};
      r.body = page;
    } else if (request.target == "/sbin/tunein-station.pls?id=1002") {
      r.headers = {{"Content-Type", "audio/x-scpls"}};
      r.body = "[playlist]\nNumberOfEntries=1\nFile1=http://127.0.0.1:" + std::to_string(port.load()) +
               "/stream/1002.wav\nLength1=-1\nVersion=2\n";
    } else if (request.target == "/stream/1002.wav") {
      r.headers = {{"Content-Type", "audio/wav"}};
      r.body = tone;
    } else {
      r.status = 404;
    }
    return r;
  });
  port = server.port();
  WriteFile(home_ + "/Setting.ini", "[Setting]\r\nSavedVolume=60\r\nShoutcastDirectoryUrl=" +
                                        server.BaseUrl() + "\r\nShoutcastTuneInUrl=" + server.BaseUrl() +
                                        "\r\nFallbackAfter=0\r\n");
  LaunchOptions options;
  // A new job's first run is the next ten-minute mark: 10:00, 50 seconds on.
  options.fake_time = "2026-12-18 09:59:10";
  options.extra_env["TW_MPV_AO"] = "pcm";
  ProgramRun run(x_, home_, run_, options);
  const std::string radio = OpenRadioWindow(run);
  ASSERT_FALSE(radio.empty()) << run.Report();

  // A name search: the name option, the text, "搜 尋".
  Click(radio, 295, 14);
  Click(radio, 414, 14);
  x_.Xdotool({"type", "--delay", "50", "jazz"});
  Click(radio, 552, 14);
  ASSERT_TRUE(WaitUntil([&] { return !server.Requests().empty(); }, 10s)) << run.Report();
  EXPECT_EQ(server.Requests()[0].target, "/embed_module?reqType=KEYWORD_SEARCH&cnt=999&s=jazz");
  // The second row of the results, chosen and saved.
  const auto lines = ChooseSecondRowAndSave(run, radio, "tidewarden-radio-list.png");
  ASSERT_EQ(lines.size(), 1u) << run.Report();
  const std::string url = server.BaseUrl() + "/sbin/tunein-station.pls?id=1002";
  EXPECT_NE(lines[0].find("\t" + url + "\t"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("|0\t"), std::string::npos) << lines[0];  // a radio job
  EXPECT_NE(lines[0].find("\t2026/12/18 上午 10:00:00"), std::string::npos) << lines[0];

  // At 10:00 the job fires: the player fetches the playlist, then the stream, and it sounds.
  const std::string dump = home_ + "/audiodump.wav";
  const auto asked_for = [&](const std::string& target) {
    const auto requests = server.Requests();
    return std::any_of(requests.begin(), requests.end(),
                       [&](const test::HttpRequest& r) { return r.target == target; });
  };
  // (A program that has ended stops the wait.)
  WaitUntil([&] { return asked_for("/stream/1002.wav") || !run.process().Running(); }, 70s, 200ms);
  ASSERT_TRUE(asked_for("/stream/1002.wav")) << run.Report();
  EXPECT_TRUE(asked_for("/sbin/tunein-station.pls?id=1002"));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(dump) && fs::file_size(dump) > 44100; }, 15s, 100ms))
      << run.Report();
  EXPECT_GT(SoundingShare(ReadFile(dump)), 0.25) << "the stream played silently";

  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
  // The window was unloaded with the others: genre and text written at the end.
  const std::string ini = ReadFile(home_ + "/Setting.ini");
  EXPECT_NE(ini.find("SearchType=1"), std::string::npos) << ini;
  EXPECT_NE(ini.find("SearchName=jazz"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Genre=0"), std::string::npos) << ini;
}

TEST_F(RadioE2e, ADirectoryThatDoesNotAnswerIsToldAndNothingFreezes) {
  test::RefusingPort refusing;
  test::TestHttpServer silent([](const test::HttpRequest&) {
    test::HttpResponse r;
    r.hang = true;
    return r;
  });
  WriteFile(home_ + "/Setting.ini",
            "[Setting]\r\nShoutcastDirectoryUrl=http://127.0.0.1:" + std::to_string(refusing.port()) +
                "\r\nIcecastDirectoryUrl=" + silent.BaseUrl() + "\r\n");
  ProgramRun run(x_, home_, run_);
  const std::string radio = OpenRadioWindow(run);
  ASSERT_FALSE(radio.empty()) << run.Report();

  // SHOUTcast refuses: its reason in a box titled "Tidewarden" (the main window is hidden
  // while the editor is open); once it is dismissed the button searches again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    Click(radio, 552, 14);
    ASSERT_TRUE(WaitUntil([&] { return Shown("Tidewarden"); }, 10s)) << run.Report();
    std::this_thread::sleep_for(300ms);
    Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !Shown("Tidewarden"); }, 5s)) << run.Report();
  }

  // Icecast holds its answer back: the window stays responsive, and "關 閉" hides it at once.
  Click(radio, 58, 14);  // cmbRadioType opens on "SHOUTcast"
  Key("Down");
  Key("Return");
  Click(radio, 552, 14);
  ASSERT_TRUE(WaitUntil([&] { return !silent.Requests().empty(); }, 10s)) << run.Report();
  Click(radio, 472 + 66, 350);  // cmdCancel
  EXPECT_TRUE(WaitUntil([&] { return !Shown(kRadioTitle); }, 3s)) << run.Report();
  EXPECT_TRUE(Shown(kEditorTitle));
  EXPECT_FALSE(Shown("Tidewarden"));
  // "..." again while that fetch still waits brings the same window back; its close box
  // hides it as "關 閉" does.
  Click(Window(kEditorTitle), 345, 323);
  ASSERT_TRUE(WaitUntil([&] { return Shown(kRadioTitle); }, 5s)) << run.Report();
  EXPECT_EQ(Window(kRadioTitle), radio);
  std::this_thread::sleep_for(300ms);
  x_.Xdotool({"windowactivate", "--sync", radio});
  Key("alt+F4");
  EXPECT_TRUE(WaitUntil([&] { return !Shown(kRadioTitle); }, 3s)) << run.Report();
  EXPECT_EQ(x_.FindAllWindows(kRadioTitle).size(), 1u);  // hidden, not gone
  EXPECT_FALSE(Shown("Tidewarden"));

  // The program ends with the fetch still waiting: cleanly, and the window unloaded.
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s)) << run.Report();
  EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
  const std::string ini = ReadFile(home_ + "/Setting.ini");
  EXPECT_NE(ini.find("Genre=0"), std::string::npos) << ini;
}

TEST_F(RadioE2e, ARadioBrowserStationFoundByNameGoesIntoTheJob) {
  const std::string answer = ReadFile(TW_SOURCE "/tests/radio/fixtures/radiobrowser_name.json");
  ASSERT_FALSE(answer.empty());
  test::TestHttpServer server([&](const test::HttpRequest& request) {
    test::HttpResponse r;
    if (request.target.starts_with("/json/stations/search?")) {
      r.headers = {{"Content-Type", "application/json"}};
      r.body = answer;
    } else if (request.target.starts_with("/json/url/")) {
      r.headers = {{"Content-Type", "application/json"}};
      r.body = "{\"ok\":true}";
    } else {
      r.status = 404;
    }
    return r;
  });
  // The search text comes from the settings, as the window left it last time: xdotool types a
  // character outside the keyboard map by remapping a key just before it presses it, and the
  // program sometimes reads the press before the new map (it lost one or both of these two in
  // 5 of 28 runs).
  WriteFile(home_ + "/Setting.ini", "[Setting]\r\nSavedVolume=60\r\nRadioBrowserUrl=" + server.BaseUrl() +
                                        "\r\nSearchType=1\r\nSearchName=古典\r\n");
  LaunchOptions options;
  options.fake_time = "2026-12-18 09:50:10";  // the new job's first run, 10:00, lies beyond the test
  ProgramRun run(x_, home_, run_, options);
  const std::string radio = OpenRadioWindow(run);
  ASSERT_FALSE(radio.empty()) << run.Report();

  // The fifth directory, then a search by the stored name.
  Click(radio, 58, 14);  // cmbRadioType opens on "SHOUTcast"
  for (int i = 0; i < 4; ++i) Key("Down");
  Key("Return");
  Click(radio, 552, 14);
  ASSERT_TRUE(WaitUntil([&] { return !server.Requests().empty(); }, 10s)) << run.Report();
  const std::string search = server.Requests()[0].target;
  EXPECT_NE(search.find("name=%E5%8F%A4%E5%85%B8"), std::string::npos) << search;
  EXPECT_NE(search.find("limit=200"), std::string::npos) << search;
  EXPECT_NE(search.find("hidebroken=true"), std::string::npos) << search;
  // The second row (the station without an address is left out of the list).
  const auto lines = ChooseSecondRowAndSave(run, radio, "tidewarden-radio-browser.png");
  ASSERT_EQ(lines.size(), 1u) << run.Report();
  EXPECT_NE(lines[0].find("\thttps://late.example.test/live.aac\t"), std::string::npos) << lines[0];

  // The choice was reported once, for that station.
  const auto reported = [&] {
    int n = 0;
    for (const auto& r : server.Requests()) n += r.target == "/json/url/9a1e6c52-5b7d-4c1e-9f0a-11aa22bb33c2";
    return n;
  };
  EXPECT_TRUE(WaitUntil([&] { return reported() == 1; }, 5s));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(reported(), 1);
  run.process().Signal(SIGTERM);
  ASSERT_TRUE(run.process().WaitExit(10s));
  EXPECT_EQ(run.process().ExitCode(), 0) << run.Log();
}

}  // namespace
}  // namespace tw::e2e
