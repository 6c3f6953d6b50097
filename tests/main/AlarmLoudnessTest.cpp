// The fade-in and the volume floor of scheduled jobs: the settings, the ramp, what is raised
// and that exactly that is put back.
#include "main/AlarmLoudness.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "PlaybackFakes.h"
#include "PlayerTestMedia.h"
#include "core/Settings.h"

namespace tw {
namespace {

using test::FakeAudioPlayer;

// Every row goes through the same Setting.ini, so a row that leaves out a key tests the default
// and not a leftover. Seconds come back as milliseconds, blanks around a number are accepted, and
// text that is no number gives the default. Numbers out of range are pulled to the nearest limit:
// 999999 seconds become 3600000 ms, a volume of 150 becomes 100 and -5 becomes 0.
TEST(LoudnessSettingsTest, ReadWithDefaultsAndLimits) {
  struct Case {
    const char* ini;
    int fade_in_ms, min_volume;
  };
  const Case cases[] = {
      {"", 0, 25},
      {"FadeInSeconds=8\r\nAlarmMinVolume=40\r\n", 8000, 40},
      {"FadeInSeconds=-3\r\nAlarmMinVolume=0\r\n", 0, 0},
      {"FadeInSeconds= 12 \r\nAlarmMinVolume=150\r\n", 12000, 100},
      {"FadeInSeconds=999999\r\nAlarmMinVolume=-5\r\n", 3600000, 0},
      {"FadeInSeconds=soon\r\nAlarmMinVolume=\r\n", 0, 25},
  };
  QTemporaryDir dir;
  const std::string ini = dir.filePath("Setting.ini").toStdString();
  for (const Case& c : cases) {
    test::WriteBytes(ini, std::string("[Setting]\r\n") + c.ini);
    const LoudnessSettings s = ReadLoudnessSettings(ini);
    EXPECT_EQ(s.fade_in_ms, c.fade_in_ms) << c.ini;
    EXPECT_EQ(s.min_volume, c.min_volume) << c.ini;
  }
}

// The expected volume is target × elapsed / fade, cut down to a whole number: 7999 of 8000 ms
// towards 80 is 79.99 and gives 79, so the target is reached only when the full time has passed. A
// negative elapsed time counts as the start, a time past the end holds the target, and a fade of 0
// gives the target at once.
TEST(FadeVolumeTest, RisesInEqualStepsToTheTarget) {
  struct Case {
    int64_t elapsed, fade;
    int target, volume;
  };
  const Case cases[] = {
      {0, 8000, 80, 0},     {-5, 8000, 80, 0},     {1000, 8000, 80, 10}, {4000, 8000, 80, 40},
      {7999, 8000, 80, 79}, {8000, 8000, 80, 80},  {60000, 8000, 80, 80}, {0, 0, 55, 55},
      {100, 0, 55, 55},     {2500, 10000, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FadeVolume(c.elapsed, c.fade, c.target), c.volume)
        << c.elapsed << " of " << c.fade << " towards " << c.target;
  }
}

// Adding 50 before the division by 100 rounds to the nearest unit instead of down. The levels are
// compared exactly, so RaisedOutput has to reach the same integer for 25 % as this helper does.
OutputLevel Output(bool muted, std::vector<int> percents) {
  OutputLevel level{"speakers", muted, {}};
  for (int p : percents) level.volumes.push_back(static_cast<uint32_t>((p * kOutputNorm + 50) / 100));
  return level;
}

// Each channel is held against the floor by itself, so 10 and 40 with a floor of 25 become 25 and
// 40, not a scaled pair. Mute is lifted even when the channels are loud enough, but a floor of 0
// switches the whole thing off and leaves a muted output muted.
TEST(RaisedOutputTest, UnmutesAndLiftsOnlyTheChannelsBelowTheFloor) {
  struct Case {
    OutputLevel before;
    int floor;
    OutputLevel after;
  };
  const Case cases[] = {
      {Output(true, {10, 10}), 25, Output(false, {25, 25})},
      {Output(false, {50, 50}), 25, Output(false, {50, 50})},
      {Output(true, {80, 80}), 25, Output(false, {80, 80})},
      {Output(false, {10, 40}), 25, Output(false, {25, 40})},
      {Output(false, {0, 0, 0, 0, 0, 0}), 30, Output(false, {30, 30, 30, 30, 30, 30})},
      {Output(true, {10, 10}), 0, Output(true, {10, 10})},
  };
  for (const Case& c : cases) {
    const OutputLevel raised = RaisedOutput(c.before, c.floor);
    EXPECT_EQ(raised, c.after) << "floor " << c.floor << ", first channel "
                               << c.before.volumes[0];
    EXPECT_EQ(raised.sink, "speakers");
  }
  // The loudest channel speaks for the output: 10 and 40 give 40, not the average of 25.
  EXPECT_EQ(OutputPercent(Output(false, {10, 40})), 40);
}

// The player is named only when its volume changes, the system only when there are levels before
// and after. A system part shows percentages only if they differ, so 40 to 40 with the mute lifted
// mentions the mute alone. With nothing raised the text is empty.
TEST(RaisedNoticeTest, SaysWhatWasRaised) {
  struct Case {
    int from, to;
    std::optional<OutputLevel> before, after;
    std::u16string text;
  };
  const Case cases[] = {
      {50, 50, std::nullopt, std::nullopt, u""},
      {0, 25, std::nullopt, std::nullopt, u"已調高音量：播放器 0→25 %"},
      {60, 60, Output(true, {10, 10}), Output(false, {25, 25}),
       u"已調高音量：系統取消靜音 10→25 %"},
      {0, 25, Output(true, {40, 40}), Output(false, {40, 40}),
       u"已調高音量：播放器 0→25 %，系統取消靜音"},
      {50, 50, Output(false, {10, 10}), Output(false, {25, 25}), u"已調高音量：系統 10→25 %"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(RaisedNotice(c.from, c.to, c.before, c.after)), Utf16ToUtf8(c.text));
  }
  // An empty notice leaves the status text as it is; any other replaces it and is not appended.
  EXPECT_EQ(Utf16ToUtf8(WithRaisedNotice(u"正在播放", u"")), "正在播放");
  EXPECT_EQ(Utf16ToUtf8(WithRaisedNotice(u"正在播放", u"已調高音量：播放器 0→25 %")),
            "已調高音量：播放器 0→25 %");
}

// A sound server that keeps one output and records every call.
class FakeOutput : public SystemOutput {
 public:
  // The read is counted before the check for a running server, so a test can tell "never asked"
  // from "asked and got nothing".
  std::optional<OutputLevel> ReadDefault() override {
    ++reads;
    if (!running) return std::nullopt;
    return level;
  }
  // The attempt is recorded even when it is then refused, so writes counts the tries while level
  // holds only what was accepted.
  bool Write(const OutputLevel& l) override {
    writes.push_back(l);
    if (!running || refuse_writes) return false;
    level = l;
    return true;
  }
  bool running = true;
  bool refuse_writes = false;
  // Muted and with unequal channels, so putting back a single percentage or forgetting the mute
  // would show up in a comparison.
  OutputLevel level = Output(true, {10, 20});
  int reads = 0;
  std::vector<OutputLevel> writes;
};

class AlarmLoudnessTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureQtApp(); }
  // Picks the volume calls out of the player's log in order and drops the seven characters of
  // "volume ", leaving the number as text.
  std::vector<std::string> Volumes() const {
    std::vector<std::string> v;
    for (const std::string& e : player_.log) {
      if (e.rfind("volume ", 0) == 0) v.push_back(e.substr(7));
    }
    return v;
  }
  FakeAudioPlayer player_;
  FakeOutput output_;
  std::vector<int> shown_;
  // Declared last because it is built from the player, the output and a callback that fills
  // shown_; those members must exist before it and outlive it.
  AlarmLoudness loudness_{player_, [this](int v) { shown_.push_back(v); }, &output_};
};

TEST_F(AlarmLoudnessTest, ALowPlayerAndOutputAreRaisedForTheJobAndPutBackExactly) {
  const OutputLevel before = output_.level;
  // The settings are the fade in milliseconds and then the floor; the last argument is the volume
  // the player has now. Here that means no fade, a floor of 25 and a silent player.
  loudness_.Begin({0, 25}, 0);
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"25"}));
  EXPECT_EQ(shown_, (std::vector<int>{25}));
  EXPECT_EQ(output_.level, Output(false, {25, 25}));
  EXPECT_EQ(Utf16ToUtf8(loudness_.Notice()),
            "已調高音量：播放器 0→25 %，系統取消靜音 20→25 %");

  loudness_.End();
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"25", "0"}));
  EXPECT_EQ(shown_, (std::vector<int>{25, 0}));
  EXPECT_EQ(output_.level, before);  // muted, each channel as it was
  EXPECT_TRUE(loudness_.Notice().empty());
  // Ending twice (the stop after the end of a file) puts nothing back a second time.
  loudness_.End();
  // The two writes are the raise and the one that put it back.
  EXPECT_EQ(output_.writes.size(), 2u);
  EXPECT_EQ(Volumes().size(), 2u);
}

// Both the player at 60 and the output at 70 are above the floor of 25. The output has to be read
// once to find that out, but neither Begin nor End may write anything.
TEST_F(AlarmLoudnessTest, WhatIsLoudEnoughIsLeftAlone) {
  output_.level = Output(false, {70, 70});
  loudness_.Begin({0, 25}, 60);
  loudness_.End();
  EXPECT_TRUE(Volumes().empty());
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(output_.writes.empty());
  EXPECT_EQ(output_.reads, 1);
}

// With no fade and no floor, Begin stays inactive and returns without reading the output, and End
// has nothing to undo.
TEST_F(AlarmLoudnessTest, BothOffChangesNothingAndAsksNoServer) {
  loudness_.Begin({0, 0}, 0);
  EXPECT_FALSE(loudness_.Active());
  loudness_.End();
  EXPECT_TRUE(player_.log.empty());
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(output_.reads, 0);
  EXPECT_TRUE(output_.writes.empty());
}

TEST_F(AlarmLoudnessTest, WithoutAServerOrWhenItRefusesOnlyThePlayerIsRaised) {
  // The same loudness_ serves both rounds, so the records are cleared first and the second round
  // also shows that End leaves it ready for another job.
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "server refuses" : "no server");
    output_.running = refuse;  // refusing takes a server that answers
    output_.refuse_writes = refuse;
    output_.writes.clear();
    player_.log.clear();
    loudness_.Begin({0, 25}, 10);
    EXPECT_EQ(Volumes(), (std::vector<std::string>{"25"}));
    EXPECT_EQ(Utf16ToUtf8(loudness_.Notice()), "已調高音量：播放器 10→25 %");
    loudness_.End();
    EXPECT_EQ(Volumes(), (std::vector<std::string>{"25", "10"}));
    // A refused raise leaves nothing to put back.
    EXPECT_EQ(output_.writes.size(), refuse ? 1u : 0u);
  }
}

TEST_F(AlarmLoudnessTest, TheFadeRisesToTheRaisedVolumeAndTheUserEndsIt) {
  output_.level = Output(false, {90, 90});
  // The player's 10 is below the floor, so the fade aims at 25. Begin starts it at 0, and halfway
  // 25 × 4000 / 8000 = 12.5 is cut to 12.
  loudness_.Begin({8000, 25}, 10);
  ASSERT_TRUE(loudness_.Fading());
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"0"}));
  loudness_.FadeStep(4000);
  loudness_.FadeStep(8000);
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"0", "12", "25"}));
  EXPECT_FALSE(loudness_.Fading());
  loudness_.End();
  EXPECT_EQ(Volumes().back(), "10");

  // A second job: the user moves the slider halfway through; the fade stops there and the
  // volume the user chose stays after the job.
  player_.log.clear();
  shown_.clear();
  // This time 60 is above the floor and stays the target, so the half step gives 30. UserSetVolume
  // sends nothing to the player itself; it ends the fade, so the step at 6000 does nothing, and
  // makes End skip putting back 60.
  loudness_.Begin({8000, 25}, 60);
  loudness_.FadeStep(4000);
  loudness_.UserSetVolume(45);
  EXPECT_FALSE(loudness_.Fading());
  loudness_.FadeStep(6000);
  loudness_.End();
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"0", "30"}));
  EXPECT_TRUE(shown_.empty());
}

TEST_F(AlarmLoudnessTest, ANewJobFindsTheOutputPutBackBeforeItLooks) {
  const OutputLevel before = output_.level;
  loudness_.Begin({0, 25}, 0);
  loudness_.Begin({0, 50}, 0);
  // The second job read the output as the user had it, not as the first job left it.
  ASSERT_EQ(output_.writes.size(), 3u);
  EXPECT_EQ(output_.writes[1], before);
  EXPECT_EQ(output_.level, Output(false, {50, 50}));
  loudness_.End();
  EXPECT_EQ(output_.level, before);
  // The second Begin ends the first job before it raises anything, which is why a 0 stands between
  // 25 and 50.
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"25", "0", "50", "0"}));
}

}  // namespace
}  // namespace tw
