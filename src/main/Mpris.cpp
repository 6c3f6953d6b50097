/*
 * Answers the desktop's media controls over D-Bus on behalf of the main window. The two adaptors
 * are what the bus sees: they hand reads to MprisPlayer directly, and calls that act only after
 * CallerAllowed. MprisPlayer reads the state from the window's player, slider and alarm each time
 * it is asked, and keeps for itself just what sounded last, a track number and the values last
 * told. Changes from either side end in Notify, which sends the differences. Nothing is sent until
 * Register has succeeded.
 */
#include "main/Mpris.h"

#include <QCoreApplication>
#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QTimer>
#include <algorithm>

#include "core/Jobs.h"
#include "main/FrmMain.h"
#include "main/Scheduler.h"
#include "ui/QtText.h"

namespace tw {

namespace {
// Names the interface whose properties changed in Notify's signal, so it must equal the "D-Bus
// Interface" class info of MprisPlayerAdaptor.
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
}  // namespace

// Refusal is the default: an empty sender name, no bus interface or a failed uid query all fall
// through to the error reply.
bool AllowCaller(const QDBusContext& context) {
  if (!context.calledFromDBus()) return true;
  const QDBusConnection bus = context.connection();
  const QString caller = context.message().service();
  if (!caller.isEmpty() && bus.interface() != nullptr) {
    // This asks the bus and waits for its answer, so each call that acts costs one round trip.
    const QDBusReply<uint> uid = bus.interface()->serviceUid(caller);
    if (uid.isValid() && uid.value() == ::getuid()) return true;
  }
  // The error is the whole answer to the call, so whoever gets false just returns without acting.
  context.sendErrorReply(QDBusError::AccessDenied, QCoreApplication::translate("tw::Mpris", "只接受同一使用者的程式呼叫"));
  return false;
}

// The adaptors are created on the heap with this object as parent, which is how Qt finds them when
// the object is registered and why nothing here deletes them.
MprisPlayer::MprisPlayer(FrmMain& window, QObject* parent) : QObject(parent), window_(window) {
  new MprisRootAdaptor(this);
  new MprisPlayerAdaptor(this);
  // A job begins to sound: it is what plays now, and what Play plays again later.
  connect(&window_.Alarm(), &AlarmControl::Changed, this, [this] {
    const auto& sounding = window_.Alarm().Sounding();
    // Decides whether this is a new track. A different name or source is; so is the same job when
    // the status last told was not "Playing", as when it sounds again after a stop. Repeated
    // Changed signals during one sounding keep the number. This must come before Notify, which
    // overwrites told_.
    if (sounding && (!last_ || last_->name != sounding->name || last_->source != sounding->source ||
                     told_.value(QStringLiteral("PlaybackStatus")) != QStringLiteral("Playing"))) {
      last_ = Played{sounding->name, sounding->source, sounding->media_type == kMediaRadio};
      ++track_;
    }
    Notify();
  });
  connect(&window_.Player(), &MediaPlayer::stateChanged, this, &MprisPlayer::Notify);
  connect(&window_.JobPlayback(), &Playback::SoundEnded, this, &MprisPlayer::Notify);
  connect(&window_.SliderVolH(), &clsProgress::PositionSet, this, &MprisPlayer::Notify);
}

// The object goes up before the name, so a client that sees the name appear already finds the
// object. If the name is refused the object is taken down again, and bus_ stays unconnected, which
// keeps Notify silent.
bool MprisPlayer::Register(QDBusConnection bus) {
  if (!bus.isConnected()) return false;
  if (!bus.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportAdaptors)) return false;
  if (!bus.registerService(QString::fromLatin1(kService))) {
    bus.unregisterObject(QString::fromLatin1(kPath));
    return false;
  }
  bus_ = bus;
  // With nothing told yet, the first Notify sends the full set of values.
  told_.clear();
  Notify();
  return true;
}

// Needs both the last job to be a file and the shared PlayingStream flag to be off; false before
// anything has sounded.
bool MprisPlayer::IsFile() const { return last_ && !last_->stream && !PlayingStream; }

QString MprisPlayer::PlaybackStatus() const {
  const int state = window_.Player().playState();
  // Buffering and changing over count as playing, so short gaps do not show as a stop. The paused
  // flag matters only within these states.
  if (state == kStatePlaying || state == kStateBuffering || state == kStateTransitioning) {
    return window_.Player().paused() ? QStringLiteral("Paused") : QStringLiteral("Playing");
  }
  return QStringLiteral("Stopped");
}

QDBusObjectPath MprisPlayer::TrackId() const {
  if (!last_) return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
  // The running number sets one sounding apart from the next, for example ".../track/3" and then
  // ".../track/4", so SetPosition can recognise a request meant for an earlier one.
  return QDBusObjectPath(QStringLiteral("/io/github/tidewarden/track/%1").arg(track_));
}

QVariantMap MprisPlayer::Metadata() const {
  QVariantMap map;
  map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId()));
  if (!last_) return map;
  // The station's current title while it sends one, else the job's name.
  const std::u16string& title = window_.Player().streamTitle();
  const bool own_title = last_->stream && !title.empty() && PlaybackStatus() != QStringLiteral("Stopped");
  map.insert(QStringLiteral("xesam:title"), own_title ? Q(title) : Q(last_->name));
  map.insert(QStringLiteral("xesam:url"), Q(last_->source));
  // The length is given only where it is known, in microseconds: 12.5 seconds becomes 12500000.
  if (IsFile() && window_.Player().durationKnown()) {
    map.insert(QStringLiteral("mpris:length"),
               static_cast<qlonglong>(window_.Player().duration() * 1e6));
  }
  return map;
}

double MprisPlayer::Volume() const {
  const double max = window_.SliderVolH().Max();
  // Scales the slider to 0 to 1, for example 30 of 120 gives 0.25; an empty range gives 0 instead
  // of a division by zero.
  return max > 0 ? std::clamp(window_.SliderVolH().Value() / max, 0.0, 1.0) : 0.0;
}

void MprisPlayer::SetVolume(double volume) {
  if (!(volume >= 0)) volume = 0;  // NaN too
  volume = std::min(volume, 1.0);
  // The slider moves, and its handler sets the player and keeps the value, as a drag does.
  window_.SliderVolH().SetValue(volume * window_.SliderVolH().Max());
  Notify();
}

// Zero for a stream or when stopped. Notify leaves this value out because it changes constantly;
// clients ask for it and hear of jumps through Seeked.
qlonglong MprisPlayer::Position() const {
  if (!IsFile() || PlaybackStatus() == QStringLiteral("Stopped")) return 0;
  return static_cast<qlonglong>(window_.Player().currentPosition() * 1e6);
}

bool MprisPlayer::CanPause() const { return PlaybackStatus() == QStringLiteral("Playing"); }

bool MprisPlayer::CanSeek() const {
  return IsFile() && PlaybackStatus() != QStringLiteral("Stopped") && window_.Player().durationKnown();
}

void MprisPlayer::Raise() { window_.ShowFromElsewhere(); }

void MprisPlayer::Quit() {
  // After the reply has gone: the shutdown ends the event loop.
  QTimer::singleShot(0, &window_, &FrmMain::RequestExit);
}

// Resumes if paused, starts the last job's media again if stopped, and otherwise only notifies.
// With nothing played yet there is nothing to start.
void MprisPlayer::Play() {
  MediaPlayer& player = window_.Player();
  if (player.paused()) {
    player.setPaused(false);
  } else if (PlaybackStatus() == QStringLiteral("Stopped") && last_) {
    Playback& playback = window_.JobPlayback();
    // The new sound starts only if the old playback agreed to stop. PlayingStream is set before
    // the start because IsFile and Pause go by it.
    if (playback.StopPlayback()) {
      PlayingStream = last_->stream;
      if (last_->stream) playback.StartStream(last_->source);
      else playback.StartFile(last_->source);
    }
  }
  Notify();
}

void MprisPlayer::Pause() {
  if (PlaybackStatus() != QStringLiteral("Playing")) return;
  // A stream cannot wait where it is: it stops, as the stop button stops it.
  if (PlayingStream) window_.Alarm().StopAlarm();
  else window_.Player().setPaused(true);
  Notify();
}

// "Paused" and "Stopped" both lead to Play, which tells them apart itself.
void MprisPlayer::PlayPause() {
  if (PlaybackStatus() == QStringLiteral("Playing")) Pause();
  else Play();
}

// last_ is kept, so Play can start the same media again.
void MprisPlayer::Stop() {
  window_.Alarm().StopAlarm();
  Notify();
}

// The offset is relative and in microseconds. At 10 s of a 60 s file, -15000000 gives -5 s and is
// held at 0, while 55000000 gives 65 s and stops the sound.
void MprisPlayer::Seek(qlonglong offset) {
  if (!CanSeek()) return;
  const double length = window_.Player().duration();
  const double to = window_.Player().currentPosition() + static_cast<double>(offset) / 1e6;
  // Past the end is the next track, which there is not: the sound stops.
  if (to > length) {
    Stop();
    return;
  }
  window_.Player().setCurrentPosition(std::max(0.0, to));
  emit Seeked(Position());
}

// The position is absolute. Unlike Seek, a target outside the file is ignored rather than held at
// 0 or turned into a stop, and so is a track id that is no longer the current one.
void MprisPlayer::SetPosition(const QDBusObjectPath& track, qlonglong position) {
  if (!CanSeek() || track != TrackId() || position < 0) return;
  const double to = static_cast<double>(position) / 1e6;
  if (to > window_.Player().duration()) return;
  window_.Player().setCurrentPosition(to);
  emit Seeked(position);
}

void MprisPlayer::OpenUri() {
  if (calledFromDBus()) sendErrorReply(QDBusError::NotSupported, QCoreApplication::translate("tw::Mpris", "Tidewarden 只播放排程的內容"));
}

// Compares the present values with told_ and sends those that differ, so calling it too often
// costs no extra signals: after a volume change alone, the signal holds just Volume.
void MprisPlayer::Notify() {
  if (!bus_.isConnected()) return;
  const QVariantMap now = {
      {QStringLiteral("PlaybackStatus"), PlaybackStatus()}, {QStringLiteral("Metadata"), Metadata()},
      {QStringLiteral("Volume"), Volume()},                 {QStringLiteral("CanPlay"), CanPlay()},
      {QStringLiteral("CanPause"), CanPause()},             {QStringLiteral("CanSeek"), CanSeek()},
  };
  QVariantMap changed;
  for (auto it = now.begin(); it != now.end(); ++it) {
    if (!told_.contains(it.key()) || told_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
  }
  told_ = now;
  if (changed.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
  // The last argument lists properties changed without a value; it is empty because the new values
  // are sent along.
  signal << kPlayerInterface << changed << QStringList();
  bus_.send(signal);
}

MprisRootAdaptor::MprisRootAdaptor(MprisPlayer* player) : QDBusAbstractAdaptor(player), player_(player) {}

QStringList MprisRootAdaptor::SupportedUriSchemes() const {
  return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mms")};
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const { return {}; }

// When CallerAllowed returns false it has already sent the error reply, so the slots here have
// nothing more to do.
void MprisRootAdaptor::Raise() {
  if (player_->CallerAllowed()) player_->Raise();
}

void MprisRootAdaptor::Quit() {
  if (player_->CallerAllowed()) player_->Quit();
}

// The player is registered with its adaptors' members only, so its own Seeked reaches the bus by
// being passed on through this signal.
MprisPlayerAdaptor::MprisPlayerAdaptor(MprisPlayer* player) : QDBusAbstractAdaptor(player), player_(player) {
  connect(player_, &MprisPlayer::Seeked, this, &MprisPlayerAdaptor::Seeked);
}

void MprisPlayerAdaptor::SetVolume(double volume) {
  if (player_->CallerAllowed()) player_->SetVolume(volume);
}

void MprisPlayerAdaptor::Pause() {
  if (player_->CallerAllowed()) player_->Pause();
}
void MprisPlayerAdaptor::PlayPause() {
  if (player_->CallerAllowed()) player_->PlayPause();
}
void MprisPlayerAdaptor::Stop() {
  if (player_->CallerAllowed()) player_->Stop();
}
void MprisPlayerAdaptor::Play() {
  if (player_->CallerAllowed()) player_->Play();
}
void MprisPlayerAdaptor::Seek(qlonglong offset) {
  if (player_->CallerAllowed()) player_->Seek(offset);
}
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& track, qlonglong position) {
  if (player_->CallerAllowed()) player_->SetPosition(track, position);
}
// The address is dropped unread, since the answer is the same for any.
void MprisPlayerAdaptor::OpenUri(const QString&) {
  if (player_->CallerAllowed()) player_->OpenUri();
}

}  // namespace tw
