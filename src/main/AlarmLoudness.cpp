/*
 * Raises a scheduled job's volume to a floor, fades it in, and puts back what was changed. Begin
 * remembers the old levels, raises slider and system output and starts the fade; the timer feeds
 * FadeStep with the audio played so far; End restores. active_ brackets the job, so End may be
 * called more than once, and a volume set by the user in between keeps End from touching player
 * and slider. The levels and texts are worked out by plain functions that touch no device.
 */
#include "main/AlarmLoudness.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Settings.h"
#include "core/Text.h"
#include "core/Translate.h"

namespace tw {

namespace {

std::u16string Number(int value) { return ToU16(std::to_string(value)); }
std::u16string Percent(int value) { return Number(value) + u" %"; }

// Adding 50 rounds to the nearest step: 25 % gives 16384, and 33 % gives 21627 from 21626.88.
uint32_t OutputVolumeOf(int percent) {
  return static_cast<uint32_t>((static_cast<uint64_t>(percent) * kOutputNorm + 50) / 100);
}

}  // namespace

LoudnessSettings ReadLoudnessSettings(const std::string& ini_path) {
  LoudnessSettings s;
  const int fade = ReadSettingInt(u"FadeInSeconds", ini_path).value_or(0);
  // A negative value means no fade, and the cap of an hour keeps the product at 3600000 ms.
  s.fade_in_ms = std::clamp(fade, 0, 3600) * 1000;
  s.min_volume = std::clamp(ReadSettingInt(u"AlarmMinVolume", ini_path).value_or(25), 0, 100);
  return s;
}

int FadeVolume(int64_t elapsed_ms, int64_t fade_ms, int target) {
  if (fade_ms <= 0 || elapsed_ms >= fade_ms) return target;
  if (elapsed_ms <= 0) return 0;
  // Towards 80 over 10000 ms, 2500 ms gives 20 and 9999 ms gives 79. The division rounds down, so
  // the target itself comes from the first branch.
  return static_cast<int>(static_cast<int64_t>(target) * elapsed_ms / fade_ms);
}

OutputLevel RaisedOutput(const OutputLevel& level, int min_percent) {
  // Without a floor even a muted output stays muted.
  if (min_percent <= 0) return level;
  OutputLevel raised = level;
  raised.muted = false;
  const uint32_t floor = OutputVolumeOf(std::min(min_percent, 100));
  // With a floor of 25 %, channels at 10000 and 40000 become 16384 and 40000.
  for (uint32_t& v : raised.volumes) v = std::max(v, floor);
  return raised;
}

int OutputPercent(const OutputLevel& level) {
  uint32_t loudest = 0;
  for (uint32_t v : level.volumes) loudest = std::max(loudest, v);
  // Half the divisor is added to round, so a channel raised to 25 % reads back as 25. An output
  // without channels counts as 0.
  return static_cast<int>((static_cast<uint64_t>(loudest) * 100 + kOutputNorm / 2) / kOutputNorm);
}

std::u16string RaisedNotice(int player_from, int player_to, const std::optional<OutputLevel>& before,
                            const std::optional<OutputLevel>& after) {
  std::u16string parts;
  if (player_to != player_from) parts = Arg(TW_TR("tw::AlarmLoudness", "播放器 %1→%2"), {Number(player_from), Percent(player_to)});
  if (before && after && *before != *after) {
    if (!parts.empty()) parts += TW_TR("tw::AlarmLoudness", "，");
    parts += TW_TR("tw::AlarmLoudness", "系統");
    if (before->muted && !after->muted) parts += TW_TR("tw::AlarmLoudness", "取消靜音");
    const int from = OutputPercent(*before);
    const int to = OutputPercent(*after);
    if (to != from) parts += u" " + Number(from) + u"→" + Percent(to);
  }
  return parts.empty() ? parts : Arg(TW_TR("tw::AlarmLoudness", "已調高音量：%1"), {parts});
}

std::u16string WithRaisedNotice(const std::u16string& status, const std::u16string& raised) {
  return raised.empty() ? status : raised;
}

AlarmLoudness::AlarmLoudness(AudioPlayer& player, std::function<void(int)> show_volume,
                             SystemOutput* output, QObject* parent)
    : QObject(parent), player_(player), show_volume_(std::move(show_volume)), output_(output) {
  fade_timer_.setInterval(kFadeStepMs);
  connect(&fade_timer_, &QTimer::timeout, this, [this] {
    // The fade follows the audio played, not the clock: opening a stream can take seconds,
    // and what a station sent meanwhile may be played off faster than it came.
    const double position = player_.currentPosition();
    // A move from 1.0 to 1.5 s adds 500 ms. A jump backwards adds nothing and only sets a new
    // point to measure from.
    if (position > last_position_) played_ms_ += static_cast<int64_t>((position - last_position_) * 1000);
    last_position_ = position;
    FadeStep(played_ms_);
  });
}

void AlarmLoudness::Begin(const LoudnessSettings& settings, int volume) {
  // Puts back a job still active before the output is read below; otherwise its raised level would
  // be saved as the one to restore.
  End();
  if (settings.fade_in_ms <= 0 && settings.min_volume <= 0) return;
  active_ = true;
  user_volume_ = false;
  volume_before_ = volume;
  // A slider at 10 with a floor of 25 gives 25; one at 60 stays at 60 and does not count as
  // raised.
  target_ = std::max(volume, settings.min_volume);
  player_raised_ = target_ != volume;
  if (player_raised_ && show_volume_) show_volume_(target_);

  std::optional<OutputLevel> raised;
  if (output_ != nullptr && settings.min_volume > 0) {
    if (std::optional<OutputLevel> now = output_->ReadDefault()) {
      raised = RaisedOutput(*now, settings.min_volume);
      // Saved only when something differed and the write succeeded. The notice and End take a set
      // output_before_ as proof that the output was changed.
      if (*raised != *now && output_->Write(*raised)) output_before_ = *now;
    }
  }
  notice_ = RaisedNotice(volume_before_, target_, output_before_,
                         output_before_ ? raised : std::nullopt);

  fade_ms_ = settings.fade_in_ms;
  if (fade_ms_ > 0) {
    // The slider already shows the target while the player starts from silence.
    player_.setVolume(0);
    played_ms_ = 0;
    last_position_ = 0;  // the player starts the new media at 0
    fade_timer_.start();
  } else if (player_raised_) {
    player_.setVolume(target_);
  }
}

void AlarmLoudness::FadeStep(int64_t elapsed_ms) {
  if (!active_ || !fade_timer_.isActive()) return;
  // The volume is set before the timer stops, so the last step lands on the target exactly.
  player_.setVolume(FadeVolume(elapsed_ms, fade_ms_, target_));
  if (elapsed_ms >= fade_ms_) fade_timer_.stop();
}

// Records the choice without setting the player's volume itself. The system output is still put
// back at the end.
void AlarmLoudness::UserSetVolume(int volume) {
  if (!active_) return;
  fade_timer_.stop();
  user_volume_ = true;
  target_ = volume;
}

void AlarmLoudness::End() {
  if (!active_) return;
  active_ = false;
  fade_timer_.stop();
  if (!user_volume_) {
    if (player_raised_ && show_volume_) show_volume_(volume_before_);
    // After a fade the player needs its volume back even if nothing was raised, since the job may
    // have ended partway up.
    if (player_raised_ || fade_ms_ > 0) player_.setVolume(volume_before_);
  }
  // The saved level carries the sink's name, so the device that was raised is restored even if the
  // default has changed since.
  if (output_before_ && output_ != nullptr) output_->Write(*output_before_);
  output_before_.reset();
  player_raised_ = false;
  fade_ms_ = 0;
  notice_.clear();
}

}  // namespace tw
