/*
 * Keeps one Qt tray icon in step with whichever tray exists, on the X screen or on the session
 * bus. A filter on X events and D-Bus signals both lead to CheckTray, which asks afresh whether a
 * tray is there, stores the answer in tray_available_ and calls Sync. Sync is the one place that
 * makes, shows or hides the Qt icon, from added_ and tray_available_. IconInit must come first,
 * since CheckTray, IconAdd and IconDelete return at once without it. Activations of the Qt icon
 * come back through Activate as the class's own signals.
 */
#include "clsNotifyIcon.h"

#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <functional>

#include "ui/Resources.h"

namespace tw {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kWatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

// Waits for the server's answer. The 0 asks for the atom to be created if it does not exist yet,
// so XCB_ATOM_NONE comes back only when the request fails. The reply belongs to the caller, hence
// the free.
xcb_atom_t InternAtom(xcb_connection_t* c, const QByteArray& name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The program's picture under the themed icon name a StatusNotifier host looks up first.
class NamedIconEngine : public QIconEngine {
 public:
  NamedIconEngine(QIcon picture, QString name) : picture_(std::move(picture)), name_(std::move(name)) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    picture_.paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return picture_.pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return picture_.pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return picture_.actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return picture_.availableSizes(mode, state);
  }
  // The one answer that does not come from the wrapped picture; QIcon::name() returns it.
  QString iconName() override { return name_; }
  QString key() const override { return QStringLiteral("tidewarden-named"); }
  QIconEngine* clone() const override { return new NamedIconEngine(picture_, name_); }

 private:
  QIcon picture_;
  QString name_;
};

}  // namespace

TrayEvent TrayEventOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger: return TrayEvent::LButtonDown;
    case QSystemTrayIcon::Context: return TrayEvent::RButtonDown;
    default: return TrayEvent::None;
  }
}

// The XEmbed tray of the X screen: whoever owns the _NET_SYSTEM_TRAY_S<n> selection. A new tray
// announces itself with a MANAGER message to the root window; a tray that ends destroys its
// window. Both arrive on Qt's own connection, where this filter sees them.
class XEmbedTrayWatch : public QAbstractNativeEventFilter {
 public:
  XEmbedTrayWatch(xcb_connection_t* c, std::function<void()> changed) : c_(c), changed_(std::move(changed)) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // Takes the first screen's root, which matches the screen number 0 in the selection name
    // below.
    root_ = it.data->root;
    manager_ = InternAtom(c_, "MANAGER");
    selection_ = InternAtom(c_, "_NET_SYSTEM_TRAY_S0");
    // The MANAGER message goes to the root's structure listeners; keep Qt's mask and add ours.
    xcb_get_window_attributes_reply_t* attrs =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, root_), nullptr);
    // The server replaces a client's whole mask on a window, so writing only our bit would cut Qt
    // off from its root events. Nothing is sent when the bit is already set or the query failed.
    if (attrs != nullptr && (attrs->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY) == 0) {
      const uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
      xcb_flush(c_);
    }
    std::free(attrs);
    QCoreApplication::eventDispatcher()->installNativeEventFilter(this);
  }
  ~XEmbedTrayWatch() override {
    // The dispatcher can already be gone while the application shuts down.
    if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher()) {
      dispatcher->removeNativeEventFilter(this);
    }
  }
  XEmbedTrayWatch(const XEmbedTrayWatch&) = delete;
  XEmbedTrayWatch& operator=(const XEmbedTrayWatch&) = delete;

  // Asks the server who owns the tray selection now, and listens for that window's end.
  bool Present() {
    if (selection_ == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection_), nullptr);
    const xcb_window_t owner = reply != nullptr ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    // Subscribes only when the owner has changed, so repeated checks send nothing more. Event
    // masks are kept per client, so the tray's own mask on its window is untouched.
    if (owner != owner_ && owner != XCB_WINDOW_NONE) {
      const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(c_, owner, XCB_CW_EVENT_MASK, &mask);
      xcb_flush(c_);
    }
    // Remembered so that nativeEventFilter can tell this window's DestroyNotify from others; it
    // becomes none when no tray is left.
    owner_ = owner;
    return owner != XCB_WINDOW_NONE;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || message == nullptr) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as the MANAGER message is: a client
    // message, 33, then arrives as 161, and the mask turns it back into 33.
    switch (event->response_type & 0x7F) {
      case XCB_CLIENT_MESSAGE: {
        const auto* cm = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // The second data word of a MANAGER message names the selection taken, so managers of
        // other selections are ignored.
        if (cm->window == root_ && cm->type == manager_ && cm->format == 32 && cm->data.data32[1] == selection_) {
          changed_();
        }
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        const auto* dn = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (owner_ != XCB_WINDOW_NONE && dn->window == owner_) changed_();
        break;
      }
      default: break;
    }
    return false;  // Qt sees every event as before
  }

 private:
  xcb_connection_t* c_;
  std::function<void()> changed_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t manager_ = XCB_ATOM_NONE;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  xcb_window_t owner_ = XCB_WINDOW_NONE;
};

// Defined here because the unique_ptr member needs the complete XEmbedTrayWatch, which the header
// only declares.
clsNotifyIcon::clsNotifyIcon() = default;

clsNotifyIcon::~clsNotifyIcon() {
  if (initialised_) IconDelete();
  xembed_.reset();
}

void clsNotifyIcon::IconInit(QWidget* owner) {
  if (initialised_) return;
  // Set before CheckTray runs below, which would otherwise return at once.
  initialised_ = true;
  owner_ = owner;
  picture_ = QIcon(new NamedIconEngine(LoadResIcon(QStringLiteral("AAA")), QStringLiteral("tidewarden")));
  // The interface is null when Qt does not run on X11; xembed_ then stays null and only
  // StatusNotifier hosts count.
  if (auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    if (xcb_connection_t* c = x11->connection()) {
      // Checked after the event has been dispatched, not from inside Qt's event handling.
      xembed_ = std::make_unique<XEmbedTrayWatch>(
          c, [this] { QMetaObject::invokeMethod(this, &clsNotifyIcon::CheckTray, Qt::QueuedConnection); });
    }
  }
  // Must precede CheckTray: StatusNotifierHostPresent answers false until sni_watcher_ exists.
  // Listening first also means that a host registering in between is not missed.
  WatchStatusNotifier();
  CheckTray();
}

void clsNotifyIcon::IconAdd() {
  if (!initialised_) return;
  added_ = true;
  Sync();
}

// Hides the Qt icon but keeps the object, so a later IconAdd shows the same one again.
void clsNotifyIcon::IconDelete() {
  if (!initialised_) return;
  added_ = false;
  Sync();
}

void clsNotifyIcon::IconTip(const QString& text) {
  // Kept even when there is no icon yet; Sync hands it over when it makes one.
  tip_ = text.left(kMaxTip);
  if (icon_ != nullptr) icon_->setToolTip(tip_);
}

void clsNotifyIcon::SetContextMenu(QMenu* menu) {
  menu_ = menu;
  // Without an icon the menu is only remembered, and Sync sets it if the new icon goes to a
  // StatusNotifier host.
  if (OverStatusNotifier()) icon_->setContextMenu(menu);
}

void clsNotifyIcon::Activate(QSystemTrayIcon::ActivationReason reason) {
  switch (TrayEventOf(reason)) {
    case TrayEvent::LButtonDown: emit LButtonDown(); break;
    case TrayEvent::RButtonDown: emit RButtonDown(); break;
    case TrayEvent::None: break;
  }
}

void clsNotifyIcon::WatchStatusNotifier() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  sni_watcher_ = new QDBusServiceWatcher(kWatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(sni_watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &clsNotifyIcon::CheckTray);
  // The watcher above reports the service itself coming and going; these two signals report hosts
  // that join or leave while it runs. This connect takes the slot by name, so CheckTray has to
  // remain a declared slot.
  bus.connect(kWatcherService, kWatcherPath, kWatcherInterface, QStringLiteral("StatusNotifierHostRegistered"), this,
              SLOT(CheckTray()));
  bus.connect(kWatcherService, kWatcherPath, kWatcherInterface, QStringLiteral("StatusNotifierHostUnregistered"),
              this, SLOT(CheckTray()));
}

bool clsNotifyIcon::StatusNotifierHostPresent() const {
  if (sni_watcher_ == nullptr) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusConnectionInterface* names = bus.interface();
  if (names == nullptr || !names->isServiceRegistered(kWatcherService)) return false;
  QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << kWatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
  // Blocks the caller for up to 2 seconds. A timeout or an error yields a message of another type,
  // which counts as no host.
  const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  // Properties.Get wraps its value in a D-Bus variant, which has to be unpacked before the boolean
  // can be read.
  return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

void clsNotifyIcon::CheckTray() {
  if (!initialised_) return;
  // Asked even when the result is replaced below, because Present also starts listening to a new
  // tray window.
  const bool xembed = xembed_ != nullptr && xembed_->Present();
  bool now = xembed || StatusNotifierHostPresent();
  // Once the Qt icon exists it speaks one kind of tray; ask Qt whether that one is there.
  if (icon_ != nullptr) now = QSystemTrayIcon::isSystemTrayAvailable();
  const bool changed = now != tray_available_;
  tray_available_ = now;
  // Sync reads tray_available_, so it follows the assignment, and it precedes the signal so that
  // receivers find the icon already updated.
  Sync();
  if (changed) emit TrayAvailableChanged(now);
}

void clsNotifyIcon::Sync() {
  // Runs at most once with success: icon_ is never reset, so later calls only change its
  // visibility.
  if (added_ && tray_available_ && icon_ == nullptr) {
    // Qt takes a StatusNotifier host over an XEmbed tray when both are there, and asks once.
    over_sni_ = StatusNotifierHostPresent();
    icon_ = new QSystemTrayIcon(picture_, this);
    if (over_sni_ && menu_ != nullptr) icon_->setContextMenu(menu_);
    icon_->setToolTip(tip_);
    connect(icon_, &QSystemTrayIcon::activated, this, &clsNotifyIcon::Activate);
  }
  // A shown Qt icon comes back by itself when its tray restarts.
  if (icon_ != nullptr) icon_->setVisible(added_);
}

}  // namespace tw
