#pragma once
// The desktop's media controls and media keys (MPRIS): org.mpris.MediaPlayer2.tidewarden at
// /org/mpris/MediaPlayer2 with the root and the Player interfaces (dbus/org.mpris.MediaPlayer2.xml).
// It tells what sounds (the station's current title, else the job's name, and its address),
// whether it plays, and the volume, which the volume slider follows; Stop silences a sounding
// job as the stop button does, Pause stops a stream and pauses a file, Play goes on after a
// pause or plays again what played last; a file can be seeked. Method calls are obeyed only from
// callers of this user; a property set (Volume) is not told who set it, so it is not checked.
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <string>

namespace tw {

class FrmMain;

// The method call being handled comes from a program of this user (asked of the bus), or from
// within the program; any other is answered with AccessDenied, and false is returned.
bool AllowCaller(const QDBusContext& context);

class MprisPlayer : public QObject, protected QDBusContext {
  Q_OBJECT

 public:
  static constexpr const char* kService = "org.mpris.MediaPlayer2.tidewarden";
  static constexpr const char* kPath = "/org/mpris/MediaPlayer2";

  explicit MprisPlayer(FrmMain& window, QObject* parent = nullptr);
  // Puts the object and the name on the bus; false when they are not to be had.
  bool Register(QDBusConnection bus);

  // What the interfaces report.
  QString PlaybackStatus() const;  // "Playing", "Paused", "Stopped"
  QVariantMap Metadata() const;
  double Volume() const;
  void SetVolume(double volume);
  qlonglong Position() const;  // microseconds, files only
  bool CanPlay() const { return last_.has_value(); }
  bool CanPause() const;
  bool CanSeek() const;

  // The call being handled by one of the adaptors may be obeyed (AllowCaller): the bus tells
  // the registered object, not its adaptors, who called.
  bool CallerAllowed() const { return AllowCaller(*this); }

  // What they do.
  void Raise();
  void Quit();
  void Play();
  void Pause();
  void PlayPause();
  void Stop();
  void Seek(qlonglong offset);
  void SetPosition(const QDBusObjectPath& track, qlonglong position);
  // Refused: only the jobs' own media play.
  void OpenUri();

 signals:
  void Seeked(qlonglong position);

 private:
  // What played last: its name, address and kind.
  struct Played {
    std::u16string name, source;
    bool stream = false;
  };
  bool IsFile() const;
  QDBusObjectPath TrackId() const;
  // Tells the bus which of the Player's properties changed since it last told.
  void Notify();

  FrmMain& window_;
  QDBusConnection bus_ = QDBusConnection(QString());
  std::optional<Played> last_;
  int track_ = 0;
  QVariantMap told_;
};

// The root interface.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

 public:
  explicit MprisRootAdaptor(MprisPlayer* player);
  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const { return QStringLiteral("Tidewarden"); }
  QString DesktopEntry() const { return QStringLiteral("tidewarden"); }
  QStringList SupportedUriSchemes() const;
  QStringList SupportedMimeTypes() const;

 public slots:
  void Raise();
  void Quit();

 private:
  MprisPlayer* player_;
};

// The Player interface.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(bool CanGoNext READ No)
  Q_PROPERTY(bool CanGoPrevious READ No)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ Yes)

 public:
  explicit MprisPlayerAdaptor(MprisPlayer* player);
  QString PlaybackStatus() const { return player_->PlaybackStatus(); }
  double Rate() const { return 1.0; }
  void SetRate(double) {}
  QVariantMap Metadata() const { return player_->Metadata(); }
  double Volume() const { return player_->Volume(); }
  void SetVolume(double volume);
  qlonglong Position() const { return player_->Position(); }
  bool No() const { return false; }
  bool Yes() const { return true; }
  bool CanPlay() const { return player_->CanPlay(); }
  bool CanPause() const { return player_->CanPause(); }
  bool CanSeek() const { return player_->CanSeek(); }

 public slots:
  void Next() {}
  void Previous() {}
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  void Seek(qlonglong offset);
  void SetPosition(const QDBusObjectPath& track, qlonglong position);
  void OpenUri(const QString& uri);

 signals:
  void Seeked(qlonglong position);

 private:
  MprisPlayer* player_;
};

}  // namespace tw
