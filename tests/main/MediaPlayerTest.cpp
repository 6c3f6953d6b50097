/*
 * Drives MediaPlayer through its public calls with the silent "null" output, on WAV files written
 * to a temporary folder and on streams and playlists from a local HTTP server. A test sets an
 * address, plays, and then keeps the Qt loop running until a state, status or position turns up,
 * because opening and playing report back later. Pumping the loop a while longer after that shows
 * that no late event changes the result. Some tests also change the process environment or look at
 * which libraries it has loaded, so they put the variables back or run in a process of their own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "PlayerTestMedia.h"
#include "core/Text.h"
#include "main/MediaPlayer.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::TestHttpServer;
using test::WaitUntil;

std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }

// Seconds are cut, not rounded: 3599.9 is still 59:59. The hour part appears from 3600 on and has
// no leading zero, so 3725 gives 1 hour, 2 minutes and 5 seconds, 1:02:05. Negative values,
// infinity and NaN all read 00:00. The cap is a million years of 366 days: 1000000 * 366 * 24 =
// 8784000000 hours.
TEST(MediaTimeTextTest, MinutesAndSecondsThenHours) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},        {0.99, "00:00"},   {5, "00:05"},      {65, "01:05"},
      {200.4, "03:20"},    {3599.9, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"},
      {36000, "10:00:00"}, {-3, "00:00"},
      // Past any real length: capped at a million years, never an out-of-range conversion.
      {1e19, "8784000000:00:00"}, {HUGE_VAL, "00:00"}, {NAN, "00:00"}, {-1e19, "00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(MediaTimeText(c.seconds)), c.text) << c.seconds;
  }
}

// GoogleTest builds a new fixture for each test, so the folder, the files and the server's request
// counts start afresh. Players are locals of the test bodies and are gone before the server and
// the folder are.
class MediaPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    // A fatal failure in SetUp keeps the test body from running, so no test works with paths in a
    // folder that does not exist.
    ASSERT_TRUE(dir_.isValid());
    wav3_ = Path("tone3.wav");
    test::WriteBytes(wav3_, test::MakeWav(3));
    wav40_ = Path("tone40.wav");
    test::WriteBytes(wav40_, test::MakeWav(40));
    server_.Add("/tone.wav", {"audio/wav", test::MakeWav(3), {}, false});
    // The playlist's entry is built from the running server's own address, so playing the list
    // ends in a second request, for /tone.wav.
    server_.Add("/list.pls", {"audio/x-scpls",
                              "[playlist]\nNumberOfEntries=1\nFile1=" + server_.Url("/tone.wav") +
                                  "\nTitle1=Tone\nLength1=-1\nVersion=2\n",
                              {},
                              false});
    server_.Add("/list.m3u", {"audio/x-mpegurl",
                              "#EXTM3U\n#EXTINF:-1,Tone\n" + server_.Url("/tone.wav") + "\n",
                              {},
                              false});
    // The list itself loads, but /gone.mp3 is not among the server's entries, so the failure comes
    // from the entry and not from the list.
    server_.Add("/dead.pls", {"audio/x-scpls",
                              "[playlist]\nNumberOfEntries=1\nFile1=" + server_.Url("/gone.mp3") +
                                  "\nVersion=2\n",
                              {},
                              false});
    // The tests count on this address to take the request and then give no answer, which keeps a
    // player connecting for as long as they need.
    server_.Add("/silent", {"audio/mpeg", {}, {}, true});
    test::WriteBytes(Path("local.pls"), "[playlist]\nNumberOfEntries=1\nFile1=" +
                                            server_.Url("/tone.wav") + "\nVersion=2\n");
    test::WriteBytes(Path("local.m3u"), server_.Url("/tone.wav") + "\n");
  }

  // Only joins the name to the folder and creates nothing, so it also serves for files that have
  // to be missing.
  std::string Path(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
  }

  // Returns false when the time runs out instead of failing, so the caller chooses between ASSERT
  // and EXPECT and can add the player's status to the message.
  static bool WaitState(MediaPlayer& p, int state, int timeout_ms) {
    return WaitUntil([&] { return p.playState() == state; }, timeout_ms);
  }

  // The result of play() is dropped here. Tests read the outcome from the state and status, and
  // the ones that need the result call play() themselves.
  static void Play(MediaPlayer& p, const std::string& address) {
    p.setURL(Utf8ToUtf16(address));
    p.play();
  }

  QTemporaryDir dir_;
  std::string wav3_, wav40_;
  TestHttpServer server_;
};

TEST_F(MediaPlayerTest, LocalFileOpensPlaysAndEndsOnce) {
  MediaPlayer p("null");
  ASSERT_TRUE(p.isAvailable());
  int stopped_reports = 0;
  // Counts the signals that arrive while the state reads stopped. A doubled end would leave the
  // state unchanged and show only in this count.
  QObject::connect(&p, &MediaPlayer::stateChanged, [&] {
    if (p.playState() == kStateStopped) ++stopped_reports;
  });
  EXPECT_EQ(p.playState(), kStateUndefined);
  Play(p, wav3_);
  // Asynchronous: right after play nothing about the media is known yet.
  EXPECT_EQ(p.playState(), kStateTransitioning);
  EXPECT_EQ(U8(p.status()), "正在開啟檔案...");
  EXPECT_FALSE(p.durationKnown());
  EXPECT_EQ(p.duration(), 0);

  ASSERT_TRUE(WaitState(p, kStatePlaying, 5000)) << U8(p.status());
  EXPECT_EQ(U8(p.status()), "正在播放");
  EXPECT_TRUE(p.durationKnown());
  EXPECT_NEAR(p.duration(), 3.0, 0.05);
  EXPECT_EQ(U8(p.durationString()), "00:03");
  const double first = p.currentPosition();
  // Measured from the first reading and not from 0, because the position may already have moved
  // when the playing state is seen.
  EXPECT_TRUE(WaitUntil([&] { return p.currentPosition() > first + 0.4; }, 3000))
      << p.currentPosition();
  // The last digit is left open: a three-second file stays below ten seconds, but how far it has
  // come depends on timing.
  EXPECT_EQ(U8(p.currentPositionString()).substr(0, 4), "00:0");

  ASSERT_TRUE(WaitState(p, kStateStopped, 6000)) << U8(p.status());
  EXPECT_EQ(U8(p.status()), "已停止");
  // At the end the position stands at the length, so the two compare equal.
  EXPECT_DOUBLE_EQ(p.currentPosition(), p.duration());
  // Half a second more of the loop gives a second end report the time to arrive before the count
  // is checked.
  test::Pump(500);
  EXPECT_EQ(stopped_reports, 1);
  EXPECT_EQ(p.playState(), kStateStopped);
}

TEST_F(MediaPlayerTest, StreamsAndPlaylistsReachPlaying) {
  const struct {
    const char* name;
    std::string address;
  } cases[] = {
      {"http file", server_.Url("/tone.wav")}, {"http .pls", server_.Url("/list.pls")},
      {"http .m3u", server_.Url("/list.m3u")}, {"local .pls", Path("local.pls")},
      {"local .m3u", Path("local.m3u")},
      {"scheme in capitals", "HTTP" + server_.Url("/tone.wav").substr(4)},
  };
  MediaPlayer p("null");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Play(p, c.address);
    // The text depends on the address given, not on where the sound comes from. A local list opens
    // as a file although its entry is an http address.
    EXPECT_EQ(U8(p.status()), c.address.find("://") != std::string::npos ? "正在連線..." : "正在開啟檔案...");
    EXPECT_TRUE(WaitState(p, kStatePlaying, 5000)) << U8(p.status());
    EXPECT_EQ(U8(p.status()), "正在播放");
    // Closing leaves the state undefined, so the next round cannot take this round's playing state
    // for its own.
    p.close();
    EXPECT_EQ(p.playState(), kStateUndefined);
  }
  // All six cases end at /tone.wav, two directly and four through a playlist. More requests are
  // allowed, since one play may ask more than once.
  EXPECT_GE(server_.Requests("/tone.wav"), 6);
}

TEST_F(MediaPlayerTest, StreamTitleJoinsThePlayingStatus) {
  server_.Add("/icy", {"audio/wav", test::MakeWav(20), "晨間音樂 - Morning", false});
  MediaPlayer p("null");
  Play(p, server_.Url("/icy"));
  // Waits for both conditions together, because the title may arrive after the state has turned to
  // playing.
  EXPECT_TRUE(
      WaitUntil([&] { return p.playState() == kStatePlaying && !p.streamTitle().empty(); }, 5000))
      << U8(p.status());
  EXPECT_EQ(U8(p.streamTitle()), "晨間音樂 - Morning");
  EXPECT_EQ(U8(p.status()), "正在播放：晨間音樂 - Morning");
}

TEST_F(MediaPlayerTest, FailuresEndStoppedWithTheirReasonAndTheLoopRuns) {
  // The file exists and is not empty, so the reason has to be its content and not a missing file.
  test::WriteBytes(Path("junk.mp3"), std::string(3000, '\x5a'));
  const struct {
    const char* name;
    std::string address;
    const char* status;
  } cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(test::UnusedPort()) + "/radio",
       "無法播放：伺服器拒絕連線"},
      {"404", server_.Url("/nothing-here"), "無法播放：伺服器回應 HTTP 404"},
      {"no answer", server_.Url("/silent"), "無法播放：連線逾時"},
      {"playlist of a dead entry", server_.Url("/dead.pls"), "無法播放：伺服器回應 HTTP 404"},
      {"missing file", Path("missing.mp3"), "無法播放：找不到檔案"},
      {"not audio", Path("junk.mp3"), "無法播放：不支援的媒體格式"},
  };
  MediaPlayer p("null");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Watches the Qt loop during the attempt. Its longest gap has to stay under 300 ms even for
    // /silent, where the player waits for its connection timeout, so that wait may not block this
    // thread.
    test::LoopWatch watch;
    QElapsedTimer clock;
    clock.start();
    Play(p, c.address);
    ASSERT_TRUE(WaitState(p, kStateStopped, 10000)) << U8(p.status());
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(U8(p.status()), c.status);
    EXPECT_FALSE(p.durationKnown());
    EXPECT_LT(watch.MaxGapMs(), 300);
  }

  // The output is given to the constructor, so this case needs a player of its own. The file is a
  // good one, which leaves the output as the reason for the failure.
  MediaPlayer without_output("no-such-output");
  Play(without_output, wav3_);
  ASSERT_TRUE(WaitState(without_output, kStateStopped, 5000));
  EXPECT_EQ(U8(without_output.status()), "無法播放：無法開啟音訊裝置");
}

TEST_F(MediaPlayerTest, ClosingOrEndingWhileAStreamConnectsDoesNotWait) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "closed");
    auto p = std::make_unique<MediaPlayer>("null");
    Play(*p, server_.Url("/silent"));
    // The request has to be at the server before the clock starts. Otherwise the close could come
    // before the connection and would prove nothing about breaking one off.
    ASSERT_TRUE(WaitUntil([&] { return server_.Requests("/silent") > 0; }, 3000));
    test::Pump(100);
    QElapsedTimer clock;
    clock.start();
    if (destroy) {
      p.reset();
    } else {
      p->close();
      EXPECT_EQ(p->playState(), kStateUndefined);
      test::Pump(300);
      EXPECT_EQ(p->playState(), kStateUndefined);
    }
    // The closed case includes the 300 ms pumped above, so about 1200 of its 1500 ms remain for
    // the close. The destroyed case has no pump and gets 1000.
    EXPECT_LT(clock.elapsed(), destroy ? 1000 : 1500);
  }
}

TEST_F(MediaPlayerTest, AddressesOutsideFilesAndStreamsAreRefused) {
  const char* refused[] = {"lavfi://sine", "av://lavfi:sine", "fd://0",
                           "memory://abc", "ytdl://abc",      "edl://"};
  MediaPlayer p("null");
  for (const char* address : refused) {
    SCOPED_TRACE(address);
    Play(p, address);
    // Checked without running the loop, so the refusal has to be decided inside play() itself. The
    // pump below then shows that nothing starts afterwards.
    EXPECT_EQ(p.playState(), kStateStopped);
    EXPECT_EQ(U8(p.status()), "無法播放：不支援的位址");
    test::Pump(400);
    EXPECT_EQ(p.playState(), kStateStopped);
  }
  // An empty address gets a reason of its own, apart from that of an unsupported one.
  Play(p, "");
  EXPECT_EQ(U8(p.status()), "無法播放：沒有指定要播放的媒體");

  // A refused address also ends what played before it.
  Play(p, wav40_);
  // The 40-second file cannot reach its own end during the 600 ms below, so the stopped state can
  // come only from the refused address.
  ASSERT_TRUE(WaitState(p, kStatePlaying, 5000));
  Play(p, "lavfi://sine");
  test::Pump(600);
  EXPECT_EQ(p.playState(), kStateStopped);
  EXPECT_EQ(p.currentPosition(), 0);
}

TEST_F(MediaPlayerTest, StopAndCloseHoldAgainstLateEvents) {
  MediaPlayer p("null");
  Play(p, wav40_);
  ASSERT_TRUE(WaitState(p, kStatePlaying, 5000));
  // The position has to be clear of 0 first, or the 0 expected after the stop would not show a
  // reset.
  ASSERT_TRUE(WaitUntil([&] { return p.currentPosition() > 0.5; }, 3000));
  p.stop();
  EXPECT_EQ(p.playState(), kStateStopped);
  EXPECT_EQ(U8(p.status()), "已停止");
  test::Pump(500);
  EXPECT_EQ(p.playState(), kStateStopped);
  EXPECT_EQ(p.currentPosition(), 0);

  // No address is set again: stop() keeps the media, so play() starts the same file. close() below
  // goes further and clears state, status and length.
  p.play();
  ASSERT_TRUE(WaitState(p, kStatePlaying, 5000));
  p.close();
  EXPECT_EQ(p.playState(), kStateUndefined);
  EXPECT_EQ(U8(p.status()), "");
  test::Pump(500);
  EXPECT_EQ(p.playState(), kStateUndefined);
  EXPECT_EQ(p.duration(), 0);
  EXPECT_FALSE(p.durationKnown());
  // Stopping what is closed changes nothing.
  p.stop();
  EXPECT_EQ(p.playState(), kStateUndefined);
}

TEST_F(MediaPlayerTest, MediaReplacedAtOnceReportsOnlyTheNewOne) {
  MediaPlayer p("null");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Play(p, wav40_);
    // libmpv opens the first file meanwhile; its events wait in the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // The sleep above does not run the Qt loop, so whatever the first file reported is still
    // undelivered when its replacement is asked for.
    Play(p, wav3_);
    int playing_reports = 0;
    // Connected after the second play, so a playing report left over from the first file would be
    // counted along with the real one and make two.
    QObject::connect(&p, &MediaPlayer::stateChanged, &p, [&] {
      if (p.playState() == kStatePlaying) ++playing_reports;
    });
    ASSERT_TRUE(WaitState(p, kStatePlaying, 5000));
    test::Pump(300);
    EXPECT_TRUE(p.durationKnown());
    // The length tells the files apart: 3 seconds for the new one, 40 for the one it replaced.
    EXPECT_NEAR(p.duration(), 3.0, 0.05);
    EXPECT_EQ(playing_reports, 1);
    // The handler refers to this round's local counter, so it has to be gone before the round ends
    // and the next one makes the player report again.
    p.disconnect();
    p.close();
  }
}

// Values outside 0 to 100 are pulled to the nearer end, so 150 reads back as 100 and -4 as 0. The
// readings are waited for because the volume may be reported with a delay.
TEST_F(MediaPlayerTest, VolumeIsClampedAndReachesLibmpv) {
  MediaPlayer p("null");
  ASSERT_TRUE(WaitUntil([&] { return p.volume() == 100; }, 2000));
  const struct {
    int set;
    int reported;
  } cases[] = {{35, 35}, {0, 0}, {150, 100}, {-4, 0}, {73, 73}};
  for (const auto& c : cases) {
    p.setVolume(c.set);
    EXPECT_TRUE(WaitUntil([&] { return p.volume() == c.reported; }, 2000))
        << c.set << " reported " << p.volume();
  }
}

TEST_F(MediaPlayerTest, SeekMovesThePlayingPosition) {
  MediaPlayer p("null");
  Play(p, wav40_);
  ASSERT_TRUE(WaitState(p, kStatePlaying, 5000));
  ASSERT_TRUE(WaitUntil([&] { return p.durationKnown(); }, 2000));
  p.setCurrentPosition(30);
  // The new position reads back at once, before the loop has run and the seek has been reported.
  EXPECT_EQ(p.currentPosition(), 30);
  // What libmpv reports afterwards stays at the new place and moves on from there.
  test::Pump(400);
  // About 0.4 seconds of playing puts the position near 30.4. The lower limit allows a landing
  // slightly before 30, the upper one some delay.
  EXPECT_GE(p.currentPosition(), 29.9);
  EXPECT_LT(p.currentPosition(), 31.5);
  EXPECT_TRUE(WaitUntil([&] { return p.currentPosition() > 30.3; }, 3000)) << p.currentPosition();
  EXPECT_EQ(p.playState(), kStatePlaying);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The name is kept as a pointer, so it has to outlive the object; the string literals used here
  // do.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may not stay
    // good after the change.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty when the variable was not set at all, which differs from set to an empty string: the
  // first is removed again at the end, the second is put back.
  std::optional<std::string> old_;
};

TEST_F(MediaPlayerTest, TheUsersOwnMpvSetUpIsNeverLoaded) {
  // A home whose mpv set-up would silence the player, run scripts and call a stream helper
  // for any address that fails to open; each of them leaves a mark when it runs.
  const fs::path home = Path("home");
  const fs::path conf = home / ".config" / "mpv";
  const fs::path bin = home / "bin";
  fs::create_directories(conf / "scripts");
  fs::create_directories(bin);
  const std::string marks = Path("marks");
  fs::create_directories(marks);
  // Gives a line of Lua that creates a file of this name in the marks folder, so a script that ran
  // is known by its file.
  auto lua_mark = [&](const std::string& name) {
    return "local f = io.open('" + marks + "/" + name + "', 'w') f:write('ran') f:close()\n";
  };
  test::WriteBytes((conf / "scripts" / "auto.lua").string(), lua_mark("script-folder"));
  test::WriteBytes((home / "named.lua").string(), lua_mark("script-option"));
  // Leaves its mark first and then fails, so a call is seen even though it yields no stream.
  const std::string helper = "#!/bin/sh\ntouch '" + marks + "/helper'\nexit 1\n";
  for (const char* name : {"yt-dlp", "youtube-dl"}) {
    test::WriteBytes((bin / name).string(), helper);
    ::chmod((bin / name).c_str(), 0755);
  }
  // Each setting has a visible effect: volume=0 would change the volume read below, the script and
  // the helper would leave marks, and the pcm output would write its sound file into the marks
  // folder.
  const std::string mpv_conf =
      "volume=0\nload-scripts=yes\nytdl=yes\nscript=" + (home / "named.lua").string() +
      "\nscript-opts=ytdl_hook-ytdl_path=" + (bin / "yt-dlp").string() +
      "\nao=pcm\nao-pcm-file=" + marks + "/pcm-output.wav\n";
  test::WriteBytes((conf / "mpv.conf").string(), mpv_conf);
  fs::create_directories(home / ".mpv");
  test::WriteBytes((home / ".mpv" / "config").string(), mpv_conf);

  // Set before the player is made and kept past its end, so both its start and its shutdown see
  // the prepared home.
  ScopedEnv env_home("HOME", home.string());
  ScopedEnv env_xdg("XDG_CONFIG_HOME", (home / ".config").string());
  ScopedEnv env_mpv("MPV_HOME", conf.string());
  const char* path = std::getenv("PATH");
  // The prepared folder comes first, so its helpers are found before installed ones. The rest of
  // the path stays, since the helper script needs touch.
  ScopedEnv env_path("PATH", bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
  {
    MediaPlayer p("null");
    // An address that fails is what would call the stream helper. The one that plays afterwards
    // would bring out the volume and output settings.
    Play(p, server_.Url("/nothing-here"));
    ASSERT_TRUE(WaitState(p, kStateStopped, 10000));
    Play(p, server_.Url("/tone.wav"));
    ASSERT_TRUE(WaitState(p, kStatePlaying, 5000)) << U8(p.status());
    test::Pump(300);
    EXPECT_EQ(p.volume(), 100);
  }
  // Looked at after the block has destroyed the player, so marks left during its shutdown count
  // too. The path in the message is read only on failure, when the folder has at least one entry.
  EXPECT_TRUE(fs::is_empty(marks)) << fs::directory_iterator(marks)->path();
}

// Whether libmpv is mapped into this process.
bool LibmpvMapped() {
  // On Linux this file lists the process's mappings with their file paths. If it cannot be opened
  // the loop does not run and the answer is false.
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/libmpv.so") != std::string::npos) return true;
  }
  return false;
}

// A player that has not played leaves libmpv unloaded; the first play loads it, starting with
// the volume set before. Run in a process of its own, where no other player has loaded it.
TEST_F(MediaPlayerTest, LibmpvLoadsOnTheFirstPlayWithTheVolumeSetBefore) {
  // This style starts the test program again for the child instead of only forking, so a libmpv
  // loaded by an earlier test is not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [&] {
    // Leaves with code 1 at once, without destructors. The parent expects 0, so any failed step
    // fails the test, with the reason on stderr.
    const auto fail = [](const std::string& why) {
      std::fprintf(stderr, "%s\n", why.c_str());
      std::_Exit(1);
    };
    MediaPlayer p("null");
    // Everything short of play() is called here. Of all this the volume alone may remain, and none
    // of it may load the library.
    p.setVolume(35);
    p.setURL(Utf8ToUtf16(wav3_));
    p.setCurrentPosition(1);
    p.stop();
    p.close();
    test::Pump(200);
    if (LibmpvMapped()) fail("libmpv is mapped before the first play");
    if (p.playState() != kStateUndefined || !p.status().empty() || p.volume() != 35 ||
        p.currentPosition() != 0 || p.durationKnown())
      fail("the player before its first play is not idle with the volume set");
    if (!p.play()) fail("the first play was refused: " + U8(p.status()));
    if (!WaitState(p, kStatePlaying, 5000)) fail("never played: " + U8(p.status()));
    if (!LibmpvMapped()) fail("libmpv is not mapped while playing");
    // Gives libmpv's own volume report time to arrive, so that 35 is not just the number
    // remembered from before the load.
    test::Pump(300);
    if (p.volume() != 35) fail("libmpv reports the volume " + std::to_string(p.volume()));
    p.setVolume(60);
    if (!WaitUntil([&] { return p.volume() == 60; }, 2000)) fail("a later volume did not reach libmpv");
    std::_Exit(0);
  };
  // The empty pattern matches any stderr output, so the exit code alone decides.
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// A player left stopped for its spell unused is ended, whatever stopped it; what the user sees
// stays, and the next play starts a new one with the volume set meanwhile. Never while it plays.
TEST_F(MediaPlayerTest, AnUnusedPlayerIsEndedAndTheNextPlayMakesANewOne) {
  MediaPlayer p("null");
  // 200 ms, so the release can be seen several times within one test.
  p.setReleaseAfter(200);
  int released = 0;
  QObject::connect(&p, &MediaPlayer::instanceReleased, [&] { ++released; });

  Play(p, wav3_);
  ASSERT_TRUE(WaitState(p, kStatePlaying, 5000)) << U8(p.status());
  // Playing for four spells and more.
  ASSERT_TRUE(WaitUntil([&] { return p.currentPosition() > 0.8; }, 5000)) << p.currentPosition();
  EXPECT_TRUE(p.hasInstance());
  EXPECT_EQ(released, 0);

  p.stop();
  ASSERT_TRUE(WaitUntil([&] { return !p.hasInstance(); }, 5000));
  EXPECT_EQ(released, 1);
  EXPECT_EQ(p.playState(), kStateStopped);
  EXPECT_EQ(U8(p.status()), "已停止");

  // No instance exists at this point, so the player has to remember the volume itself and hand it
  // to the one the next play creates.
  p.setVolume(60);
  Play(p, wav3_);
  EXPECT_EQ(p.playState(), kStateTransitioning);
  EXPECT_EQ(U8(p.status()), "正在開啟檔案...");
  ASSERT_TRUE(WaitState(p, kStatePlaying, 5000)) << U8(p.status());
  EXPECT_TRUE(p.hasInstance());
  EXPECT_NEAR(p.duration(), 3.0, 0.05);
  EXPECT_TRUE(WaitUntil([&] { return p.volume() == 60; }, 2000)) << p.volume();
  // Played to its end, then ended again.
  ASSERT_TRUE(WaitState(p, kStateStopped, 6000)) << U8(p.status());
  ASSERT_TRUE(WaitUntil([&] { return released == 2; }, 5000));
  EXPECT_EQ(U8(p.status()), "已停止");
  // The position was kept when the instance ended: it still stands at the length of the finished
  // file.
  EXPECT_DOUBLE_EQ(p.currentPosition(), p.duration());

  // A play that fails leaves it at rest too; the failure stays in the status.
  Play(p, Path("missing.wav"));
  ASSERT_TRUE(WaitUntil([&] { return p.playState() == kStateStopped && released == 3; }, 8000))
      << U8(p.status());
  // Compares the start of the text only, because the reason after the prefix is not what this test
  // is about.
  EXPECT_EQ(U8(p.status()).rfind("無法播放：", 0), 0u) << U8(p.status());
  Play(p, wav3_);
  EXPECT_TRUE(WaitState(p, kStatePlaying, 5000)) << U8(p.status());
}

// The first play waits for libmpv to load; what is asked of the player meanwhile holds.
TEST_F(MediaPlayerTest, StopsAndPlaysWhileLibmpvLoadsHold) {
  {
    MediaPlayer p("null");
    Play(p, wav40_);
    // The loop has not run since play(), so the stop arrives while that play is still pending.
    p.stop();
    // Long enough for the load to finish, so a play that had survived the stop would show in the
    // state.
    test::Pump(1500);
    EXPECT_EQ(p.playState(), kStateStopped);
    EXPECT_EQ(U8(p.status()), "已停止");
    EXPECT_EQ(p.currentPosition(), 0);
    EXPECT_FALSE(p.durationKnown());
  }
  {
    MediaPlayer p("null");
    Play(p, wav40_);
    p.close();
    Play(p, wav3_);
    ASSERT_TRUE(WaitState(p, kStatePlaying, 5000)) << U8(p.status());
    // 3 and not 40 seconds: the play before the close was dropped, and the later one was carried
    // out.
    EXPECT_NEAR(p.duration(), 3.0, 0.05);
  }
}

TEST_F(MediaPlayerTest, AMissingOrBrokenLibmpvFailsThePlayAndSaysSo) {
  // The three cases fail at different points: no file, a file the loader rejects, and a real
  // library that lacks the functions looked up in it.
  test::WriteBytes(Path("libmpv-broken.so.2"), "not a shared library");
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"missing", Path("gone/libmpv.so.2")},
      {"not a library", Path("libmpv-broken.so.2")},
      {"without the player's functions", "libc.so.6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the player exists and, being declared first, put back after the player is gone.
    ScopedEnv env("TW_LIBMPV", c.file);
    MediaPlayer p("null");
    p.setVolume(40);
    p.setURL(Utf8ToUtf16(wav3_));
    // The first play learns of it from the loader, the next ones at once.
    p.play();
    ASSERT_TRUE(WaitState(p, kStateStopped, 5000)) << U8(p.status());
    EXPECT_EQ(U8(p.status()), "無法播放：無法載入播放元件 libmpv");
    EXPECT_FALSE(p.isAvailable());
    // The rest of the player goes on as without media.
    p.stop();
    EXPECT_EQ(U8(p.status()), "已停止");
    // The result is checked here and not for the first play, which may return before the loader
    // has answered. Now the failure is known, and it takes the place of the stop text again.
    EXPECT_FALSE(p.play());
    EXPECT_EQ(U8(p.status()), "無法播放：無法載入播放元件 libmpv");
    p.close();
    EXPECT_EQ(p.playState(), kStateUndefined);
    EXPECT_EQ(p.volume(), 40);
  }
}

}  // namespace
}  // namespace tw
