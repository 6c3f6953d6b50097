#pragma once
// The program's icon in the notification area (the tray), with a tip text, reporting left and
// right button presses on it. It follows the tray: an icon shown (IconAdd) while there is no tray
// goes in as soon as one appears, and again after the tray restarts.
//
// Where there is a tray: an XEmbed tray (the _NET_SYSTEM_TRAY selection of the X screen, told by
// Qt's xcb platform when it changes), or a StatusNotifier host registered with the session bus's
// org.kde.StatusNotifierWatcher (watched on the bus). Qt picks one of the two the first time a
// QSystemTrayIcon is made and keeps it for the life of the process, so the Qt icon is made only
// once a tray exists: a StatusNotifier host that registers after the start is still used.
//
// Over StatusNotifier the icon carries the themed icon name "tidewarden" (with the picture for
// hosts without that theme icon) and hands the context menu to the host over D-Bus, which shows
// it at the icon itself; the XEmbed icon leaves the right button to the owner (RButtonDown).
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <memory>

class QMenu;
class QWidget;
class QDBusServiceWatcher;

namespace tw {

class XEmbedTrayWatch;

// What a tray activation reports: a left press LButtonDown, the context request (the right
// button) RButtonDown, anything else (double click, middle button, unknown) nothing.
enum class TrayEvent { None, LButtonDown, RButtonDown };
TrayEvent TrayEventOf(QSystemTrayIcon::ActivationReason reason);

class clsNotifyIcon : public QObject {
  Q_OBJECT

 public:
  // The longest tip kept, in characters.
  static constexpr int kMaxTip = 127;

  clsNotifyIcon();
  // Removes the icon when it was initialised.
  ~clsNotifyIcon() override;
  clsNotifyIcon(const clsNotifyIcon&) = delete;
  clsNotifyIcon& operator=(const clsNotifyIcon&) = delete;

  // Attaches the icon to its owner window and starts following the tray. The icon is the
  // program's own "AAA". Once; the other members do nothing before it.
  void IconInit(QWidget* owner);
  // Shows the icon, now when a tray exists, else as soon as one appears.
  void IconAdd();
  // Removes the icon (and forgets a pending IconAdd).
  void IconDelete();
  // Sets the tip, cut to its first 127 characters; a shown icon takes it at once.
  void IconTip(const QString& text);
  // The menu StatusNotifier hosts show at the icon; the owner keeps it and changes its items as
  // they change. The XEmbed icon does not use it.
  void SetContextMenu(QMenu* menu);

  QWidget* Owner() const { return owner_; }
  QString Tip() const { return tip_; }
  // True between IconAdd and IconDelete, tray or not.
  bool Added() const { return added_; }
  // True when a tray exists that the icon can go into.
  bool TrayAvailable() const { return tray_available_; }
  // True when the icon stands in a tray now.
  bool InTray() const { return added_ && tray_available_ && icon_ != nullptr && icon_->isVisible(); }

  // The Qt icon underneath; null until a tray has existed with the icon added (see above).
  QSystemTrayIcon* SystemTrayIcon() const { return icon_; }
  // True when the Qt icon speaks StatusNotifier (it took a StatusNotifier host when it was made).
  bool OverStatusNotifier() const { return icon_ != nullptr && over_sni_; }
  // What an activation of the Qt icon does (its activated signal comes here): raises the event
  // TrayEventOf gives, if any.
  void Activate(QSystemTrayIcon::ActivationReason reason);

 signals:
  void RButtonDown();
  void LButtonDown();
  // A tray appeared (true) or went away (false).
  void TrayAvailableChanged(bool available);

 private slots:
  // Looks at the tray again: raises TrayAvailableChanged on a change and puts an added icon in.
  void CheckTray();

 private:
  bool StatusNotifierHostPresent() const;
  void WatchStatusNotifier();
  void Sync();

  QPointer<QWidget> owner_;
  QIcon picture_;
  QString tip_;
  QSystemTrayIcon* icon_ = nullptr;
  QPointer<QMenu> menu_;
  bool over_sni_ = false;
  std::unique_ptr<XEmbedTrayWatch> xembed_;
  QDBusServiceWatcher* sni_watcher_ = nullptr;
  bool initialised_ = false;
  bool added_ = false;
  bool tray_available_ = false;
};

}  // namespace tw
