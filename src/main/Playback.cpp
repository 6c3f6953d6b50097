#include "Playback.h"

#include <QFileInfo>
#include <climits>
#include <cmath>
#include <utility>

#include "core/Number.h"
#include "core/Settings.h"
#include "core/Text.h"

namespace tw {

namespace {

// ratio x 100 with `decimals` places (half away from zero), a space and "%".
std::u16string PercentText(double value, double max, int decimals) {
  double ratio = max > 0 ? value / max : 0;
  if (!std::isfinite(ratio)) ratio = 0;
  const double scale = decimals == 2 ? 10000 : 100;
  const long long n = std::llround(ratio * scale);
  const bool negative = n < 0;
  const unsigned long long a =
      negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  std::string text = negative ? "-" : "";
  if (decimals == 2) {
    const unsigned long long frac = a % 100;
    text += std::to_string(a / 100) + "." + (frac < 10 ? "0" : "") + std::to_string(frac);
  } else {
    text += std::to_string(a);
  }
  return ToU16(text + " %");
}

int32_t WholeVolume(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= INT32_MIN)) return 0;  // also NaN
  if (rounded > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(rounded);
}

}  // namespace

std::u16string PositionPercentText(double value, double max) { return PercentText(value, max, 2); }

std::u16string VolumePercentText(double value, double max) { return PercentText(value, max, 0); }

Playback::Playback(AudioPlayer& player, PlayerSlider& slider_h, PlayerSlider& slider_vol_h,
                   PlayerToolbar& toolbar, std::function<bool()> is_playing_stream,
                   std::function<void()> run_selected_job, QObject* parent)
    : QObject(parent),
      wmp(player),
      SliderH(slider_h),
      SliderVolH(slider_vol_h),
      toolbar_(toolbar),
      is_playing_stream_(std::move(is_playing_stream)),
      run_selected_job_(std::move(run_selected_job)),
      guard_(player),
      loudness_(player, [this](int volume) {
        showing_volume_ = true;
        SliderVolH.SetValue(volume);
        showing_volume_ = false;
      }) {
  AlarmSettingsSource = [] { return ReadAlarmSettings(IniPath); };
  LoudnessSettingsSource = [] { return ReadLoudnessSettings(IniPath); };
  TimerVis.setInterval(kTimerVisMs);
  connect(&TimerVis, &QTimer::timeout, this, &Playback::TimerVis_Timer);
  // The fallback sound plays like a stream: stop shown, no position to follow.
  connect(&guard_, &AlarmGuard::FallbackStarted, this, [this] {
    TimerVis.stop();
    SliderH.SetEnabled(false);
    SliderH.SetValue(0);
    ShowStopButton(true);
  });
  connect(&guard_, &AlarmGuard::FallbackEnded, this, [this] {
    ShowStopButton(false);
    EndSound();
  });
  sound_check_.setInterval(kSoundCheckMs);
  connect(&sound_check_, &QTimer::timeout, this, &Playback::CheckSound);
}

void Playback::SetUp() {
  SliderH.SetProgressHeightDelta(9);
  SliderH.SetFontSize(7);
  SliderH.SetMax(100);
  SliderH.SetValue(0);
  SliderH.SetEnabled(false);

  SliderVolH.SetProgressHeightDelta(9);
  SliderVolH.SetFontSize(7);
  SliderVolH.SetMax(100);
  // Raises SliderVolH_PositionSet, which applies the volume and writes it back.
  SliderVolH.SetValue(SavedVolume);

  wmp.setVolume(SavedVolume);
}

void Playback::ShowStopButton(bool playing) {
  if (playing) {
    toolbar_.SetButtonVisible(kPlayButton, false);
    toolbar_.SetButtonVisible(kStopButton, true);
  } else {
    toolbar_.SetButtonVisible(kPlayButton, true);
    toolbar_.SetButtonVisible(kStopButton, false);
  }
}

void Playback::BeginSound() {
  sounding_ = true;
  sound_check_.start();
}

void Playback::EndSound() {
  loudness_.End();
  if (!sounding_) return;
  sounding_ = false;
  sound_check_.stop();
  emit SoundEnded();
}

void Playback::CheckSound() {
  // A file's end and failures are the progress timer's; retries and the fallback the guard's.
  if (TimerVis.isActive() || guard_.Watching() || guard_.FallbackPlaying()) return;
  const int state = wmp.playState();
  if (state == kStateStopped || state == kStateUndefined) EndSound();
}

bool Playback::StopPlayback() {
  guard_.Cancel();
  wmp.close();
  wmp.stop();
  ShowStopButton(false);
  SliderH.SetEnabled(false);
  SliderH.SetValue(0);
  TimerVis.stop();
  EndSound();
  return true;
}

void Playback::BeginLoudness(bool fade) {
  if (!std::exchange(scheduled_start_, false)) return;
  LoudnessSettings settings = LoudnessSettingsSource();
  if (!fade) settings.fade_in_ms = 0;
  loudness_.Begin(settings, WholeVolume(SliderVolH.Value()));
}

bool Playback::StartStream(const std::u16string& url) {
  BeginLoudness(true);
  wmp.setURL(url);
  const bool ok = wmp.play();
  ShowStopButton(true);
  if (ok) {
    BeginSound();
    guard_.WatchStream(url, AlarmSettingsSource());
  } else {
    loudness_.End();
  }
  return ok;
}

bool Playback::StartFile(const std::u16string& path) {
  BeginLoudness(true);
  // The path names a file: made absolute, nothing in it can pass for an address.
  wmp.setURL(QFileInfo(QString::fromStdU16String(path)).absoluteFilePath().toStdU16String());
  const bool ok = wmp.play();
  ShowStopButton(true);
  SliderH.SetMax(wmp.duration());
  SliderH.SetEnabled(true);
  TimerVis.start();
  if (ok) {
    BeginSound();
    guard_.WatchFile(path, AlarmSettingsSource());
  } else {
    loudness_.End();
  }
  return ok;
}

void Playback::FileMissing(const std::u16string& path) {
  guard_.FileMissing(path, AlarmSettingsSource());
  if (guard_.FallbackPlaying()) {
    // The chime stands in for the alarm: at the floor, without a fade.
    BeginLoudness(false);
    BeginSound();
  } else {
    scheduled_start_ = false;
  }
}

void Playback::TimerVis_Timer() {
  if (is_playing_stream_ && is_playing_stream_()) return;
  const double position = wmp.currentPosition();
  const double length = wmp.duration();
  const bool at_length = RoundHalfEven(position) == RoundHalfEven(length);
  if (wmp.playState() == kStateStopped && (!wmp.durationKnown() || !at_length)) {
    // The player stopped short of the end: the file never opened, or it failed while
    // playing (no audio device, a damaged file). The player keeps the reason in its status
    // and the controls follow it; no end, so continuous play does not start it again.
    ShowStopButton(false);
    SliderH.SetEnabled(false);
    SliderH.SetValue(0);
    TimerVis.stop();
    // While the guard watches, it tries the fallback next: the sound is not over.
    if (!guard_.Watching()) EndSound();
    return;
  }
  if (!at_length) {
    SliderH.SetMax(wmp.duration());
    SliderH.SetValue(wmp.currentPosition());
    return;
  }
  // Right after a start the player knows neither length nor position; that is no end.
  if (!wmp.durationKnown()) return;
  if (SongLoop != 1) {
    StopPlayback();
  } else if (run_selected_job_) {
    run_selected_job_();
  }
}

void Playback::SliderH_PositionSetByMouse(double value) { wmp.setCurrentPosition(value); }

void Playback::SliderVolH_PositionSet(double value) {
  if (showing_volume_) return;
  const int32_t volume = WholeVolume(value);
  loudness_.UserSetVolume(volume);
  wmp.setVolume(volume);
  WriteIniValue(u"Setting", u"SavedVolume", volume, IniPath);
}

void Playback::SliderH_PostRender(bool /*enabled*/) {
  SliderH.Text(PositionPercentText(SliderH.Value(), SliderH.Max()), 0, kPercentTextTop, true,
                 kPercentTextColour);
}

void Playback::SliderVolH_PostRender(bool /*enabled*/) {
  SliderVolH.Text(VolumePercentText(SliderVolH.Value(), SliderVolH.Max()), 0,
                     kPercentTextTop, true, kPercentTextColour);
}

}  // namespace tw
