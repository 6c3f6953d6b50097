// The alarm guard with the real player (null audio output) and streams from a local server:
// streams that never sound (digital silence among them) end in the fallback sound after one
// retry; one that sounds is left alone; stop and a new job end the fallback; a missing file
// plays it; 0 turns it all off.
#include "main/AlarmGuard.h"

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <QTemporaryDir>
#include <cstdint>
#include <string>

#include "PlayerTestMedia.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "main/MediaPlayer.h"
#include "main/Playback.h"

namespace tw {
namespace {

using test::MakeWav;
using test::TestHttpServer;
using test::WaitUntil;

// Short limits so that each case takes seconds.
AlarmSettings Quick() {
  AlarmSettings s;
  s.fallback_after_ms = 2000;
  s.fallback_for_ms = 60000;
  return s;
}

class AlarmGuardTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureQtApp(); }

  // True once the guard plays the fallback and the player really plays it.
  bool FallbackSounds(AlarmGuard& guard, MediaPlayer& player, int timeout_ms) {
    return WaitUntil([&] { return guard.FallbackPlaying() && player.playState() == kStatePlaying; },
                     timeout_ms);
  }

  MediaPlayer player_{"null"};
};

TEST_F(AlarmGuardTest, StreamsThatDoNotSoundEndInTheFallbackAfterOneRetry) {
  TestHttpServer server;
  server.Add("/silent", {"audio/mpeg", "", "", true});         // answers nothing at all
  server.Add("/short", {"audio/wav", MakeWav(3.0), "", false});  // sounds 3 s, then ends
  // Plays on, its position moving, but every sample is 0.
  std::string quiet = MakeWav(20.0);
  std::fill(quiet.begin() + 44, quiet.end(), '\0');
  server.Add("/quiet", {"audio/wav", quiet, "", false});
  struct Case {
    std::string name;
    std::string url;
    std::string path;  // whose requests are counted
  };
  const Case cases[] = {
      {"no audio", server.Url("/silent"), "/silent"},
      {"404", server.Url("/gone"), "/gone"},
      {"stops after 3 s", server.Url("/short"), "/short"},
      {"digital silence", server.Url("/quiet"), "/quiet"},
      {"refused", "http://127.0.0.1:" + std::to_string(test::UnusedPort()) + "/radio", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlarmGuard guard(player_);
    player_.setURL(ToU16(c.url));
    ASSERT_TRUE(player_.play());
    guard.WatchStream(ToU16(c.url), Quick());
    // Two attempts of at most "after" (or 3 s of sound and the stall) and the switch.
    ASSERT_TRUE(FallbackSounds(guard, player_, 16000)) << "status: " << Utf16ToUtf8(player_.status());
    if (!c.path.empty()) {
      EXPECT_EQ(server.Requests(c.path), 2);
    }
    EXPECT_NE(player_.URL().find(u"tidewarden-chime"), std::u16string::npos);
    EXPECT_EQ(guard.Notice().rfind(u"電台無法播放，改播備用鈴聲", 0), 0u) << Utf16ToUtf8(guard.Notice());
    guard.Cancel();
    player_.close();
    player_.stop();
  }
}

TEST_F(AlarmGuardTest, AStreamThatSoundsKeepsPlayingWithoutFallback) {
  TestHttpServer server;
  server.Add("/good", {"audio/wav", MakeWav(20.0), "", false});
  AlarmGuard guard(player_);
  player_.setURL(ToU16(server.Url("/good")));
  ASSERT_TRUE(player_.play());
  // How soon the player first sounds depends on the machine's load, not on the guard: watched
  // once it sounds, the stream has to go on sounding through the guard's 2 s limit.
  ASSERT_TRUE(WaitUntil([&] { return player_.playState() == kStatePlaying && player_.currentPosition() > 0.2; }, 30000));
  guard.WatchStream(ToU16(server.Url("/good")), Quick());
  test::Pump(5000);  // beyond the 2 s limit
  EXPECT_FALSE(guard.FallbackPlaying());
  EXPECT_EQ(player_.playState(), kStatePlaying);
  EXPECT_EQ(player_.URL(), ToU16(server.Url("/good")));
  EXPECT_EQ(server.Requests("/good"), 1);
  EXPECT_TRUE(guard.Notice().empty());
}

TEST_F(AlarmGuardTest, TheFallbackRepeatsUntilItsTimeIsOut) {
  AlarmGuard guard(player_);
  AlarmSettings s = Quick();
  s.fallback_for_ms = 8000;  // the chime lasts 3 s: it has to start again at least once
  int ended = 0;
  QObject::connect(&guard, &AlarmGuard::FallbackEnded, [&] { ++ended; });
  guard.FileMissing(u"/nonexistent/晨曲.mp3", s);
  ASSERT_TRUE(FallbackSounds(guard, player_, 5000));
  EXPECT_EQ(guard.Notice(), u"音樂檔無法播放，改播備用鈴聲：找不到 晨曲.mp3");
  // After the first round ends, the next begins.
  ASSERT_TRUE(WaitUntil([&] { return player_.playState() != kStatePlaying; }, 5000));
  EXPECT_TRUE(FallbackSounds(guard, player_, 3000));
  ASSERT_TRUE(WaitUntil([&] { return ended == 1; }, 8000));
  EXPECT_FALSE(guard.FallbackPlaying());
  test::Pump(1500);
  EXPECT_NE(player_.playState(), kStatePlaying);
  EXPECT_TRUE(guard.Notice().empty());
}

TEST_F(AlarmGuardTest, TheConfiguredSoundPlaysAndOneThatFailsGivesWayToTheChime) {
  QTemporaryDir dir;
  const QString good = dir.filePath(QStringLiteral("鬧鈴.wav"));
  test::WriteBytes(good.toStdString(), MakeWav(2.0));
  const QString broken = dir.filePath(QStringLiteral("broken.wav"));
  test::WriteBytes(broken.toStdString(), "this is no sound at all");

  AlarmGuard guard(player_);
  AlarmSettings s = Quick();
  s.fallback_sound = good.toStdU16String();
  guard.FileMissing(u"/nonexistent.mp3", s);
  ASSERT_TRUE(FallbackSounds(guard, player_, 5000));
  EXPECT_EQ(player_.URL(), good.toStdU16String());

  s.fallback_sound = broken.toStdU16String();
  guard.FileMissing(u"/nonexistent.mp3", s);
  ASSERT_TRUE(FallbackSounds(guard, player_, 8000));
  EXPECT_NE(player_.URL().find(u"tidewarden-chime"), std::u16string::npos);
}

TEST_F(AlarmGuardTest, OffWhenFallbackAfterIsZero) {
  AlarmGuard guard(player_);
  AlarmSettings off = Quick();
  off.fallback_after_ms = 0;
  const std::string refused = "http://127.0.0.1:" + std::to_string(test::UnusedPort()) + "/x";
  player_.setURL(ToU16(refused));
  ASSERT_TRUE(player_.play());
  guard.WatchStream(ToU16(refused), off);
  EXPECT_FALSE(guard.Watching());
  guard.FileMissing(u"/nonexistent.mp3", off);
  test::Pump(4000);
  EXPECT_FALSE(guard.FallbackPlaying());
  EXPECT_EQ(player_.URL(), ToU16(refused));
  EXPECT_EQ(player_.playState(), kStateStopped);
}

TEST(AlarmSettingsTest, ReadFromTheSettingsWithDefaults) {
  QTemporaryDir dir;
  const std::string ini = dir.filePath(QStringLiteral("Setting.ini")).toStdString();
  AlarmSettings s = ReadAlarmSettings(ini);  // no file
  EXPECT_EQ(s.fallback_after_ms, 20000);
  EXPECT_EQ(s.fallback_for_ms, 600000);
  EXPECT_TRUE(s.fallback_sound.empty());
  test::WriteBytes(ini, "[Setting]\r\nFallbackAfter=0\r\nFallbackMinutes=0\r\nFallbackSound= /a b.wav \r\n");
  s = ReadAlarmSettings(ini);
  EXPECT_EQ(s.fallback_after_ms, 0);
  EXPECT_EQ(s.fallback_for_ms, 600000);
  EXPECT_EQ(s.fallback_sound, u"/a b.wav");
  test::WriteBytes(ini, "[Setting]\r\nFallbackAfter=45\r\nFallbackMinutes=3\r\n");
  s = ReadAlarmSettings(ini);
  EXPECT_EQ(s.fallback_after_ms, 45000);
  EXPECT_EQ(s.fallback_for_ms, 180000);
}

TEST(AlarmSettingsTest, TheChimeIsAWavThatIsHeard) {
  const std::string wav = MakeChimeWav();
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  // 3 s of 22050 Hz 16-bit mono.
  EXPECT_EQ(wav.size() - 44, 2u * 22050 * 3);
  int64_t loud = 0;
  int peak = 0;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    const int v = static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | (static_cast<uint8_t>(wav[i + 1]) << 8));
    peak = std::max(peak, std::abs(v));
    if (std::abs(v) > 1000) ++loud;
  }
  EXPECT_GT(peak, 6000);
  EXPECT_LT(peak, 32768);
  EXPECT_GT(loud, 22050 / 2);  // well over half a second clearly audible
}

}  // namespace
}  // namespace tw
