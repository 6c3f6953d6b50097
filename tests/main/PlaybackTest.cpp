/*
 * Checks how Playback ties the player, the two sliders, the toolbar and the settings together. One
 * fixture uses fakes: a test sets position, length and state by hand, calls a handler or a timer
 * tick, and compares the player's call log and the controls. The other uses a real MediaPlayer
 * with silent output and lets the timers do the work, and one test adds the scheduler. Playback
 * learns through two callbacks whether a stream is playing and how to run the selected job again,
 * so the flag has to be set before a start or tick that reads it. Volume, loop flag and settings
 * path are process-wide, and SettingsScope puts them back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FakeJobTimer.h"
#include "PlaybackFakes.h"
#include "PlayerTestMedia.h"
#include "core/DateTime.h"
#include "core/Jobs.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "main/MediaPlayer.h"
#include "main/Playback.h"
#include "main/PlainJobList.h"
#include "main/Scheduler.h"

namespace tw {
namespace {

using test::WaitUntil;
using ::testing::ElementsAre;

std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }

using test::FakeSlider;
using test::FakeToolbar;
using test::SettingsScope;
using FakePlayer = test::FakeAudioPlayer;

// Both texts show the share of the maximum: 120 / 200.4 is 59.88 % and, as a whole number, 60 %. A
// half goes up here, 12.5 to 13, while the volume handler takes 34.5 to 34. A maximum of 0 gives 0
// instead of a division.
TEST(PercentTextTest, PositionAndVolumePatterns) {
  const struct {
    double value, max;
    const char* position;
    const char* volume;
  } cases[] = {
      {0.5, 1, "50.00 %", "50 %"},  {120, 200.4, "59.88 %", "60 %"},
      {35, 100, "35.00 %", "35 %"}, {100, 100, "100.00 %", "100 %"},
      {1, 3, "33.33 %", "33 %"},    {2, 3, "66.67 %", "67 %"},
      {0, 100, "0.00 %", "0 %"},    {12.5, 100, "12.50 %", "13 %"},
      {0, 0, "0.00 %", "0 %"},      {7, 0, "0.00 %", "0 %"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(PositionPercentText(c.value, c.max)), c.position) << c.value << "/" << c.max;
    EXPECT_EQ(U8(VolumePercentText(c.value, c.max)), c.volume) << c.value << "/" << c.max;
  }
}

// Members are built in the order they are declared: the settings are redirected first, and
// playback_ comes last because it is handed the player, sliders and toolbar above it.
class PlaybackTest : public ::testing::Test {
 protected:
  PlaybackTest()
      : playback_(
            player_, slider_h_, slider_vol_h_, toolbar_, [this] { return playing_stream_; },
            [this] { ++selected_runs_; }) {
    // Setting the volume slider from code also calls the handler, so one change of the slider can
    // reach the player and the settings. The position slider is left without such a link.
    slider_vol_h_.on_position_set = [this](double v) { playback_.SliderVolH_PositionSet(v); };
  }
  void SetUp() override { test::EnsureQtApp(); }

  // The controls as they look with nothing playing: play button shown, stop hidden, position
  // slider off and at 0, progress timer off. The player's own state is not part of it.
  bool Idle() const {
    return toolbar_.visible.at(Playback::kPlayButton) &&
           !toolbar_.visible.at(Playback::kStopButton) && !slider_h_.enabled &&
           slider_h_.value == 0 && !playback_.TimerVisEnabled();
  }

  SettingsScope settings_;
  FakePlayer player_;
  FakeSlider slider_h_, slider_vol_h_;
  FakeToolbar toolbar_;
  bool playing_stream_ = false;
  int selected_runs_ = 0;
  Playback playback_;
};

TEST_F(PlaybackTest, SetUpPreparesBothSlidersAndAppliesTheSavedVolume) {
  SavedVolume = 35;
  // A leftover value, so that the 0 expected below shows a reset.
  slider_h_.value = 12;
  playback_.SetUp();
  EXPECT_EQ(slider_h_.delta, 9);
  EXPECT_EQ(slider_h_.font_size, 7);
  EXPECT_EQ(slider_h_.max, 100);
  EXPECT_EQ(slider_h_.value, 0);
  EXPECT_FALSE(slider_h_.enabled);
  EXPECT_EQ(slider_vol_h_.delta, 9);
  EXPECT_EQ(slider_vol_h_.font_size, 7);
  EXPECT_EQ(slider_vol_h_.max, 100);
  EXPECT_EQ(slider_vol_h_.value, 35);
  // Once through the slider's notification, once directly.
  EXPECT_THAT(player_.log, ElementsAre("volume 35", "volume 35"));
  // The volume went through the slider's handler, which stores what it sets, so the same value is
  // written back.
  EXPECT_EQ(settings_.Read(u"SavedVolume"), "35");
}

// Halves go to the even neighbour, 35.5 to 36 and 34.5 to 34. The settings are read back after
// each step, because the handler writes at once and not when the program ends.
TEST_F(PlaybackTest, VolumeSliderSetsTheNearestWholeVolumeAndStoresItAtOnce) {
  const struct {
    double value;
    int volume;
  } cases[] = {{35, 35}, {35.5, 36}, {34.5, 34}, {0.4, 0}, {100, 100}, {99.6, 100}};
  for (const auto& c : cases) {
    player_.log.clear();
    playback_.SliderVolH_PositionSet(c.value);
    EXPECT_THAT(player_.log, ElementsAre("volume " + std::to_string(c.volume))) << c.value;
    EXPECT_EQ(settings_.Read(u"SavedVolume"), std::to_string(c.volume)) << c.value;
  }
}

TEST_F(PlaybackTest, PostRenderDrawsTheSliderShareCentredInGrey) {
  slider_h_.max = 200.4;
  slider_h_.value = 120;
  slider_vol_h_.max = 100;
  slider_vol_h_.value = 35;
  playback_.SliderH_PostRender(true);
  playback_.SliderVolH_PostRender(true);
  ASSERT_EQ(slider_h_.drawn.size(), 1u);
  ASSERT_EQ(slider_vol_h_.drawn.size(), 1u);
  // Both sliders share one layout and differ only in the text: two decimals for the position, a
  // whole number for the volume.
  for (const auto& [slider, text] : {std::pair{&slider_h_, "59.88 %"}, {&slider_vol_h_, "35 %"}}) {
    const auto& d = slider->drawn[0];
    EXPECT_EQ(d.text, text);
    EXPECT_EQ(d.y, 6);
    EXPECT_TRUE(d.centre);
    EXPECT_EQ(d.colour, 0x979797u);
  }
}

// A scheduled start below the floor plays at the floor, shown on the slider but never stored;
// every way the sound ends puts the volume back; a run by hand and a volume the user sets keep
// today's behaviour.
TEST_F(PlaybackTest, TheFloorRaisesAScheduledStartOnlyUntilItsSoundEnds) {
  // A saved volume of 0 lies below the floor of 25 set here, so a scheduled start has to raise it
  // and each end has to bring back 0.
  SavedVolume = 0;
  playback_.SetUp();
  playback_.AlarmSettingsSource = [] { return AlarmSettings{0, {}, 0}; };
  playback_.LoudnessSettingsSource = [] { return LoudnessSettings{0, 25}; };
  // Searches from the newest entry back, since the log grows over the rounds and holds other calls
  // too. Empty means no volume was set since the log was cleared.
  const auto last_volume = [this] {
    for (auto it = player_.log.rbegin(); it != player_.log.rend(); ++it) {
      if (it->rfind("volume ", 0) == 0) return *it;
    }
    return std::string();
  };
  const std::function<void()> ends[] = {
      [this] { playback_.StopPlayback(); },
      [this] {  // a new job by hand
        playback_.StopPlayback();
        playback_.StartStream(u"http://127.0.0.1:9/other");
      },
      [this] {  // the stream stops by itself
        player_.state = kStateStopped;
        // Nobody calls the playback here. Three check intervals give its own timer time to notice
        // that the player has stopped.
        test::Pump(Playback::kSoundCheckMs * 3);
      },
  };
  for (const auto& end : ends) {
    player_.state = kStatePlaying;
    // Said before the start it applies to, and used up by it: the start by hand further down comes
    // without it and is not raised.
    playback_.NextStartScheduled(true);
    playback_.StartStream(u"http://127.0.0.1:9/radio");
    EXPECT_EQ(last_volume(), "volume 25");
    EXPECT_EQ(slider_vol_h_.value, 25);
    // The slider shows 25 while the settings keep 0. Moving the slider normally stores its value,
    // so the raise has to get round that, or the raised volume would become the user's own.
    EXPECT_EQ(settings_.Read(u"SavedVolume"), "0");
    EXPECT_EQ(U8(playback_.Loudness().Notice()), "已調高音量：播放器 0→25 %");
    end();
    EXPECT_EQ(last_volume(), "volume 0");
    EXPECT_EQ(slider_vol_h_.value, 0);
    EXPECT_EQ(settings_.Read(u"SavedVolume"), "0");
    EXPECT_TRUE(playback_.Loudness().Notice().empty());
  }

  // By hand: no raise at all.
  player_.log.clear();
  player_.state = kStatePlaying;
  playback_.StartStream(u"http://127.0.0.1:9/radio");
  EXPECT_EQ(last_volume(), "");
  EXPECT_EQ(slider_vol_h_.value, 0);
  playback_.StopPlayback();

  // The user moves the slider while the alarm sounds: that volume is stored and stays.
  playback_.NextStartScheduled(true);
  playback_.StartStream(u"http://127.0.0.1:9/radio");
  // Runs the slider's handler just as a move by the user does. From here 40 counts as the wanted
  // volume, and the stop has no older one to put back.
  slider_vol_h_.SetValue(40);
  EXPECT_EQ(settings_.Read(u"SavedVolume"), "40");
  playback_.StopPlayback();
  EXPECT_EQ(last_volume(), "volume 40");
  EXPECT_EQ(slider_vol_h_.value, 40);
}

TEST_F(PlaybackTest, FileStartAndStopPlayback) {
  const std::string cwd = QDir::currentPath().toStdString();
  playback_.StartFile(u"music/song.mp3");
  // A relative path is made absolute before the player sees it.
  EXPECT_THAT(player_.log, ElementsAre("url " + cwd + "/music/song.mp3", "play"));
  EXPECT_FALSE(toolbar_.visible[Playback::kPlayButton]);
  EXPECT_TRUE(toolbar_.visible[Playback::kStopButton]);
  EXPECT_EQ(slider_h_.max, 0);  // the length the player knows right after the start
  EXPECT_TRUE(slider_h_.enabled);
  EXPECT_TRUE(playback_.TimerVisEnabled());

  player_.log.clear();
  EXPECT_TRUE(playback_.StopPlayback());
  // The exact list also fixes the order, close before stop, and rules out further calls.
  EXPECT_THAT(player_.log, ElementsAre("close", "stop"));
  EXPECT_TRUE(Idle());
}

TEST_F(PlaybackTest, StreamStartedWhileAFilePlaysFindsTheFileClosed) {
  playback_.StartFile(u"/music/song.mp3");
  // Puts the slider at 40 through one tick, so the 0 expected after the change to a stream is a
  // real reset.
  player_.position = 40;
  player_.length = 200;
  player_.known = true;
  playback_.TimerVis_Timer();
  ASSERT_EQ(slider_h_.value, 40);
  player_.log.clear();
  // What RunJob does for a radio job.
  playback_.StopPlayback();
  // Set after the old sound has stopped and before the stream starts, so neither step reads the
  // wrong kind of media.
  playing_stream_ = true;
  playback_.StartStream(u"http://radio.invalid/live");
  EXPECT_THAT(player_.log, ElementsAre("close", "stop", "url http://radio.invalid/live", "play"));
  // A stream has no length to follow, so the slider and the progress timer stay off and only the
  // stop button shows that something plays.
  EXPECT_FALSE(slider_h_.enabled);
  EXPECT_EQ(slider_h_.value, 0);
  EXPECT_FALSE(playback_.TimerVisEnabled());
  EXPECT_FALSE(toolbar_.visible[Playback::kPlayButton]);
  EXPECT_TRUE(toolbar_.visible[Playback::kStopButton]);
}

// A file is at its end when position and length round to the same whole number, halves to even:
// 199.6 and 200.4 both give 200, 2.5 and 2.0 both give 2. 3.5 against 3.0 gives 4 and 3, which
// does not count as the end. With the length unknown, 0 and 0 would match too, so nothing is
// decided then. A stopped player that is not at its end has failed, and continuous play does not
// start it again.
TEST_F(PlaybackTest, ProgressTickFollowsThePositionAndSeesTheEnd) {
  enum Outcome { kFollows, kNothing, kStops, kRunsAgain, kFailed };
  const struct {
    const char* name;
    double position, length;
    bool known, stream;
    int song_loop;
    Outcome outcome;
    // Rows that leave the state out are playing.
    int state = kStatePlaying;
  } cases[] = {
      {"playing", 120, 200.4, true, false, 0, kFollows},
      {"half a second short still plays", 199.4, 200.4, true, false, 0, kFollows},
      {"at the length", 200.4, 200.4, true, false, 0, kStops},
      {"rounds to the length", 199.6, 200.4, true, false, 0, kStops},
      {"halves go to the even neighbour", 2.5, 2.0, true, false, 0, kStops},
      {"3.5 rounds up to 4", 3.5, 3.0, true, false, 0, kFollows},
      {"before the length is known", 0, 0, false, false, 0, kNothing},
      {"loop off is any value but 1", 200, 200, true, false, 2, kStops},
      {"continuous play", 200, 200, true, false, 1, kRunsAgain},
      {"continuous play before the length is known", 0, 0, false, false, 1, kNothing},
      {"a stream", 200, 200, true, true, 0, kNothing},
      {"still opening", 0, 0, false, false, 0, kNothing, kStateTransitioning},
      {"a file that failed to open", 0, 0, false, false, 0, kFailed, kStateStopped},
      {"failed to open with continuous play", 0, 0, false, false, 1, kFailed, kStateStopped},
      {"failed once its length was known", 0, 3, true, false, 0, kFailed, kStateStopped},
      {"failed part-way with continuous play", 1.2, 3, true, false, 1, kFailed, kStateStopped},
      {"stopped at its end", 3, 3, true, false, 1, kRunsAgain, kStateStopped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    playing_stream_ = false;
    // Started as a file even for the stream row, so that the timer and slider are on and the tick
    // itself has to leave the stream alone.
    playback_.StartFile(u"/music/song.mp3");
    // Marker values: a tick that does nothing has to leave 7 and 3 standing.
    slider_h_.max = 7;
    slider_h_.value = 3;
    player_.position = c.position;
    player_.length = c.length;
    player_.known = c.known;
    player_.state = c.state;
    playing_stream_ = c.stream;
    SongLoop = c.song_loop;
    selected_runs_ = 0;
    player_.log.clear();
    playback_.TimerVis_Timer();
    switch (c.outcome) {
      case kFollows:
        EXPECT_EQ(slider_h_.max, c.length);
        EXPECT_EQ(slider_h_.value, c.position);
        // Following shares the checks below with doing nothing: no player calls, timer and slider
        // still on. The marker check is skipped for it.
        [[fallthrough]];
      case kNothing:
        if (c.outcome == kNothing) {
          EXPECT_EQ(slider_h_.max, 7);
          EXPECT_EQ(slider_h_.value, 3);
        }
        EXPECT_TRUE(player_.log.empty());
        EXPECT_TRUE(playback_.TimerVisEnabled());
        EXPECT_TRUE(slider_h_.enabled);
        EXPECT_EQ(selected_runs_, 0);
        break;
      case kStops:
        EXPECT_THAT(player_.log, ElementsAre("close", "stop"));
        EXPECT_TRUE(Idle());
        EXPECT_EQ(selected_runs_, 0);
        break;
      case kRunsAgain:
        EXPECT_EQ(selected_runs_, 1);
        // The callback only counts in this fixture. The playback itself neither closes nor
        // restarts the player but leaves that to the run it asks for.
        EXPECT_TRUE(player_.log.empty());
        break;
      case kFailed:
        // The controls show the stop; the player keeps its failure for the status line.
        EXPECT_TRUE(Idle());
        EXPECT_TRUE(player_.log.empty());
        EXPECT_EQ(selected_runs_, 0);
        break;
    }
  }
}

TEST_F(PlaybackTest, PositionSliderSeeksThePlayer) {
  playback_.SliderH_PositionSetByMouse(30);
  EXPECT_THAT(player_.log, ElementsAre("seek " + std::to_string(30.0)));
}

// The playback on the real player with silent output and media made here.
class PlaybackWithPlayerTest : public ::testing::Test {
 protected:
  // As much of a job as these tests need: what to play and when it last ran.
  struct Job {
    std::u16string source;
    DateTime last_run = 0;
  };

  // Here the end of a file in continuous play really starts the selected job again, so the
  // callback leads back into the same playback object.
  PlaybackWithPlayerTest()
      : playback_(
            player_, slider_h_, slider_vol_h_, toolbar_, [this] { return playing_stream_; },
            [this] { RunSelectedJob(); }) {}

  void SetUp() override {
    test::EnsureQtApp();
    ASSERT_TRUE(player_.isAvailable());
    wav3_ = Path("tone3.wav");
    test::WriteBytes(wav3_, test::MakeWav(3));
    wav40_ = Path("tone40.wav");
    test::WriteBytes(wav40_, test::MakeWav(40));
    server_.Add("/tone.wav", {"audio/wav", test::MakeWav(20), {}, false});
    server_.Add("/radio.pls", {"audio/x-scpls",
                               "[playlist]\nNumberOfEntries=1\nFile1=" + server_.Url("/tone.wav") +
                                   "\nVersion=2\n",
                               {},
                               false});
  }

  std::string Path(const std::string& name) {
    return settings_.dir().filePath(QString::fromStdString(name)).toStdString();
  }

  // The scheduler's manual run of the selected row, as far as the player sees it.
  void RunSelectedJob() {
    // -1 stands for no selected row, and then running it does nothing.
    if (selected_ < 0) return;
    Job& job = jobs_[static_cast<size_t>(selected_)];
    // The order matters: the old sound is closed, the flag then says file, and the start reads it.
    // The time and the count follow once the job has been started.
    playback_.StopPlayback();
    playing_stream_ = false;
    playback_.StartFile(job.source);
    job.last_run = Now();
    ++runs_;
  }

  SettingsScope settings_;
  MediaPlayer player_{"null"};
  FakeSlider slider_h_, slider_vol_h_;
  FakeToolbar toolbar_;
  bool playing_stream_ = false;
  Playback playback_;
  test::TestHttpServer server_;
  std::string wav3_, wav40_;
  std::vector<Job> jobs_;
  int selected_ = -1;
  int runs_ = 0;
};

TEST_F(PlaybackWithPlayerTest, FileJobPlaysFollowsAndEndsOnceWithoutContinuousPlay) {
  playback_.StartFile(Utf8ToUtf16(wav3_));
  ASSERT_TRUE(WaitUntil([&] { return player_.playState() == kStatePlaying; }, 5000));
  EXPECT_TRUE(WaitUntil([&] { return slider_h_.value > 0.5; }, 3000)) << slider_h_.value;
  EXPECT_NEAR(slider_h_.max, 3.0, 0.05);
  EXPECT_TRUE(slider_h_.enabled);
  // Waits for the play button to come back and not for the player's state, so it is the controls
  // that have to notice the end.
  ASSERT_TRUE(WaitUntil([&] { return toolbar_.play_shown > 0; }, 6000));
  // More ticks after the end: had one of them seen the end again, the button would have come back
  // twice.
  test::Pump(600);
  EXPECT_EQ(toolbar_.play_shown, 1);
  EXPECT_FALSE(slider_h_.enabled);
  EXPECT_EQ(slider_h_.value, 0);
  EXPECT_FALSE(playback_.TimerVisEnabled());
  // Undefined and not stopped, because handling the end closes the player.
  EXPECT_EQ(player_.playState(), kStateUndefined);
}

TEST_F(PlaybackWithPlayerTest, ContinuousPlayRunsTheSelectedJobAgain) {
  SongLoop = 1;
  jobs_.push_back({Utf8ToUtf16(wav3_)});
  selected_ = 0;
  // The first of the two runs. The second has to come from the end of the three-second file, with
  // no further call from here.
  RunSelectedJob();
  const DateTime first_run = jobs_[0].last_run;
  ASSERT_TRUE(WaitUntil([&] { return player_.playState() == kStatePlaying; }, 5000));
  ASSERT_TRUE(WaitUntil([&] { return runs_ == 2; }, 6000));
  EXPECT_GT(jobs_[0].last_run, first_run);
  EXPECT_TRUE(WaitUntil([&] { return player_.playState() == kStatePlaying; }, 5000));
  EXPECT_TRUE(playback_.TimerVisEnabled());
  EXPECT_TRUE(slider_h_.enabled);
  EXPECT_EQ(runs_, 2);
}

// Continuous play the way the main window wires it: the end of the file runs the selected
// row's job again through the scheduler, which records the run in the table and the file.
TEST(PlaybackWithSchedulerTest, ContinuousPlayRunsTheSelectedRowsJobAgain) {
  struct WallClock : JobClock {
    // Qualified, because a plain Now() in here would name this method and call itself without end.
    DateTime Now() override { return tw::Now(); }
  } clock;
  struct NoNotes : NotePopups {
    bool ShowNote(const std::u16string&, const std::u16string&, const std::u16string&) override {
      return false;
    }
  } notes;
  test::FakeJobTimer timer;
  test::EnsureQtApp();
  SettingsScope settings;
  // The job list's path is not among the settings the scope restores, so it is kept and put back
  // by hand.
  const std::string saved_path = JobListPath;
  JobListPath = settings.dir().filePath("JobList.dbs").toStdString();
  const std::string wav = settings.dir().filePath("tone.wav").toStdString();
  test::WriteBytes(wav, test::MakeWav(2));
  Jobs.clear();
  ScheduleJob job;
  job.Name = u"晨曲";
  job.Source = Utf8ToUtf16(wav);
  job.MediaType = kMediaMusic;
  job.TimeType = kTimeDays;
  job.Interval = 1;
  job.Enabled = true;
  job.NextRun = tw::Now() + 0.5;
  Jobs.push_back(job);

  MediaPlayer player("null");
  FakeSlider slider_h, slider_vol_h;
  FakeToolbar toolbar;
  PlainJobList list;
  // Playback and scheduler need each other. The playback's callback refers to this still empty
  // pointer, which is filled below before anything can play.
  std::unique_ptr<Scheduler> scheduler;
  Playback playback(
      player, slider_h, slider_vol_h, toolbar, [] { return PlayingStream; },
      [&] { scheduler->RunSelectedJob(); });
  scheduler = std::make_unique<Scheduler>(clock, list, playback, notes, timer);
  // The row has to exist before it can be selected, and the scheduler runs whatever row is
  // selected at the time.
  list.Fill(1);
  list.SelectOnly(0);
  SongLoop = 1;

  scheduler->RunSelectedJob();
  const DateTime first_run = Jobs[0].LastRun;
  ASSERT_GT(first_run, 0);
  std::vector<DateTime> runs{first_run};
  // Each end of the two-second file starts it again and moves LastRun on.
  ASSERT_TRUE(WaitUntil(
      [&] {
        // Notes each new value of LastRun. Three values mean the run by hand and two repeats,
        // about four seconds of sound within the twelve allowed.
        if (Jobs[0].LastRun != runs.back()) runs.push_back(Jobs[0].LastRun);
        return runs.size() >= 3;
      },
      12000));
  EXPECT_GT(runs[1], runs[0]);
  EXPECT_GT(runs[2], runs[1]);
  EXPECT_TRUE(playback.TimerVisEnabled());
  // The file holds the last run.
  const std::vector<ScheduleJob> saved = Jobs;
  ASSERT_TRUE(LoadJobs());
  ASSERT_EQ(Jobs.size(), 1u);
  // Compared as formatted text, so a difference too small to show in the text does not count.
  EXPECT_EQ(FormatGeneralDate(Jobs[0].LastRun), FormatGeneralDate(saved[0].LastRun));

  // Stopped before the list is emptied. In continuous play another end would otherwise ask the
  // scheduler to run row 0 of an empty list.
  playback.StopPlayback();
  Jobs.clear();
  JobListPath = saved_path;
}

TEST_F(PlaybackWithPlayerTest, NothingCountsAsAnEndBeforeTheLengthIsKnown) {
  // With continuous play off a false end would stop the job, with it on it would run it again. The
  // checks cover both.
  for (int loop : {0, 1}) {
    SCOPED_TRACE(loop);
    SongLoop = loop;
    jobs_ = {{Utf8ToUtf16(wav3_)}};
    selected_ = 0;
    playback_.StartFile(jobs_[0].source);
    // Ticks before the player has reported anything: position and length both read 0.
    for (int i = 0; i < 5; ++i) playback_.TimerVis_Timer();
    EXPECT_EQ(player_.currentPosition(), 0);
    EXPECT_EQ(player_.duration(), 0);
    EXPECT_TRUE(playback_.TimerVisEnabled());
    EXPECT_TRUE(slider_h_.enabled);
    EXPECT_TRUE(toolbar_.visible[Playback::kStopButton]);
    // The file was started directly and not through RunSelectedJob, so even one run would mean
    // that an end was seen.
    EXPECT_EQ(runs_, 0);
    EXPECT_TRUE(WaitUntil([&] { return player_.playState() == kStatePlaying; }, 5000));
    EXPECT_EQ(runs_, 0);
    playback_.StopPlayback();
  }
}

TEST_F(PlaybackWithPlayerTest, StreamStartedWhileAFilePlaysStopsAndClosesTheFile) {
  playback_.StartFile(Utf8ToUtf16(wav40_));
  // The slider has to have moved first, which shows that the timer was at work before the change
  // to the stream.
  ASSERT_TRUE(WaitUntil([&] { return slider_h_.value > 0.3; }, 5000));
  // What RunJob does for a radio job.
  playback_.StopPlayback();
  playing_stream_ = true;
  playback_.StartStream(Utf8ToUtf16(server_.Url("/radio.pls")));
  EXPECT_EQ(slider_h_.value, 0);
  EXPECT_FALSE(slider_h_.enabled);
  EXPECT_FALSE(playback_.TimerVisEnabled());
  ASSERT_TRUE(WaitUntil([&] { return player_.playState() == kStatePlaying; }, 5000))
      << U8(player_.status());
  EXPECT_GE(server_.Requests("/tone.wav"), 1);
  // Time for a tick left over from the file. It would move the slider or switch it on again.
  test::Pump(300);
  EXPECT_EQ(slider_h_.value, 0);
  EXPECT_FALSE(slider_h_.enabled);
  EXPECT_FALSE(playback_.TimerVisEnabled());
  EXPECT_TRUE(toolbar_.visible[Playback::kStopButton]);
}

TEST_F(PlaybackWithPlayerTest, VolumeAndSeekReachThePlayer) {
  // Set before anything has played, so the player has to hold the volume without any media open.
  playback_.SliderVolH_PositionSet(35);
  EXPECT_TRUE(WaitUntil([&] { return player_.volume() == 35; }, 2000)) << player_.volume();
  EXPECT_EQ(settings_.Read(u"SavedVolume"), "35");

  playback_.StartFile(Utf8ToUtf16(wav40_));
  ASSERT_TRUE(WaitUntil([&] { return player_.playState() == kStatePlaying; }, 5000));
  ASSERT_TRUE(WaitUntil([&] { return player_.durationKnown(); }, 2000));
  playback_.SliderH_PositionSetByMouse(30);
  test::Pump(400);
  EXPECT_GE(player_.currentPosition(), 29.9);
  EXPECT_LT(player_.currentPosition(), 31.5);
  // The slider follows by the timer: the seek goes to the player, and the next ticks bring the
  // position back.
  EXPECT_TRUE(WaitUntil([&] { return slider_h_.value >= 30; }, 2000)) << slider_h_.value;
  EXPECT_EQ(player_.playState(), kStatePlaying);
}

TEST_F(PlaybackWithPlayerTest, ARelativeFileNameThatLooksLikeAnAddressPlaysTheFile) {
  // "memory://tone.wav" names the file tone.wav in the folder "memory:".
  std::filesystem::create_directories(Path("memory:"));
  test::WriteBytes(Path("memory:/tone.wav"), test::MakeWav(3));
  const QString cwd = QDir::currentPath();
  // The name is relative, so the folder that holds "memory:" has to be the working folder when the
  // file is started.
  ASSERT_TRUE(QDir::setCurrent(settings_.dir().path()));
  playback_.StartFile(u"memory://tone.wav");
  // Put back right after the call. The file still plays, because its full path was settled inside
  // StartFile.
  QDir::setCurrent(cwd);
  EXPECT_TRUE(WaitUntil([&] { return player_.playState() == kStatePlaying; }, 5000))
      << U8(player_.status());
  // The length of the file written above shows that it was this file that was opened.
  EXPECT_NEAR(player_.duration(), 3.0, 0.05);
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// The fallback sound through the playback: it shows stop, the stop button ends it, a new job
// ends it, and a job whose music file is missing starts it.
TEST_F(PlaybackWithPlayerTest, FallbackShowsStopAndEndsWithStopOrANewJob) {
  AlarmSettings quick;
  // A shorter wait than the pumps below, so that each of them covers a full one.
  quick.fallback_after_ms = 1500;
  playback_.AlarmSettingsSource = [&] { return quick; };
  // Asks for both: the guard says the fallback has been chosen, the player that it has really
  // begun to play.
  auto fallback_sounds = [&] {
    return WaitUntil([&] {
      return playback_.Guard().FallbackPlaying() && player_.playState() == kStatePlaying;
    }, 15000);
  };
  const std::u16string refused =
      ToU16("http://127.0.0.1:" + std::to_string(test::UnusedPort()) + "/radio");

  // The stream is refused, so what plays next can only be the fallback. The stop button has to be
  // there to end it, while the progress timer stays off.
  playing_stream_ = true;
  playback_.StartStream(refused);
  ASSERT_TRUE(fallback_sounds());
  EXPECT_EQ(toolbar_.visible[Playback::kStopButton], true);
  EXPECT_EQ(toolbar_.visible[Playback::kPlayButton], false);
  EXPECT_FALSE(playback_.TimerVisEnabled());
  // The stop button: silence, and it stays so.
  playback_.StopPlayback();
  EXPECT_FALSE(playback_.Guard().FallbackPlaying());
  // 2500 ms is longer than the 1500 ms set above, so a fallback still waiting to start would be
  // heard by now.
  test::Pump(2500);
  EXPECT_NE(player_.playState(), kStatePlaying);

  // A music job whose file has gone plays the fallback at once...
  playback_.FileMissing(u"/nonexistent/晨曲.mp3");
  ASSERT_TRUE(fallback_sounds());
  // Only the file name is looked for, which leaves the wording around it free.
  EXPECT_NE(playback_.Guard().Notice().find(u"晨曲.mp3"), std::u16string::npos);
  // ...and the next job's stream replaces it.
  playback_.StopPlayback();
  playback_.StartStream(ToU16(server_.Url("/tone.wav")));
  ASSERT_TRUE(WaitUntil([&] { return player_.playState() == kStatePlaying; }, 5000));
  EXPECT_EQ(player_.URL(), ToU16(server_.Url("/tone.wav")));
  // Again longer than the wait: a stream that plays must not be taken for a silent one and
  // replaced.
  test::Pump(2500);
  EXPECT_FALSE(playback_.Guard().FallbackPlaying());
  EXPECT_EQ(player_.URL(), ToU16(server_.Url("/tone.wav")));
}

}  // namespace
}  // namespace tw
