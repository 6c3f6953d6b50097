// An alarm that is heard, under Xvfb: a scheduled stream fades in to its volume, a stream of
// digital silence ends in the chime, a player volume of 0 is raised to the floor, and a muted,
// low system output (a real PulseAudio server started for the test) is raised while the job
// sounds and put back when it is stopped.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "Harness.h"
#include "TestPulseServer.h"

namespace tw::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The 16-bit samples of an audio dump (the pcm output's WAV), with its rate and channels.
struct Pcm {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;
  double Seconds() const {
    return rate > 0 && channels > 0 ? static_cast<double>(samples.size()) / rate / channels : 0;
  }
};

Pcm ReadPcm(const std::string& bytes) {
  Pcm pcm;
  const size_t fmt = bytes.find("fmt ");
  const size_t data = bytes.find("data", fmt == std::string::npos ? 0 : fmt);
  if (fmt == std::string::npos || data == std::string::npos || fmt + 24 > bytes.size()) return pcm;
  const auto u16 = [&](size_t at) {
    return static_cast<int>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
  };
  const int bits = u16(fmt + 22);
  if (bits != 16) return pcm;
  pcm.channels = u16(fmt + 10);
  pcm.rate = u16(fmt + 12) | (u16(fmt + 14) << 16);
  const size_t start = data + 8;
  for (size_t i = start; i + 1 < bytes.size(); i += 2) pcm.samples.push_back(static_cast<int16_t>(u16(i)));
  return pcm;
}

// Root mean square of the samples between two moments of the dump.
double Rms(const Pcm& pcm, double from_s, double to_s) {
  const auto at = [&](double s) {
    return std::min(pcm.samples.size(), static_cast<size_t>(std::max(0.0, s) * pcm.rate) * pcm.channels);
  };
  double sum = 0;
  const size_t a = at(from_s), b = at(to_s);
  for (size_t i = a; i < b; ++i) sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
}

// How often per second the first channel's wave crosses zero between two moments.
double Crossings(const Pcm& pcm, double from_s, double to_s) {
  const auto at = [&](double s) {
    return std::min(pcm.samples.size(), static_cast<size_t>(std::max(0.0, s) * pcm.rate) * pcm.channels);
  };
  const size_t a = at(from_s), b = at(to_s);
  const size_t step = static_cast<size_t>(std::max(pcm.channels, 1));
  int crossings = 0;
  for (size_t i = a + step; i < b; i += step) {
    if ((pcm.samples[i - step] < 0) != (pcm.samples[i] < 0)) ++crossings;
  }
  return to_s > from_s ? crossings / (to_s - from_s) : 0;
}

// The station's tone at full volume; the player's volume scale is cubic in amplitude.
constexpr double kToneRms = 8000 / M_SQRT2;
double ToneRmsAt(int volume) { return kToneRms * std::pow(volume / 100.0, 3); }
double Db(double ratio) { return 20 * std::log10(ratio); }

// A radio job for the station, due two seconds after the program starts.
class SoundE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
    fs::create_directories(home_);
  }
  ProgramRun& Start(const std::string& settings, const std::string& url,
                    std::map<std::string, std::string> env = {{"TW_MPV_AO", "pcm"}}) {
    WriteFile(home_ + "/Setting.ini", "[Setting]\r\n" + settings);
    WriteFile(home_ + "/JobList.dbs",
              JobFile({"2|1|1|0\t早安電台\t" + url + "\t上午 12:00:00\t2026/12/18 上午 07:00:00"}));
    LaunchOptions options;
    options.fake_time = "2026-12-18 06:59:58";
    options.extra_env = std::move(env);
    run_ = std::make_unique<ProgramRun>(x_, home_, dir_ / "run", options);
    return *run_;
  }
  Pcm Dump() const { return ReadPcm(ReadFile(dump_)); }
  bool DumpLasts(double seconds) const { return fs::exists(dump_) && Dump().Seconds() >= seconds; }
  void ExitCleanly() {
    run_->process().Signal(SIGTERM);
    ASSERT_TRUE(run_->process().WaitExit(10s));
    EXPECT_EQ(run_->process().ExitCode(), 0) << run_->Log();
  }
  std::string Setting(const std::string& key) const {
    const std::string ini = ReadFile(home_ + "/Setting.ini");
    const size_t at = ini.find("\n" + key + "=");
    if (at == std::string::npos) return "(missing)";
    const size_t from = at + key.size() + 2;
    return ini.substr(from, ini.find_first_of("\r\n", from) - from);
  }

  XSession x_;
  TempDir dir_{"sound"};
  const std::string home_ = dir_ / "home";
  const std::string dump_ = home_ + "/audiodump.wav";
  std::unique_ptr<ProgramRun> run_;
};

TEST_F(SoundE2e, AScheduledStreamFadesInToItsVolume) {
  LiveStation station;
  ProgramRun& run = Start("SavedVolume=60\r\nFadeInSeconds=8\r\n", station.Url());
  ASSERT_TRUE(WaitUntil([&] { return DumpLasts(9.2); }, 40s, 200ms)) << run.Report();
  const Pcm pcm = Dump();
  const double first = Rms(pcm, 0, 0.5);
  const double fifth = Rms(pcm, 4, 5);
  const double ninth = Rms(pcm, 8, 9);
  std::printf("rms: first half second %.1f, fifth second %.1f, ninth second %.1f (volume 60: %.1f)\n", first, fifth,
              ninth, ToneRmsAt(60));
  EXPECT_LE(first, ninth / 4) << "first half second " << first << ", ninth second " << ninth;
  // Halfway, about half the volume, which is an eighth of the amplitude or less.
  EXPECT_LE(fifth, ninth / 2) << "the fade did not rise evenly from the first sound";
  EXPECT_NEAR(Db(ninth / ToneRmsAt(60)), 0, 1.0) << "ninth second " << ninth;
  ExitCleanly();
  EXPECT_EQ(Setting("SavedVolume"), "60");
}

// A station of digital silence, its position moving on, is tried again and then the chime
// plays. "FallbackAfter" is 8 s here: the file output runs ahead of a live station and then
// waits for it, which in the first seconds (the player loading) can look like a stall of more
// than 3 s even to a station that sounds; one that sounds plays on past 8 s.
TEST_F(SoundE2e, ASilentStreamIsTriedAgainThenTheChimePlays) {
  LiveStation station(0);
  ProgramRun& run = Start("SavedVolume=100\r\nFallbackAfter=8\r\n", station.Url());
  ASSERT_TRUE(WaitUntil([&] { return station.Listeners() >= 2; }, 40s)) << run.Report();
  // Whatever came out up to the retry was the station's silence.
  if (fs::exists(dump_)) {
    EXPECT_EQ(SoundingShare(ReadFile(dump_)), 0);
  }
  // The chime's notes (1 kHz and up) are told from anything else by how often the wave
  // crosses zero; its last round (3 s, its pause included; the output starts its file afresh
  // for each round) is in the end of the audio.
  double end = 0, rms = 0, crossings = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Pcm pcm = Dump();
        end = pcm.Seconds();
        rms = Rms(pcm, end - 3, end);
        crossings = Crossings(pcm, std::max(0.0, end - 3), end);
        return end >= 2 && rms > 100 && crossings > 1200;
      },
      30s, 200ms))
      << "audio " << end << " s, the last 3 s: rms " << rms << ", " << crossings
      << " crossings a second\n" << run.Report();
  EXPECT_EQ(station.Listeners(), 2);
  ExitCleanly();
}

// A player volume of 0 plays a scheduled job at the floor and comes back after it; with the
// floor and the fade off the job plays at 0, as it always did.
TEST_F(SoundE2e, APlayerVolumeOfZeroIsRaisedToTheFloorUnlessTheFloorIsOff) {
  struct Case {
    const char* settings;
    const char* saved;  // SavedVolume
    int heard_at;       // the volume the job is heard at
  };
  const Case cases[] = {
      {"AlarmMinVolume=25\r\n", "0", 25},
      {"AlarmMinVolume=0\r\nFadeInSeconds=0\r\n", "0", 0},
      {"AlarmMinVolume=40\r\n", "10", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    fs::remove(dump_);
    LiveStation station;
    ProgramRun& run =
        Start(std::string("SavedVolume=") + c.saved + "\r\n" + c.settings, station.Url());
    ASSERT_TRUE(WaitUntil([&] { return DumpLasts(2.2); }, 30s, 200ms)) << run.Report();
    const double heard = Rms(Dump(), 1, 2);
    std::printf("rms %.1f, volume %d gives %.1f\n", heard, c.heard_at, ToneRmsAt(c.heard_at));
    if (c.heard_at == 0) {
      EXPECT_EQ(heard, 0);
    } else {
      EXPECT_NEAR(Db(heard / ToneRmsAt(c.heard_at)), 0, 1.0) << heard;
    }
    // The raise never becomes the user's volume, while the job sounds or after.
    EXPECT_EQ(Setting("SavedVolume"), c.saved);
    ExitCleanly();
    EXPECT_EQ(Setting("SavedVolume"), c.saved);
  }
}

// Ended by the stop key or by the program's exit, the job leaves the output as it found it.
TEST_F(SoundE2e, AMutedLowSystemOutputIsRaisedWhileTheJobSoundsAndPutBackAfter) {
  for (const bool by_exit : {false, true}) {
    SCOPED_TRACE(by_exit ? "exit" : "stop key");
    test::TestPulseServer server;
    ASSERT_TRUE(server.ok()) << server.Log();
    int status = 0;
    server.Pactl("set-sink-mute twnull 1", &status);
    ASSERT_EQ(status, 0);
    server.Pactl("set-sink-volume twnull 10%", &status);
    ASSERT_EQ(status, 0);
    const std::vector<uint32_t> before = server.SinkVolumes();
    ASSERT_FALSE(before.empty());

    LiveStation station;
    auto env = server.ClientEnv();
    env["TW_MPV_AO"] = "pulse";
    ProgramRun& run = Start("SavedVolume=0\r\n", station.Url(), env);
    const uint32_t quarter = 0x10000 / 4;
    ASSERT_TRUE(WaitUntil(
        [&] {
          if (server.SinkMuted()) return false;
          for (uint32_t v : server.SinkVolumes()) {
            if (v < quarter) return false;
          }
          return true;
        },
        20s, 100ms))
        << run.Report() << server.Pactl("list sinks");
    // The player's stream is there, under the program's icon.
    EXPECT_TRUE(WaitUntil(
        [&] {
          return server.Pactl("list sink-inputs").find("media.icon_name = \"tidewarden\"") !=
                 std::string::npos;
        },
        10s, 100ms))
        << server.Pactl("list sink-inputs");

    if (by_exit) {
      ExitCleanly();
    } else {
      const std::string shot = (fs::temp_directory_path() / "tidewarden-sound-raised.png").string();
      EXPECT_TRUE(x_.Screenshot(shot));
      std::printf("screenshot: %s\n", shot.c_str());
      ASSERT_FALSE(WaitForActiveWindow(x_, "Tidewarden").empty()) << run.Report();
      x_.Xdotool({"key", "space"});
      EXPECT_TRUE(WaitUntil([&] { return server.SinkMuted() && server.SinkVolumes() == before; },
                            10s, 100ms))
          << server.Pactl("list sinks");
      EXPECT_TRUE(run.process().Running());
      ExitCleanly();
    }
    EXPECT_EQ(Setting("SavedVolume"), "0");
    EXPECT_TRUE(server.SinkMuted());
    EXPECT_EQ(server.SinkVolumes(), before);
  }
}

}  // namespace
}  // namespace tw::e2e
