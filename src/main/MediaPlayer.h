#pragma once
// The main window's audio player (`wmp`): local audio files, http, https and mms streams and
// .pls/.m3u playlists, played by libmpv. Every call returns at once; libmpv works on its own
// threads and its events are handled on the thread that owns the player (the UI thread).
// libmpv is loaded on the first play, on a thread of its own, so that a program that never
// plays never maps it and the many libraries it brings, and the window does not wait for it.
// A libmpv player left unused for a minute is ended, giving its memory back; the next play
// makes a new one the same way (the library itself stays loaded).
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

struct mpv_handle;
struct mpv_event;

namespace tw {

struct MpvApi;

// Player states, as the status line reads them.
enum PlayState : int {
  kStateUndefined = 0,  // nothing loaded
  kStateStopped = 1,    // stopped, after the end of the media or a failure
  kStatePlaying = 3,
  kStateBuffering = 6,
  kStateTransitioning = 9  // opening
};

// What the playback drives of the player; the real one is MediaPlayer.
class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  virtual void setURL(const std::u16string& url) = 0;
  // Starts playing the address last given to setURL; false when the player cannot take it at
  // all (no audio back end).
  virtual bool play() = 0;
  virtual void stop() = 0;
  virtual void close() = 0;
  // Seconds.
  virtual double currentPosition() const = 0;
  virtual void setCurrentPosition(double seconds) = 0;
  // Length of the current media in seconds; 0 until known.
  virtual double duration() const = 0;
  // True once the current media has opened and reported its length.
  virtual bool durationKnown() const = 0;
  // 0 to 100.
  virtual void setVolume(int volume) = 0;
  // The playState codes below.
  virtual int playState() const = 0;
  // What the player reports it is doing, a failure with its reason included; may be empty.
  virtual std::u16string statusText() const { return {}; }
  // The peak of the audio the player decoded last, in dBFS before its volume applies (-inf
  // for digital silence); nothing when it cannot tell (nothing decoded yet).
  virtual std::optional<double> audioLevel() const { return std::nullopt; }
};

// Seconds as "mm:ss", or "h:mm:ss" from one hour on; whole seconds, cut down.
std::u16string MediaTimeText(double seconds);

class MediaPlayer : public QObject, public AudioPlayer {
  Q_OBJECT

 public:
  // audio_output names libmpv's audio output ("null" plays silently in real time). Empty takes
  // $TW_MPV_AO when set, else libmpv's own choice for the machine. The library file is
  // libmpv.so.2, or the one $TW_LIBMPV names.
  explicit MediaPlayer(const std::string& audio_output = {}, QObject* parent = nullptr);
  ~MediaPlayer() override;

  // Loads and starts libmpv unless that was done or tried already, waiting for it; false when
  // it could not be loaded or started, and the player then only reports failures.
  bool isAvailable();

  void setURL(const std::u16string& url) override;
  const std::u16string& URL() const { return url_; }
  bool play() override;
  void stop() override;
  void close() override;

  double currentPosition() const override { return position_; }
  void setCurrentPosition(double seconds) override;
  double duration() const override { return duration_; }
  bool durationKnown() const override { return duration_known_; }

  void setVolume(int volume) override;
  // The volume as libmpv last reported it (the value set, once libmpv has applied it); before
  // libmpv is loaded, the value set, which it starts with.
  int volume() const { return volume_; }

  int playState() const override { return state_; }
  // Holds the media where it is, or goes on from there; a new play or a stop ends the pause.
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // What the player is doing, for the status line: connecting, buffering with its share,
  // playing (with the station's current title when a stream sends one), stopped, or the
  // failure and its reason.
  const std::u16string& status() const { return status_; }
  std::u16string statusText() const override { return status_; }
  std::optional<double> audioLevel() const override { return level_; }
  // The title a stream currently announces (ICY StreamTitle); empty when it sends none.
  const std::u16string& streamTitle() const { return stream_title_; }
  std::u16string currentPositionString() const { return MediaTimeText(position_); }
  std::u16string durationString() const { return MediaTimeText(duration_); }
  // The player has no context menu of its own; accepted for the status line's sake.
  void setEnableContextMenu(bool enabled) { context_menu_ = enabled; }
  bool enableContextMenu() const { return context_menu_; }

  // How long the player stays stopped before its libmpv player is ended (a minute), its freed
  // memory given back and the pages of libmpv's libraries let go (they stay loaded); tests
  // shorten it.
  void setReleaseAfter(int milliseconds) { release_timer_.setInterval(milliseconds); }
  // Whether a libmpv player runs now: from the first play until it has been unused that long.
  bool hasInstance() const { return mpv_ != nullptr; }

 signals:
  // playState or status changed.
  void stateChanged();
  // The libmpv player was ended after its spell unused.
  void instanceReleased();

 private:
  // Begins loading libmpv (once) and starting a player of it, on the loader thread.
  void BeginStart();
  // A new libmpv player with this program's options, initialised; null when libmpv refuses.
  // Every player is made here, the first and each one after a release.
  mpv_handle* CreateHandle(const MpvApi& api) const;
  // Ends the libmpv player when nothing plays or waits to; the next play starts a new one.
  void ReleaseHandle();
  // The release is due a while after the player has come to rest, never while it plays.
  void UpdateReleaseTimer();
  // Takes over what the loader made (on the UI thread): sets libmpv up and sends the play
  // asked for meanwhile, or reports the failure to it. Nothing once done.
  void FinishStart();
  bool SendLoad();
  static void Wakeup(void* self);
  void DrainEvents();
  void HandleEvent(const mpv_event& event);
  void HandleProperty(uint64_t id, int format, void* data);
  void HandleLog(const char* prefix, const char* level, const char* text);
  void HandleEndFile(int reason, int error);
  void SetState(int state, const std::u16string& status);
  void Fail(const std::u16string& reason);
  void ShowPlayingStatus();
  void ShowBufferingStatus();
  void ResetMedia();
  bool Synced() const { return acked_serial_ == serial_; }
  bool SendCommand(const char* const* args, uint64_t serial);

  std::string audio_output_;
  std::string library_;
  bool start_begun_ = false;
  // The loader's results, read once it has ended.
  std::thread loader_;
  std::unique_ptr<MpvApi> loaded_api_;
  mpv_handle* loaded_mpv_ = nullptr;
  int loaded_volume_ = 100;    // the volume libmpv was started with
  bool pending_play_ = false;  // a play waits for the loader; load_address_ is what it plays
  std::string load_address_;
  std::unique_ptr<MpvApi> api_;  // set once the library is loaded and its functions found
  mpv_handle* mpv_ = nullptr;    // set once libmpv runs
  std::atomic<bool> wake_pending_{false};
  QTimer release_timer_;

  std::u16string url_;
  int state_ = kStateUndefined;
  std::u16string status_;
  std::u16string stream_title_;
  double position_ = 0;
  double duration_ = 0;
  bool duration_known_ = false;
  int volume_ = 100;
  bool paused_ = false;
  bool context_menu_ = true;

  // Every load and stop is sent with a new serial; events that come before libmpv has
  // answered the latest one belong to earlier media and are passed over.
  uint64_t serial_ = 0;
  uint64_t acked_serial_ = 0;
  bool awaiting_start_ = false;  // a load was sent; its first file has not started yet
  bool load_active_ = false;     // the current load (a file or a playlist's entries) runs
  bool media_active_ = false;    // a file of the current load is open or opening
  bool restarted_ = false;       // playback of the current file has begun
  bool buffering_ = false;
  int buffer_percent_ = 0;
  bool reached_end_ = false;     // the last file played to its end; waiting for the output
  bool network_ = false;         // the current address is not a local file
  QElapsedTimer open_clock_;     // since the current file started opening
  std::u16string load_hint_;     // the most telling message libmpv logged for this load
  bool failed_generic_ = false;  // the failure text can still be made more precise
  std::optional<double> level_;  // the current file's latest peak
};

}  // namespace tw
