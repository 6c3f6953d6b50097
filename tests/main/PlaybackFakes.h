#pragma once
// Stand-ins for what the playback drives, shared by the tests that run it without windows: the
// two sliders, the toolbar, an audio player that only records, and the settings it reads and
// writes kept apart from the machine's.
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/Text.h"
#include "main/MediaPlayer.h"
#include "main/Playback.h"

namespace tw::test {

class FakeSlider : public PlayerSlider {
 public:
  struct Drawn {
    std::string text;
    int x, y;
    bool centre;
    uint32_t colour;
  };
  double Max() const override { return max; }
  void SetMax(double m) override { max = m; }
  double Value() const override { return value; }
  void SetValue(double v) override {
    value = v;
    if (on_position_set) on_position_set(v);
  }
  void SetEnabled(bool e) override { enabled = e; }
  void SetProgressHeightDelta(int32_t d) override { delta = d; }
  void SetFontSize(double s) override { font_size = s; }
  void Text(const std::u16string& t, int x, int y, bool centre, uint32_t colour) override {
    drawn.push_back({Utf16ToUtf8(t), x, y, centre, colour});
  }

  double max = 1;
  double value = 0;
  bool enabled = true;
  int32_t delta = 5;
  double font_size = 9;
  std::function<void(double)> on_position_set;
  std::vector<Drawn> drawn;
};

class FakeToolbar : public PlayerToolbar {
 public:
  void SetButtonVisible(int button, bool v) override {
    if (button == Playback::kPlayButton && v && !visible[button]) ++play_shown;
    visible[button] = v;
  }
  std::map<int, bool> visible{{Playback::kPlayButton, true}, {Playback::kStopButton, false}};
  int play_shown = 0;  // times the play button came back
};

// Records what the playback asks of the player; position and length are set by the test.
class FakeAudioPlayer : public AudioPlayer {
 public:
  void setURL(const std::u16string& url) override { log.push_back("url " + Utf16ToUtf8(url)); }
  bool play() override {
    log.push_back("play");
    return true;
  }
  void stop() override { log.push_back("stop"); }
  void close() override { log.push_back("close"); }
  double currentPosition() const override { return position; }
  void setCurrentPosition(double s) override { log.push_back("seek " + std::to_string(s)); }
  double duration() const override { return length; }
  bool durationKnown() const override { return known; }
  void setVolume(int v) override { log.push_back("volume " + std::to_string(v)); }
  int playState() const override { return state; }

  std::vector<std::string> log;
  int state = kStatePlaying;
  double position = 0;
  double length = 0;
  bool known = false;
};

// Settings the playback reads and writes, kept apart from the machine and restored.
class SettingsScope {
 public:
  SettingsScope() : ini_(IniPath), song_loop_(SongLoop), saved_volume_(SavedVolume) {
    IniPath = dir_.filePath("Setting.ini").toStdString();
    SongLoop = 0;
  }
  ~SettingsScope() {
    IniPath = ini_;
    SongLoop = song_loop_;
    SavedVolume = saved_volume_;
  }
  std::string Read(const char16_t* key) const {
    return Utf16ToUtf8(ReadIniValue(u"Setting", key, IniPath));
  }
  QTemporaryDir& dir() { return dir_; }

 private:
  QTemporaryDir dir_;
  std::string ini_;
  int32_t song_loop_;
  int32_t saved_volume_;
};
}  // namespace tw::test
