/*
 * Watches a player that was just told to play, and changes over to a repeating fallback sound when
 * nothing is heard. BeginWatch records the starting point, then the timer runs Tick, which judges
 * state, position and level. Failed gives a stream one more attempt and otherwise hands over to
 * StartFallback, after which Tick starts round after round until the time is up or Cancel is
 * called. mode_ says which of these phases holds, and the two elapsed timers change their meaning
 * with it. The settings reader and the generator of the chime are here too.
 */
#include "main/AlarmGuard.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdint>

#include "core/Number.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/Translate.h"
#include "platform/Platform.h"

namespace tw {

namespace {

// Only a missing or blank value gives the fallback; other text is left to SettingToInt32.
int SettingOr(const std::string& ini, const char16_t* key, int fallback) {
  const std::u16string text = TrimSpaces(ReadIniValue(u"Setting", key, ini));
  if (text.empty()) return fallback;
  return SettingToInt32(text);
}

// The reason as the status line shows it after our own words: without the player's own
// "cannot play" in front.
std::u16string Because(std::u16string why) {
  // Looked up in the player's own translation context, so that it matches the prefix in whatever
  // language the player's text is. If nothing remains behind it, no colon is added either.
  const std::u16string lead = TW_TR("tw::MediaPlayer", "無法播放：");
  if (why.rfind(lead, 0) == 0) why.erase(0, lead.size());
  return why.empty() ? u"" : TW_TR("tw::AlarmGuard", "：") + why;
}

}  // namespace

AlarmSettings ReadAlarmSettings(const std::string& ini_path) {
  AlarmSettings s;
  const int after = SettingOr(ini_path, u"FallbackAfter", 20);
  // 20 becomes 20000 ms and -5 becomes 0, which turns the guard off. The cap of a day, 86400 s,
  // keeps the product at 86400000, within an int.
  s.fallback_after_ms = after > 0 ? static_cast<int>(std::min(after, 86400)) * 1000 : 0;
  s.fallback_sound = TrimSpaces(ReadIniValue(u"Setting", u"FallbackSound", ini_path));
  int minutes = SettingOr(ini_path, u"FallbackMinutes", 10);
  // 0 gives 10 minutes, not an endless or empty fallback; 2000 is cut to 1440, a day.
  if (minutes < 1) minutes = 10;
  s.fallback_for_ms = std::min(minutes, 1440) * 60000;
  return s;
}

std::string MakeChimeWav() {
  constexpr int kRate = 22050;
  // Three rising notes (C6, E6, G6), each a bell: a tone with a soft octave, struck and fading.
  constexpr double kNotes[] = {1046.5, 1318.5, 1568.0};
  constexpr double kNoteStep = 0.35;   // seconds between strikes
  constexpr double kLength = 2.2;      // the sound
  constexpr double kPause = 0.8;       // silence before it repeats
  const int sound_samples = static_cast<int>(kLength * kRate);
  // (2.2 + 0.8) * 22050 = 66150 samples, so 132300 bytes of data. The pause is part of the file,
  // which spaces the repeats.
  const int total = static_cast<int>((kLength + kPause) * kRate);
  std::string data;
  data.reserve(static_cast<size_t>(total) * 2);
  for (int i = 0; i < total; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    if (i < sound_samples) {
      for (int n = 0; n < 3; ++n) {
        // The strikes come at 0, 0.35 and 0.7 s; a note not struck yet adds nothing, and earlier
        // ones ring on beneath it.
        const double since = t - n * kNoteStep;
        if (since < 0) continue;
        // Rising over 5 ms keeps the strike from clicking.
        const double attack = std::min(1.0, since / 0.005);
        const double decay = std::exp(-since * 2.2);
        const double w = 2 * M_PI * kNotes[n] * since;
        v += attack * decay * (std::sin(w) + 0.3 * std::sin(2 * w));
      }
      // Fade out the tail so the end clicks not.
      const double left = kLength - t;
      if (left < 0.05) v *= left / 0.05;
    }
    // Each note stays within 1.3, so three reach at most 3.9 * 7000 = 27300. The clamp keeps the
    // cast in range should the notes or the gain be changed.
    const auto sample = static_cast<int16_t>(std::lround(std::clamp(v * 7000, -32000.0, 32000.0)));
    // WAV samples are little-endian, so the low byte goes first.
    data.push_back(static_cast<char>(sample & 0xFF));
    data.push_back(static_cast<char>((sample >> 8) & 0xFF));
  }
  auto u32 = [](uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
  const auto size = static_cast<uint32_t>(data.size());
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the data
  // header, then the samples. The format fields say PCM, one channel, 44100 bytes a second, 2
  // bytes a frame, 16 bits.
  return "RIFF" + u32(36 + size) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(kRate) +
         u32(kRate * 2) + u16(2) + u16(16) + "data" + u32(size) + data;
}

AlarmGuard::AlarmGuard(AudioPlayer& player, QObject* parent) : QObject(parent), player_(player) {
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &AlarmGuard::Tick);
}

AlarmGuard::~AlarmGuard() = default;

void AlarmGuard::WatchStream(const std::u16string& url, const AlarmSettings& settings) {
  BeginWatch(Mode::kStream, url, settings);
}

void AlarmGuard::WatchFile(const std::u16string& path, const AlarmSettings& settings) {
  BeginWatch(Mode::kFile, path, settings);
}

void AlarmGuard::FileMissing(const std::u16string& path, const AlarmSettings& settings) {
  Cancel();
  if (settings.fallback_after_ms <= 0) return;
  settings_ = settings;
  source_ = path;
  // StartFallback picks its wording by the mode, so it must be set although nothing is watched.
  mode_ = Mode::kFile;
  const size_t slash = path.find_last_of(u'/');
  StartFallback(TW_TR("tw::AlarmGuard", "找不到 ") + (slash == std::u16string::npos ? path : path.substr(slash + 1)));
}

void AlarmGuard::BeginWatch(Mode mode, const std::u16string& source,
                            const AlarmSettings& settings) {
  Cancel();
  if (settings.fallback_after_ms <= 0) return;
  settings_ = settings;
  source_ = source;
  mode_ = mode;
  attempt_ = 1;
  // Progress is measured from where the player stands now, so a position left from before does not
  // count as sound.
  start_position_ = last_position_ = player_.currentPosition();
  sounded_ = false;
  seen_active_ = false;
  since_start_.start();
  since_advance_.start();
  timer_.start();
}

// Leaves the player alone, so Tick closes and stops it itself before coming here when the
// fallback's time is up.
void AlarmGuard::Cancel() {
  mode_ = Mode::kIdle;
  notice_.clear();
  timer_.stop();
}

void AlarmGuard::Tick() {
  if (mode_ == Mode::kIdle) return;
  const int state = player_.playState();
  const double position = player_.currentPosition();
  if (state != kStateStopped && state != kStateUndefined) seen_active_ = true;

  if (mode_ == Mode::kFallback) {
    // since_start_ is not restarted between rounds, so this limits the fallback as a whole.
    if (since_start_.elapsed() >= settings_.fallback_for_ms) {
      player_.close();
      player_.stop();
      Cancel();
      emit FallbackEnded();
      return;
    }
    if (state == kStatePlaying) sounded_ = true;
    // One round ended (or failed): the next one, with at least a second between starts.
    if ((state == kStateStopped || state == kStateUndefined) && since_advance_.elapsed() >= 1000) {
      // The chosen file did not play: the chime takes its place.
      if (!sounded_) use_chime_ = true;
      PlayFallbackOnce();
    }
    return;
  }

  // Audio that plays below the silence level is no sound: its position moving counts for nothing.
  const std::optional<double> level = player_.audioLevel();
  // A player that reports no level is judged by its position alone.
  const bool audible = !level || *level >= kSilenceDb;
  if (state == kStatePlaying && position > last_position_ && audible) since_advance_.restart();
  // Follows the position through silence too, so that when sound returns only a further advance
  // restarts since_advance_.
  if (state == kStatePlaying) last_position_ = position;
  if (!sounded_ && state == kStatePlaying && audible &&
      position - start_position_ >= kSoundingSeconds) {
    sounded_ = true;
  }
  // The first start may still find the player stopped from before for a moment.
  const bool stopped = state == kStateStopped && (seen_active_ || since_start_.elapsed() > 1500);

  if (sounded_) {
    // A file is released as soon as it has sounded, a stream only after its first minute.
    if (mode_ == Mode::kFile || since_start_.elapsed() >= kWatchMs) {
      Cancel();  // it plays: what follows is the file's own end or the stream's business
      return;
    }
    if (stopped) return Failed(player_.statusText());
    // With 20 s allowed, a stream that falls silent at second 30 fails at second 50; one that does
    // so at second 45 reaches the minute first and is released.
    if (since_advance_.elapsed() >= settings_.fallback_after_ms) return Failed(TW_TR("tw::AlarmGuard", "聲音中斷"));
    return;
  }
  if (stopped) return Failed(player_.statusText());
  if (since_start_.elapsed() >= settings_.fallback_after_ms) Failed(TW_TR("tw::AlarmGuard", "沒有聲音"));
}

// With 20 s allowed, a stream that stays silent is opened again after 20 s and gives way to the
// fallback after about 40 s. A file has no second attempt.
void AlarmGuard::Failed(const std::u16string& why) {
  if (mode_ == Mode::kStream && attempt_ == 1) {
    attempt_ = 2;
    notice_ = TW_TR("tw::AlarmGuard", "電台沒有聲音，重新連線") + Because(why);
    player_.close();
    player_.stop();
    player_.setURL(source_);
    player_.play();
    start_position_ = last_position_ = player_.currentPosition();
    sounded_ = false;
    seen_active_ = false;
    // Both clocks begin anew, so the second attempt has the full waiting time and its own first
    // minute.
    since_start_.restart();
    since_advance_.restart();
    return;
  }
  StartFallback(why);
}

void AlarmGuard::StartFallback(const std::u16string& why) {
  // Read before mode_ is overwritten below, since the notice depends on what failed.
  const bool stream = mode_ == Mode::kStream;
  // Short enough for the status line: what failed, what plays instead, then why.
  notice_ = (stream ? TW_TR("tw::AlarmGuard", "電台無法播放，改播備用鈴聲") : TW_TR("tw::AlarmGuard", "音樂檔無法播放，改播備用鈴聲")) + Because(why);
  mode_ = Mode::kFallback;
  use_chime_ = false;
  player_.close();
  player_.stop();
  since_start_.start();
  PlayFallbackOnce();
  // FileMissing arrives with the timer stopped, and without it no second round would start.
  timer_.start();
  emit FallbackStarted();
}

// The configured file is looked for in each round. Once it is missing or has not played,
// use_chime_ stays set until the next StartFallback.
void AlarmGuard::PlayFallbackOnce() {
  std::u16string path;
  if (!use_chime_ && !settings_.fallback_sound.empty() &&
      FileExists(Utf16ToUtf8(settings_.fallback_sound))) {
    path = QFileInfo(QString::fromStdU16String(settings_.fallback_sound))
               .absoluteFilePath()
               .toStdU16String();
  } else {
    use_chime_ = true;
    path = ChimePath();
  }
  sounded_ = false;
  seen_active_ = false;
  // Times the rounds during the fallback: Tick waits for a second on it before starting another,
  // so a sound that fails at once is not restarted at every tick.
  since_advance_.start();
  if (path.empty()) return;  // no chime file could be made; the next round tries again
  player_.setURL(path);
  player_.play();
}

// Writes the chime once and keeps the file object, because QTemporaryFile deletes its file when
// destroyed. The flush matters since the player opens the file by name. After a failure chime_
// stays null, so the next call tries afresh.
std::u16string AlarmGuard::ChimePath() {
  if (!chime_) {
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                 QStringLiteral("/tidewarden-chime-XXXXXX.wav"));
    const std::string wav = MakeChimeWav();
    if (!file->open() || file->write(wav.data(), static_cast<qint64>(wav.size())) !=
                             static_cast<qint64>(wav.size()) ||
        !file->flush()) {
      return {};
    }
    chime_ = std::move(file);
  }
  return chime_->fileName().toStdU16String();
}

}  // namespace tw
