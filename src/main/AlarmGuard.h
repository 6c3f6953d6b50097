#pragma once
// Makes sure an audio job is heard. After a job starts a stream, the guard watches whether
// audio really flows (the player plays, its position advances and its audio is not silence:
// digital silence moves the position too). A stream that has not sounded within
// "FallbackAfter" seconds, fails, or stops sounding within its first minute is tried once
// more; if it fails again, or a music file is missing or does not open, the guard plays the
// fallback sound ("FallbackSound" when that file exists, else the chime this program
// makes) over and over until the user stops it or "FallbackMinutes" have passed.
// "FallbackAfter" 0 turns all of it off. Only one sound plays at a time: the fallback replaces
// the stream, and Cancel (the stop button, a new job) ends the fallback.
#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryFile>
#include <QTimer>
#include <memory>
#include <string>

#include "main/MediaPlayer.h"

namespace tw {

struct AlarmSettings {
  int fallback_after_ms = 20000;  // 0: no watching, no fallback
  std::u16string fallback_sound;
  int fallback_for_ms = 600000;   // how long the fallback repeats
};

// The three keys of Setting.ini: "FallbackAfter" in seconds (missing or empty 20, negative 0),
// "FallbackSound" a file path, "FallbackMinutes" (missing, empty or below 1: 10).
AlarmSettings ReadAlarmSettings(const std::string& ini_path);

// The built-in fallback sound: a short rising three-note chime and a pause, as a 16-bit mono
// WAV file's bytes.
std::string MakeChimeWav();

class AlarmGuard : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 250;
  // A stream that has sounded this long is left to itself.
  static constexpr int kWatchMs = 60000;
  // Position advance that counts as sound.
  static constexpr double kSoundingSeconds = 0.5;
  // Audio whose peak stays below this (dBFS) is silence: it does not count as sounding.
  static constexpr double kSilenceDb = -60;

  explicit AlarmGuard(AudioPlayer& player, QObject* parent = nullptr);
  ~AlarmGuard() override;

  // Called right after the player was told to play a stream / a file for a job.
  void WatchStream(const std::u16string& url, const AlarmSettings& settings);
  void WatchFile(const std::u16string& path, const AlarmSettings& settings);
  // A music job's file is missing: the fallback plays at once.
  void FileMissing(const std::u16string& path, const AlarmSettings& settings);
  // The user stopped, or another job starts: nothing is watched and the fallback ends. The
  // caller stops the player itself.
  void Cancel();

  bool Watching() const { return mode_ == Mode::kStream || mode_ == Mode::kFile; }
  bool FallbackPlaying() const { return mode_ == Mode::kFallback; }
  // What the status line says while the guard retries or the fallback plays; empty otherwise.
  const std::u16string& Notice() const { return notice_; }

  // One look at the player; the guard's timer calls it every kTickMs.
  void Tick();

 signals:
  // The fallback sound has started; the controls show stop.
  void FallbackStarted();
  // The fallback has played its time out and stopped by itself.
  void FallbackEnded();

 private:
  enum class Mode { kIdle, kStream, kFile, kFallback };

  void BeginWatch(Mode mode, const std::u16string& source, const AlarmSettings& settings);
  void Failed(const std::u16string& why);
  void StartFallback(const std::u16string& why);
  void PlayFallbackOnce();
  std::u16string ChimePath();

  AudioPlayer& player_;
  QTimer timer_;
  Mode mode_ = Mode::kIdle;
  AlarmSettings settings_;
  std::u16string source_;
  int attempt_ = 0;
  QElapsedTimer since_start_;    // since the current attempt (or the fallback) started
  QElapsedTimer since_advance_;  // since the position last moved on
  double start_position_ = 0;
  double last_position_ = 0;
  bool sounded_ = false;
  bool seen_active_ = false;  // the player has left the stopped state since this attempt began
  bool use_chime_ = false;  // the configured sound failed: the chime plays instead
  std::u16string notice_;
  std::unique_ptr<QTemporaryFile> chime_;
};

}  // namespace tw
