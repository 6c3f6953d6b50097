#include "MediaPlayer.h"

#include <malloc.h>
#include <mpv/client.h>

#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <set>
#include <utility>

#include "core/DynamicLibrary.h"
#include "core/Number.h"
#include "core/Text.h"
#include "core/Translate.h"
#include "platform/PageOut.h"

namespace tw {

// The libmpv functions the player calls, looked up in the library when it is loaded.
struct MpvApi {
  decltype(&mpv_create) create = nullptr;
  decltype(&mpv_set_option_string) set_option_string = nullptr;
  decltype(&mpv_initialize) initialize = nullptr;
  decltype(&mpv_terminate_destroy) terminate_destroy = nullptr;
  decltype(&mpv_observe_property) observe_property = nullptr;
  decltype(&mpv_request_log_messages) request_log_messages = nullptr;
  decltype(&mpv_set_wakeup_callback) set_wakeup_callback = nullptr;
  decltype(&mpv_wait_event) wait_event = nullptr;
  decltype(&mpv_command_async) command_async = nullptr;
  decltype(&mpv_set_property_async) set_property_async = nullptr;
  // The files that loading the library mapped: its own and those it depends on.
  std::set<std::string> files;
};

namespace {

constexpr char kDefaultLibrary[] = "libmpv.so.2";

constexpr int kNetworkTimeoutSeconds = 5;
constexpr int kReleaseAfterMs = 60000;
constexpr int kMaxEventsPerDrain = 500;

enum ObservedProperty : uint64_t {
  kPropTimePos = 1,
  kPropDuration,
  kPropPausedForCache,
  kPropCacheBuffering,
  kPropIdleActive,
  kPropIcyTitle,
  kPropVolume,
  kPropLevel,
};

// The label of the level filter, and the key of its metadata that the player reads.
constexpr char kLevelLabel[] = "twlevel";
constexpr char kPeakKey[] = "lavfi.astats.Overall.Peak_level";

// Options that keep libmpv to what this program asks of it: audio only, and nothing read from
// the user's own mpv set-up (configuration, scripts, stream helpers, resume files). The
// starting volume is the one set on the player. The filter measures each decoded frame's peak
// (before the volume applies) for audioLevel, and the client name gives the sound server's
// mixer the program's icon.
constexpr std::array<std::array<const char*, 2>, 26> kOptions{{
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-terminal", "no"},
    {"terminal", "no"},
    {"video", "no"},
    {"audio-display", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"load-unsafe-playlists", "no"},
    {"resume-playback", "no"},
    {"save-position-on-quit", "no"},
    {"force-window", "no"},
    {"idle", "yes"},
    {"keep-open", "no"},
    {"volume-max", "100"},
    {"network-timeout", "5"},
    {"audio-client-name", "tidewarden"},
    {"af", "@twlevel:lavfi=[astats=metadata=1:reset=1]"},
}};

std::u16string Number(int64_t value) { return ToU16(std::to_string(value)); }

std::u16string Padded2(int64_t value) {
  std::u16string s = Number(value);
  if (s.size() < 2) s.insert(s.begin(), u'0');
  return s;
}

// Text from libmpv: UTF-8 normally; a stream title in another single-byte encoding is read
// as Windows-1252 rather than turned into replacement marks.
std::u16string FromMpvText(const char* text) {
  if (text == nullptr) return {};
  std::string_view bytes(text);
  return IsValidUtf8(bytes) ? Utf8ToUtf16(bytes) : Windows1252ToUtf16(bytes);
}

bool Contains(const std::string& text, const char* part) {
  auto it =
      std::search(text.begin(), text.end(), part, part + std::strlen(part), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
      });
  return it != text.end();
}

// The reason a logged message gives for a failed open, or empty.
std::u16string ReasonFromLog(const std::string& text) {
  static const std::regex http_error(R"(HTTP error (\d{3}))", std::regex::icase);
  std::smatch m;
  if (std::regex_search(text, m, http_error)) return TW_TR("tw::MediaPlayer", "伺服器回應 HTTP ") + ToU16(m[1].str());
  if (Contains(text, "Connection refused")) return TW_TR("tw::MediaPlayer", "伺服器拒絕連線");
  if (Contains(text, "timed out") || Contains(text, "timeout")) return TW_TR("tw::MediaPlayer", "連線逾時");
  if (Contains(text, "resolve") || Contains(text, "Name or service not known") ||
      Contains(text, "name resolution"))
    return TW_TR("tw::MediaPlayer", "找不到伺服器");
  if (Contains(text, "Network is unreachable")) return TW_TR("tw::MediaPlayer", "無法連上網路");
  if (Contains(text, "Connection reset")) return TW_TR("tw::MediaPlayer", "連線中斷");
  if (Contains(text, "No such file or directory")) return TW_TR("tw::MediaPlayer", "找不到檔案");
  if (Contains(text, "Permission denied")) return TW_TR("tw::MediaPlayer", "沒有讀取權限");
  if (Contains(text, "unsafe")) return TW_TR("tw::MediaPlayer", "播放清單含有不允許的位址");
  return {};
}

// The scheme of an address ("http" of "http://..."), lower case; empty for a plain path.
std::string SchemeOf(const std::u16string& address) {
  std::string scheme;
  for (size_t i = 0; i < address.size(); ++i) {
    const char16_t c = address[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool digit = c >= u'0' && c <= u'9';
    if (letter || (i > 0 && (digit || c == u'+' || c == u'-' || c == u'.'))) {
      scheme.push_back(static_cast<char>(std::tolower(static_cast<int>(c))));
      continue;
    }
    if (c == u':' && i > 0 && address.compare(i, 3, u"://") == 0) return scheme;
    break;
  }
  return {};
}

bool AllowedScheme(const std::string& scheme) {
  static const std::array<const char*, 6> allowed{"http", "https", "mms", "mmsh", "mmst", "file"};
  return std::any_of(allowed.begin(), allowed.end(), [&](const char* s) { return scheme == s; });
}

// Opens the library file and looks up every function the player calls; null when the file
// cannot be loaded or lacks one of them. A loaded library stays for the rest of the run.
std::unique_ptr<MpvApi> LoadMpv(const std::string& file) {
  const std::set<std::string> before = MappedFiles();
  void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  auto api = std::make_unique<MpvApi>();
  for (const std::string& mapped : MappedFiles()) {
    if (before.count(mapped) == 0) api->files.insert(mapped);
  }
  const bool found = FindFunction(library, "mpv_create", api->create) &&
                     FindFunction(library, "mpv_set_option_string", api->set_option_string) &&
                     FindFunction(library, "mpv_initialize", api->initialize) &&
                     FindFunction(library, "mpv_terminate_destroy", api->terminate_destroy) &&
                     FindFunction(library, "mpv_observe_property", api->observe_property) &&
                     FindFunction(library, "mpv_request_log_messages", api->request_log_messages) &&
                     FindFunction(library, "mpv_set_wakeup_callback", api->set_wakeup_callback) &&
                     FindFunction(library, "mpv_wait_event", api->wait_event) &&
                     FindFunction(library, "mpv_command_async", api->command_async) &&
                     FindFunction(library, "mpv_set_property_async", api->set_property_async);
  if (!found) {
    ::dlclose(library);
    return nullptr;
  }
  return api;
}

// The peak level in dBFS that the level filter's metadata gives (-inf for digital silence);
// nothing when the map lacks it.
std::optional<double> PeakOf(const mpv_node& node) {
  if (node.format != MPV_FORMAT_NODE_MAP || node.u.list == nullptr) return std::nullopt;
  const mpv_node_list& map = *node.u.list;
  for (int i = 0; i < map.num; ++i) {
    if (map.keys[i] == nullptr || std::strcmp(map.keys[i], kPeakKey) != 0) continue;
    if (map.values[i].format != MPV_FORMAT_STRING || map.values[i].u.string == nullptr) break;
    char* end = nullptr;
    const double value = std::strtod(map.values[i].u.string, &end);
    if (end == map.values[i].u.string || std::isnan(value)) break;
    return value;
  }
  return std::nullopt;
}

}  // namespace

std::u16string MediaTimeText(double seconds) {
  // A length past a million years is no length a medium has: shown at that cap, so that
  // the conversion to whole seconds stays inside the integer's range.
  constexpr double kLongest = 1e6 * 366 * 24 * 3600;
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  seconds = std::min(seconds, kLongest);
  const auto total = static_cast<int64_t>(std::floor(seconds));
  const int64_t h = total / 3600;
  const int64_t m = (total / 60) % 60;
  const int64_t s = total % 60;
  if (h > 0) return Number(h) + u":" + Padded2(m) + u":" + Padded2(s);
  return Padded2(m) + u":" + Padded2(s);
}

MediaPlayer::MediaPlayer(const std::string& audio_output, QObject* parent)
    : QObject(parent), audio_output_(audio_output), library_(kDefaultLibrary) {
  // libmpv parses numbers the C way and refuses to start under another numeric locale.
  std::setlocale(LC_NUMERIC, "C");
  if (audio_output_.empty()) {
    if (const char* env = std::getenv("TW_MPV_AO"); env != nullptr) audio_output_ = env;
  }
  if (const char* env = std::getenv("TW_LIBMPV"); env != nullptr && *env != '\0') library_ = env;
  release_timer_.setSingleShot(true);
  release_timer_.setInterval(kReleaseAfterMs);
  connect(&release_timer_, &QTimer::timeout, this, &MediaPlayer::ReleaseHandle);
}

MediaPlayer::~MediaPlayer() {
  if (loader_.joinable()) loader_.join();
  if (loaded_mpv_ != nullptr) loaded_api_->terminate_destroy(loaded_mpv_);
  if (mpv_ == nullptr) return;
  // No callback runs once this returns; posted drains die with the object.
  api_->set_wakeup_callback(mpv_, nullptr, nullptr);
  api_->terminate_destroy(mpv_);
}

void MediaPlayer::BeginStart() {
  if (start_begun_) return;
  start_begun_ = true;
  release_timer_.stop();
  // Whatever changed the locale since the player was made, libmpv needs it this way.
  std::setlocale(LC_NUMERIC, "C");
  loaded_volume_ = volume_;
  // A library loaded for an earlier player serves again; it goes back with the new player.
  loaded_api_ = std::move(api_);
  loader_ = std::thread([this] {
    if (loaded_api_ == nullptr) loaded_api_ = LoadMpv(library_);
    if (loaded_api_ != nullptr) loaded_mpv_ = CreateHandle(*loaded_api_);
    // The destructor waits for this thread, so the player is still there to take the call.
    QMetaObject::invokeMethod(this, [this] { FinishStart(); }, Qt::QueuedConnection);
  });
}

mpv_handle* MediaPlayer::CreateHandle(const MpvApi& api) const {
  mpv_handle* mpv = api.create();
  if (mpv == nullptr) return nullptr;
  for (const auto& [name, value] : kOptions) api.set_option_string(mpv, name, value);
  api.set_option_string(mpv, "volume", std::to_string(loaded_volume_).c_str());
  if (!audio_output_.empty()) api.set_option_string(mpv, "ao", audio_output_.c_str());
  if (api.initialize(mpv) < 0) {
    api.terminate_destroy(mpv);
    return nullptr;
  }
  return mpv;
}

void MediaPlayer::ReleaseHandle() {
  if (mpv_ == nullptr || loader_.joinable() || pending_play_ || load_active_ || media_active_) return;
  if (state_ != kStateStopped && state_ != kStateUndefined) return;
  api_->set_wakeup_callback(mpv_, nullptr, nullptr);
  api_->terminate_destroy(std::exchange(mpv_, nullptr));
  start_begun_ = false;
  // What its threads freed goes back to the system, not only to the allocator, and the pages
  // of the libraries it ran leave memory until the next play reads them back.
  ::malloc_trim(0);
  PageOutMappingsOf(api_->files);
  emit instanceReleased();
}

void MediaPlayer::UpdateReleaseTimer() {
  const bool at_rest = mpv_ != nullptr && !pending_play_ && !load_active_ && !media_active_ &&
                       (state_ == kStateStopped || state_ == kStateUndefined);
  if (!at_rest) release_timer_.stop();
  else if (!release_timer_.isActive()) release_timer_.start();
}

bool MediaPlayer::isAvailable() {
  BeginStart();
  FinishStart();
  return mpv_ != nullptr;
}

void MediaPlayer::FinishStart() {
  if (!loader_.joinable()) return;
  loader_.join();
  const bool loaded = loaded_api_ != nullptr;
  if (loaded_mpv_ == nullptr) {
    if (pending_play_) {
      pending_play_ = false;
      ResetMedia();
      Fail(loaded ? TW_TR("tw::MediaPlayer", "播放器無法啟動") : TW_TR("tw::MediaPlayer", "無法載入播放元件 libmpv"));
    }
    return;
  }
  api_ = std::move(loaded_api_);
  mpv_ = std::exchange(loaded_mpv_, nullptr);
  if (volume_ != loaded_volume_) setVolume(volume_);
  api_->observe_property(mpv_, kPropTimePos, "time-pos", MPV_FORMAT_DOUBLE);
  api_->observe_property(mpv_, kPropDuration, "duration", MPV_FORMAT_DOUBLE);
  api_->observe_property(mpv_, kPropPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
  api_->observe_property(mpv_, kPropCacheBuffering, "cache-buffering-state", MPV_FORMAT_INT64);
  api_->observe_property(mpv_, kPropIdleActive, "idle-active", MPV_FORMAT_FLAG);
  api_->observe_property(mpv_, kPropIcyTitle, "metadata/by-key/icy-title", MPV_FORMAT_STRING);
  api_->observe_property(mpv_, kPropVolume, "volume", MPV_FORMAT_DOUBLE);
  api_->observe_property(mpv_, kPropLevel, (std::string("af-metadata/") + kLevelLabel).c_str(),
                         MPV_FORMAT_NODE);
  api_->request_log_messages(mpv_, "warn");
  api_->set_wakeup_callback(mpv_, &MediaPlayer::Wakeup, this);
  // Events queued before the callback was in place.
  Wakeup(this);
  if (pending_play_) {
    pending_play_ = false;
    if (!SendLoad()) {
      awaiting_start_ = false;
      load_active_ = false;
      Fail(TW_TR("tw::MediaPlayer", "播放器無法接受此位址"));
    }
  }
  UpdateReleaseTimer();
}

void MediaPlayer::Wakeup(void* self) {
  auto* player = static_cast<MediaPlayer*>(self);
  if (player->wake_pending_.exchange(true)) return;
  QMetaObject::invokeMethod(
      player,
      [player] {
        player->wake_pending_ = false;
        player->DrainEvents();
      },
      Qt::QueuedConnection);
}

void MediaPlayer::DrainEvents() {
  if (mpv_ == nullptr) return;
  for (int i = 0; i < kMaxEventsPerDrain; ++i) {
    mpv_event* event = api_->wait_event(mpv_, 0);
    if (event->event_id == MPV_EVENT_NONE) return;
    HandleEvent(*event);
  }
  // Leave the UI thread some air; the rest comes with the next turn of the event loop.
  Wakeup(this);
}

void MediaPlayer::setURL(const std::u16string& url) { url_ = url; }

bool MediaPlayer::SendCommand(const char* const* args, uint64_t serial) {
  // libmpv takes a non-const array but does not change it.
  return api_->command_async(mpv_, serial, const_cast<const char**>(args)) >= 0;
}

bool MediaPlayer::SendLoad() {
  const char* args[] = {"loadfile", load_address_.c_str(), "replace", nullptr};
  return SendCommand(args, serial_);
}

bool MediaPlayer::play() {
  ResetMedia();
  pending_play_ = false;
  const bool loading = loader_.joinable();
  if (mpv_ == nullptr && start_begun_ && !loading) {
    Fail(loaded_api_ == nullptr && api_ == nullptr ? TW_TR("tw::MediaPlayer", "無法載入播放元件 libmpv") : TW_TR("tw::MediaPlayer", "播放器無法啟動"));
    return false;
  }
  const std::string scheme = SchemeOf(url_);
  std::u16string address = url_;
  std::u16string refusal;
  if (url_.empty()) {
    refusal = TW_TR("tw::MediaPlayer", "沒有指定要播放的媒體");
  } else if (scheme.empty()) {
    // A plain path always names a file: made absolute, it cannot be read as "-" or a
    // protocol prefix.
    address = QFileInfo(QString::fromStdU16String(address)).absoluteFilePath().toStdU16String();
  } else if (!AllowedScheme(scheme)) {
    refusal = TW_TR("tw::MediaPlayer", "不支援的位址");
  } else {
    // libmpv knows its protocols by their lower-case names only; "HTTP://" is as good an
    // address as "http://".
    address.replace(0, scheme.size(), std::u16string(scheme.begin(), scheme.end()));
  }
  ++serial_;
  if (!refusal.empty()) {
    // Whatever played before does not go on behind the failure.
    if (mpv_ != nullptr) {
      const char* args[] = {"stop", nullptr};
      SendCommand(args, serial_);
    }
    Fail(refusal);
    return true;
  }
  network_ = !scheme.empty() && scheme != "file";
  awaiting_start_ = true;
  load_active_ = true;
  SetState(kStateTransitioning, network_ ? TW_TR("tw::MediaPlayer", "正在連線...") : TW_TR("tw::MediaPlayer", "正在開啟檔案..."));
  load_address_ = Utf16ToUtf8(address);
  if (mpv_ == nullptr) {
    // Sent once libmpv runs; a failure to load it ends this play stopped with the reason.
    pending_play_ = true;
    BeginStart();
    return true;
  }
  if (!SendLoad()) {
    awaiting_start_ = false;
    load_active_ = false;
    Fail(TW_TR("tw::MediaPlayer", "播放器無法接受此位址"));
  }
  return true;
}

void MediaPlayer::stop() {
  if (state_ == kStateUndefined) return;
  pending_play_ = false;
  if (mpv_ != nullptr) {
    ++serial_;
    const char* args[] = {"stop", nullptr};
    SendCommand(args, serial_);
  }
  ResetMedia();
  SetState(kStateStopped, TW_TR("tw::MediaPlayer", "已停止"));
}

void MediaPlayer::close() {
  pending_play_ = false;
  if (mpv_ != nullptr) {
    ++serial_;
    const char* args[] = {"stop", nullptr};
    SendCommand(args, serial_);
  }
  ResetMedia();
  SetState(kStateUndefined, {});
}

void MediaPlayer::setCurrentPosition(double seconds) {
  if (mpv_ == nullptr || !media_active_ || !std::isfinite(seconds)) return;
  seconds = std::max(0.0, seconds);
  if (duration_known_) seconds = std::min(seconds, duration_);
  api_->set_property_async(mpv_, 0, "time-pos", MPV_FORMAT_DOUBLE, &seconds);
  position_ = seconds;
}

void MediaPlayer::setVolume(int volume) {
  volume = std::clamp(volume, 0, 100);
  if (mpv_ == nullptr) {
    volume_ = volume;
    return;
  }
  double value = volume;
  api_->set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

void MediaPlayer::setPaused(bool paused) {
  if (paused == paused_ || (paused && state_ == kStateUndefined)) return;
  paused_ = paused;
  if (mpv_ != nullptr) {
    int flag = paused ? 1 : 0;
    api_->set_property_async(mpv_, 0, "pause", MPV_FORMAT_FLAG, &flag);
  }
  emit stateChanged();
}

void MediaPlayer::ResetMedia() {
  // Every new media, and every stop, begins unpaused.
  if (paused_) {
    paused_ = false;
    if (mpv_ != nullptr) {
      int flag = 0;
      api_->set_property_async(mpv_, 0, "pause", MPV_FORMAT_FLAG, &flag);
    }
  }
  position_ = 0;
  duration_ = 0;
  duration_known_ = false;
  stream_title_.clear();
  awaiting_start_ = false;
  load_active_ = false;
  media_active_ = false;
  restarted_ = false;
  buffering_ = false;
  buffer_percent_ = 0;
  reached_end_ = false;
  load_hint_.clear();
  failed_generic_ = false;
  level_.reset();
}

void MediaPlayer::SetState(int state, const std::u16string& status) {
  const bool changed = state != state_ || status != status_;
  state_ = state;
  status_ = status;
  UpdateReleaseTimer();
  if (changed) emit stateChanged();
}

void MediaPlayer::Fail(const std::u16string& reason) {
  SetState(kStateStopped, TW_TR("tw::MediaPlayer", "無法播放：") + reason);
}

void MediaPlayer::ShowPlayingStatus() {
  SetState(kStatePlaying,
           stream_title_.empty() ? std::u16string(TW_TR("tw::MediaPlayer", "正在播放")) : TW_TR("tw::MediaPlayer", "正在播放：") + stream_title_);
}

void MediaPlayer::ShowBufferingStatus() {
  SetState(kStateBuffering, TW_TR("tw::MediaPlayer", "正在緩衝 ") + Number(buffer_percent_) + u"%");
}

void MediaPlayer::HandleEvent(const mpv_event& event) {
  const bool current = Synced() && !awaiting_start_;
  switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY:
      if (event.reply_userdata == 0) break;
      acked_serial_ = std::max(acked_serial_, event.reply_userdata);
      if (event.reply_userdata == serial_ && event.error < 0 && awaiting_start_) {
        awaiting_start_ = false;
        Fail(TW_TR("tw::MediaPlayer", "播放器無法接受此位址"));
      }
      break;
    case MPV_EVENT_START_FILE:
      if (!Synced() || !load_active_) break;
      // The load's first file, or the next entry of a playlist.
      awaiting_start_ = false;
      media_active_ = true;
      restarted_ = false;
      buffering_ = false;
      reached_end_ = false;
      position_ = 0;
      duration_ = 0;
      duration_known_ = false;
      level_.reset();
      load_hint_.clear();
      failed_generic_ = false;
      open_clock_.start();
      SetState(kStateTransitioning, network_ ? TW_TR("tw::MediaPlayer", "正在連線...") : TW_TR("tw::MediaPlayer", "正在開啟檔案..."));
      break;
    case MPV_EVENT_FILE_LOADED:
      if (!current || !media_active_) break;
      if (!restarted_) ShowBufferingStatus();
      break;
    case MPV_EVENT_PLAYBACK_RESTART:
      if (!current || !media_active_) break;
      restarted_ = true;
      if (!buffering_) ShowPlayingStatus();
      break;
    case MPV_EVENT_END_FILE:
      if (!current || !media_active_) break;
      {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        HandleEndFile(end->reason, end->error);
      }
      break;
    case MPV_EVENT_PROPERTY_CHANGE: {
      const auto* prop = static_cast<const mpv_event_property*>(event.data);
      HandleProperty(event.reply_userdata, prop->format, prop->data);
      break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
      const auto* msg = static_cast<const mpv_event_log_message*>(event.data);
      HandleLog(msg->prefix, msg->level, msg->text);
      break;
    }
    default:
      break;
  }
}

void MediaPlayer::HandleEndFile(int reason, int error) {
  switch (reason) {
    case MPV_END_FILE_REASON_EOF:
      // The output still plays what it holds; the end counts once libmpv goes idle.
      media_active_ = false;
      reached_end_ = true;
      if (!duration_known_) {
        duration_ = position_;
        duration_known_ = true;
      }
      break;
    case MPV_END_FILE_REASON_ERROR: {
      media_active_ = false;
      std::u16string reason_text;
      switch (error) {
        case MPV_ERROR_UNKNOWN_FORMAT:
          reason_text = TW_TR("tw::MediaPlayer", "不支援的媒體格式");
          break;
        case MPV_ERROR_NOTHING_TO_PLAY:
          reason_text = TW_TR("tw::MediaPlayer", "沒有可播放的音訊");
          break;
        case MPV_ERROR_AO_INIT_FAILED:
          reason_text = TW_TR("tw::MediaPlayer", "無法開啟音訊裝置");
          break;
        default:
          if (!load_hint_.empty()) {
            reason_text = load_hint_;
          } else if (network_ && open_clock_.isValid() &&
                     open_clock_.elapsed() >= (kNetworkTimeoutSeconds * 1000 - 500)) {
            reason_text = TW_TR("tw::MediaPlayer", "連線逾時");
          } else {
            reason_text = network_ ? TW_TR("tw::MediaPlayer", "無法連線到串流") : TW_TR("tw::MediaPlayer", "無法開啟檔案");
            failed_generic_ = true;
          }
          break;
      }
      Fail(reason_text);
      break;
    }
    default:
      // Stopped or replaced by this program, or a playlist handing over to its entries.
      break;
  }
}

void MediaPlayer::HandleProperty(uint64_t id, int format, void* data) {
  if (id == kPropVolume) {
    if (format == MPV_FORMAT_DOUBLE) {
      volume_ = static_cast<int>(RoundHalfEven(*static_cast<double*>(data)));
    }
    return;
  }
  if (!Synced() || awaiting_start_) return;
  const bool has = format != MPV_FORMAT_NONE;
  switch (id) {
    case kPropTimePos:
      if (has && media_active_) position_ = std::max(0.0, *static_cast<double*>(data));
      break;
    case kPropDuration:
      if (has && media_active_) {
        duration_ = std::max(0.0, *static_cast<double*>(data));
        duration_known_ = true;
      }
      break;
    case kPropPausedForCache:
      if (!media_active_) break;
      buffering_ = has && *static_cast<int*>(data) != 0;
      if (buffering_) {
        ShowBufferingStatus();
      } else if (restarted_) {
        ShowPlayingStatus();
      }
      break;
    case kPropCacheBuffering:
      if (!has || !media_active_) break;
      buffer_percent_ = static_cast<int>(std::clamp<int64_t>(*static_cast<int64_t*>(data), 0, 100));
      if (state_ == kStateBuffering) ShowBufferingStatus();
      break;
    case kPropIcyTitle:
      if (!media_active_) break;
      stream_title_ = has ? TrimBlanks(FromMpvText(*static_cast<char**>(data))) : std::u16string();
      if (state_ == kStatePlaying) ShowPlayingStatus();
      break;
    case kPropLevel:
      if (has && media_active_ && format == MPV_FORMAT_NODE) {
        if (std::optional<double> peak = PeakOf(*static_cast<mpv_node*>(data))) level_ = peak;
      }
      break;
    case kPropIdleActive:
      if (!has || *static_cast<int*>(data) == 0) break;
      load_active_ = false;
      media_active_ = false;
      if (reached_end_) {
        reached_end_ = false;
        position_ = duration_;
        SetState(kStateStopped, TW_TR("tw::MediaPlayer", "已停止"));
      }
      UpdateReleaseTimer();
      break;
    default:
      break;
  }
}

void MediaPlayer::HandleLog(const char* /*prefix*/, const char* level, const char* text) {
  if (text == nullptr || level == nullptr) return;
  if (!media_active_ && !failed_generic_) return;
  if (std::strcmp(level, "warn") != 0 && std::strcmp(level, "error") != 0 &&
      std::strcmp(level, "fatal") != 0)
    return;
  if (!load_hint_.empty()) return;
  load_hint_ = ReasonFromLog(text);
  if (failed_generic_ && !load_hint_.empty()) {
    failed_generic_ = false;
    Fail(load_hint_);
  }
}

}  // namespace tw
