#pragma once
// A job that the scheduler starts is meant to be heard. Its sound may rise from silence over
// "FadeInSeconds", and it never sounds below "AlarmMinVolume": a player volume below that, or a
// system output that is muted or turned lower, is raised for as long as the job sounds and put
// back exactly when it stops. The ramp and the choice of what to raise are plain functions;
// the player and the sound server come in as interfaces.
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/MediaPlayer.h"

namespace tw {

struct LoudnessSettings {
  int fade_in_ms = 0;   // 0: the job starts at its volume
  int min_volume = 25;  // percent; 0: nothing is raised
};

// "FadeInSeconds" (missing, empty or below 0: 0; at most an hour) and "AlarmMinVolume"
// (missing or empty: 25; below 0: 0; above 100: 100) of Setting.ini.
LoudnessSettings ReadLoudnessSettings(const std::string& ini_path);

// The player volume `elapsed_ms` into a fade of `fade_ms` towards `target`: equal steps of the
// player's volume scale, which is cubic in amplitude and so rises evenly to the ear; the target
// itself from the end of the fade on, and at once when there is no fade.
int FadeVolume(int64_t elapsed_ms, int64_t fade_ms, int target);

// 100 % of an output channel, as the sound server counts it.
constexpr uint32_t kOutputNorm = 0x10000;

// The system's default output as the sound server reports it.
struct OutputLevel {
  std::string sink;               // its name: what is raised is put back on the same device
  bool muted = false;
  std::vector<uint32_t> volumes;  // per channel
  bool operator==(const OutputLevel&) const = default;
};

// The output unmuted with every channel below min_percent raised to it; the other channels as
// they were. min_percent 0 or below: the output as it is.
OutputLevel RaisedOutput(const OutputLevel& level, int min_percent);
// The loudest channel in whole percent.
int OutputPercent(const OutputLevel& level);

// The sound server's default output.
class SystemOutput {
 public:
  virtual ~SystemOutput() = default;
  // The default output now; nothing when no sound server answers in time.
  virtual std::optional<OutputLevel> ReadDefault() = 0;
  // Sets the output that `level` names to its mute state and channel volumes; false when that
  // failed.
  virtual bool Write(const OutputLevel& level) = 0;
};

// The status line's words for what was raised: the player's volume (from, to; equal when it
// was not raised) and the system output (before and after; nothing when it was not changed).
// Empty when nothing was raised.
std::u16string RaisedNotice(int player_from, int player_to, const std::optional<OutputLevel>& before,
                            const std::optional<OutputLevel>& after);

// What the status line shows for the player while a job sounds: what was raised, when
// something was (the narrow line has no room for both; the position beside it shows that it
// plays), else the player's own status.
std::u16string WithRaisedNotice(const std::u16string& status, const std::u16string& raised);

class AlarmLoudness : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFadeStepMs = 100;

  // show_volume puts a volume on the volume slider without it counting as the user's.
  // output may be null: then only the player volume is raised.
  AlarmLoudness(AudioPlayer& player, std::function<void(int)> show_volume,
                SystemOutput* output = nullptr, QObject* parent = nullptr);

  void SetOutput(SystemOutput* output) { output_ = output; }

  // Right before a scheduled job's sound starts, with the volume the slider shows: raises what
  // is low and starts the fade. With neither a fade nor a floor, nothing happens.
  void Begin(const LoudnessSettings& settings, int volume);
  // The job's sound is over (by any path): the fade ends, the player's volume and the slider
  // are back at what they were (unless the user set a volume meanwhile), and so is the output.
  void End();
  // The user set the volume: a fade stops there, and that volume stays after the job.
  void UserSetVolume(int volume);

  bool Active() const { return active_; }
  bool Fading() const { return fade_timer_.isActive(); }
  // What was raised, for the status line while the job sounds; empty otherwise.
  const std::u16string& Notice() const { return notice_; }

  // One step of the fade, `elapsed_ms` after it began; the fade's timer calls it every
  // kFadeStepMs with how much audio has played since the job began (the position's advances). Nothing once the fade
  // is over or stopped.
  void FadeStep(int64_t elapsed_ms);

 private:
  AudioPlayer& player_;
  std::function<void(int)> show_volume_;
  SystemOutput* output_;
  bool active_ = false;
  int volume_before_ = 0;  // the slider's volume when the job began
  int target_ = 0;         // what the player plays the job at
  bool player_raised_ = false;
  bool user_volume_ = false;
  std::optional<OutputLevel> output_before_;  // set only when the output was changed
  int fade_ms_ = 0;
  int64_t played_ms_ = 0;     // audio played since the fade began
  double last_position_ = 0;  // the player's position at the last step
  QTimer fade_timer_;
  std::u16string notice_;
};

}  // namespace tw
