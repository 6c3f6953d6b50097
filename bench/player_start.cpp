// Time from a local file's start on the player to the playing state (3), with silent output:
// on a player that runs, and on one whose libmpv player was ended after its spell unused.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/Text.h"
#include "main/MediaPlayer.h"

namespace {

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Ten seconds of a 44.1 kHz 16-bit stereo tone.
std::string Tone() {
  constexpr uint32_t kRate = 44100;
  constexpr uint32_t kFrames = kRate * 10;
  std::string data;
  data.reserve(kFrames * 4);
  for (uint32_t i = 0; i < kFrames; ++i) {
    const auto v = static_cast<uint16_t>(static_cast<int16_t>(6000 * std::sin(i * 0.0627)));
    PutLe(data, v, 2);
    PutLe(data, v, 2);
  }
  std::string wav = "RIFF";
  PutLe(wav, 36 + static_cast<uint32_t>(data.size()), 4);
  wav += "WAVEfmt ";
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);
  PutLe(wav, 2, 2);
  PutLe(wav, kRate, 4);
  PutLe(wav, kRate * 4, 4);
  PutLe(wav, 4, 2);
  PutLe(wav, 16, 2);
  wav += "data";
  PutLe(wav, static_cast<uint32_t>(data.size()), 4);
  return wav + data;
}

// Runs the event loop until the player reaches `state` (5 s at most).
bool WaitForState(tw::MediaPlayer& player, int state) {
  if (player.playState() == state) return true;
  QEventLoop loop;
  QObject::connect(&player, &tw::MediaPlayer::stateChanged, &loop, [&] {
    if (player.playState() == state) loop.quit();
  });
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  return player.playState() == state;
}

// Times plays of a ten-second tone from play to the playing state, closing the player after
// each; with release_between, each play waits until the closed player has let libmpv's go.
void TimePlays(benchmark::State& state, bool release_between) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("tone.wav").toStdString();
  std::ofstream(path, std::ios::binary) << Tone();
  tw::MediaPlayer player("null");
  if (!player.isAvailable()) {
    state.SkipWithError("libmpv did not start");
    return;
  }
  if (release_between) player.setReleaseAfter(0);
  player.setURL(tw::Utf8ToUtf16(path));
  for (auto _ : state) {
    if (release_between && player.hasInstance()) {
      QEventLoop loop;
      QObject::connect(&player, &tw::MediaPlayer::instanceReleased, &loop, &QEventLoop::quit);
      QTimer::singleShot(5000, &loop, &QEventLoop::quit);
      loop.exec();
      if (player.hasInstance()) {
        state.SkipWithError("the player was not let go");
        return;
      }
    }
    const auto start = std::chrono::steady_clock::now();
    player.play();
    if (!WaitForState(player, tw::kStatePlaying)) {
      state.SkipWithError("the file did not reach the playing state");
      return;
    }
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    player.close();
  }
}

void BM_LocalFileStartToPlaying(benchmark::State& state) { TimePlays(state, false); }
BENCHMARK(BM_LocalFileStartToPlaying)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same, each play after the libmpv player was let go as after its spell unused (the
// library stays loaded): a new player is made before the file opens.
void BM_LocalFileStartToPlayingAfterRelease(benchmark::State& state) { TimePlays(state, true); }
BENCHMARK(BM_LocalFileStartToPlayingAfterRelease)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
