#pragma once
// The main window's playback: starting streams and files on the player, stopping, the 100 ms
// progress timer that moves the position slider and notices the end of a file, continuous
// play, and the two sliders' handlers and percentage texts. The sliders and the toolbar are
// reached through the small interfaces below, so that all of it runs without windows.
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

#include "main/AlarmGuard.h"
#include "main/AlarmLoudness.h"
#include "main/JobServices.h"
#include "main/MediaPlayer.h"

namespace tw {

// One of the player row's sliders (position or volume), as the slider control offers it.
class PlayerSlider {
 public:
  virtual ~PlayerSlider() = default;
  virtual double Max() const = 0;
  virtual void SetMax(double max) = 0;
  virtual double Value() const = 0;
  // Moves the slider; like the slider control, it then raises its PositionSet notification
  // (for the volume slider that is Playback::SliderVolH_PositionSet).
  virtual void SetValue(double value) = 0;
  // The enabled state of the slider's host box.
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetProgressHeightDelta(int32_t delta) = 0;
  virtual void SetFontSize(double size) = 0;
  // Draws text on the slider at (x, y) pixels, x centred when `centre` is set, in `colour`
  // (red in the low byte), without forcing a repaint.
  virtual void Text(const std::u16string& text, int x, int y, bool centre, uint32_t colour) = 0;
};

// The toolbar's buttons, numbered 1 to 5; playback shows and hides 2 (play) and 3 (stop).
class PlayerToolbar {
 public:
  virtual ~PlayerToolbar() = default;
  virtual void SetButtonVisible(int button, bool visible) = 0;
};

// "0.00 %" and "0 %" of value / max; a maximum of 0 or less reads as a value of 0.
std::u16string PositionPercentText(double value, double max);
std::u16string VolumePercentText(double value, double max);

class Playback : public QObject, public JobPlayer {
  Q_OBJECT

 public:
  static constexpr int kPlayButton = 2;
  static constexpr int kStopButton = 3;
  static constexpr int kTimerVisMs = 100;
  static constexpr uint32_t kPercentTextColour = 0x979797;
  static constexpr int kPercentTextTop = 6;

  // is_playing_stream reads the process-wide PlayingStream flag; run_selected_job is the
  // scheduler's RunSelectedJob, called at the end of a file when continuous play is on.
  Playback(AudioPlayer& player, PlayerSlider& slider_h, PlayerSlider& slider_vol_h,
           PlayerToolbar& toolbar, std::function<bool()> is_playing_stream,
           std::function<void()> run_selected_job, QObject* parent = nullptr);

  // The sliders and the player volume at main-window load (SavedVolume).
  void SetUp();

  // JobPlayer: what RunJob and the stop button call.
  bool StopPlayback() override;
  bool StartStream(const std::u16string& url) override;
  bool StartFile(const std::u16string& path) override;
  void FileMissing(const std::u16string& path) override;
  void NextStartScheduled(bool scheduled) override { scheduled_start_ = scheduled; }

  // One tick of the progress timer TimerVis.
  void TimerVis_Timer();
  bool TimerVisEnabled() const { return TimerVis.isActive(); }

  // Watches that a job's audio is heard, and plays the fallback sound when it is not.
  AlarmGuard& Guard() { return guard_; }
  // A job's sound (or the fallback in its place) is on: from a start until it is stopped, the
  // file ends, the fallback has played its time or the stream stopped by itself. SoundEnded
  // says when it goes off.
  bool Sounding() const { return sounding_; }
  // How often a stream that nobody watches any more is looked at, to notice that it stopped.
  static constexpr int kSoundCheckMs = 500;
  // Where the guard reads its settings; Setting.ini unless a test puts in others.
  std::function<AlarmSettings()> AlarmSettingsSource;

  // The fade-in and the volume floor of the jobs the scheduler starts.
  AlarmLoudness& Loudness() { return loudness_; }
  // The system output that the floor raises; none (the default): only the player's volume.
  void SetSystemOutput(SystemOutput* output) { loudness_.SetOutput(output); }
  // Where the fade-in and the floor are read; Setting.ini unless a test puts in others.
  std::function<LoudnessSettings()> LoudnessSettingsSource;

  // Slider notifications.
  void SliderH_PositionSetByMouse(double value);
  void SliderVolH_PositionSet(double value);
  void SliderH_PostRender(bool enabled);
  void SliderVolH_PostRender(bool enabled);

 signals:
  void SoundEnded();

 private:
  void ShowStopButton(bool playing);
  void BeginSound();
  void EndSound();
  // A stream left to itself (the guard no longer watches) that has stopped ends the sound.
  void CheckSound();
  // A scheduled start begins the fade and the floor (fade false: the floor only).
  void BeginLoudness(bool fade);

  AudioPlayer& wmp;
  PlayerSlider& SliderH;
  PlayerSlider& SliderVolH;
  PlayerToolbar& toolbar_;
  std::function<bool()> is_playing_stream_;
  std::function<void()> run_selected_job_;
  QTimer TimerVis;
  AlarmGuard guard_;
  bool sounding_ = false;
  QTimer sound_check_;
  bool scheduled_start_ = false;  // the next start is the scheduler's
  bool showing_volume_ = false;   // the volume slider is moved by the loudness, not the user
  AlarmLoudness loudness_;
};

}  // namespace tw
