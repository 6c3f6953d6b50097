#include "GXMSubclass.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QThread>
#include <algorithm>

namespace tw {

// ---------------------------------------------------------------------------------------------
// Message tables

void MessageTable::Add(int32_t message) {
  if (message == kAllMessages) {
    count_ = -1;
    return;
  }
  if (count_ >= kSlots) return;
  const auto m = static_cast<uint32_t>(message);
  if (count_ < 1) {
    slots_[0] = m;
    count_ = 1;
    return;
  }
  for (int i = 0; i < count_; ++i) {
    if (slots_[i] == 0) {
      slots_[i] = m;
      return;
    }
    if (slots_[i] == m) return;
  }
  slots_[count_] = m;
  ++count_;
}

void MessageTable::Delete(int32_t message) {
  if (message == kAllMessages) {
    count_ = 0;
    return;
  }
  const auto m = static_cast<uint32_t>(message);
  for (int i = 0; i < count_; ++i) {
    if (slots_[i] == m) {
      slots_[i] = 0;
      return;
    }
  }
}

bool MessageTable::Matches(uint32_t message) const {
  if (count_ == -1) return true;
  for (int i = 0; i < count_; ++i) {
    if (slots_[i] == message) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Results of SendMessage: the hook that takes a message records its result for the sender.

namespace {

struct PendingSend {
  const QEvent* event;
  bool has_result;
  int32_t result;
};

std::vector<PendingSend>& PendingSends() {
  static std::vector<PendingSend> sends;
  return sends;
}

void RecordResult(const QEvent* event, int32_t result) {
  auto& sends = PendingSends();
  for (auto it = sends.rbegin(); it != sends.rend(); ++it) {
    if (it->event == event) {
      it->has_result = true;
      it->result = result;
      return;
    }
  }
}

// The widget's own event handling, called directly.
struct WidgetEventAccess : QWidget {
  static bool Run(QWidget* widget, QEvent* event) { return (widget->*(&WidgetEventAccess::event))(event); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// One hook on one window

// Hands a window's messages to its hooks, newest first. There is one per window, installed
// with its first hook and kept until the window goes. Qt's own list of filters shifts under a
// delivery when filters come and go, so that hooks would see a message twice or not at all;
// this walk goes over the hooks as they were when the message came.
class HookDispatcher : public QObject {
 public:
  static void EnsureFor(QWidget* window) {
    QPointer<HookDispatcher>& slot = Dispatchers()[window];
    if (!slot.isNull()) return;
    slot = new HookDispatcher(window);
  }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit HookDispatcher(QWidget* window) : window_(window) {
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this, key = static_cast<const QObject*>(window)] {
      Dispatchers().remove(key);
      deleteLater();
    });
  }

  // Never destroyed: windows that outlive static data at exit still find it.
  static QHash<const QObject*, QPointer<HookDispatcher>>& Dispatchers() {
    static auto* dispatchers = new QHash<const QObject*, QPointer<HookDispatcher>>;
    return *dispatchers;
  }

  const QObject* window_;
};

class SubclassHook : public QObject {
 public:
  SubclassHook(GXMSubclass* engine, QWidget* window, GXISubclass* owner, int32_t user)
      : user_(user), engine_(engine), window_(window), key_(window), owner_(owner) {
    Chain().append(this);
    HookDispatcher::EnsureFor(window);
    connect(window, &QObject::destroyed, this, [this] { OnWindowDestroyed(); });
  }

  ~SubclassHook() override { LeaveChain(); }

  // Hooks of every engine on each window, oldest first.
  // Never destroyed, like the dispatchers.
  static QHash<const QObject*, QList<SubclassHook*>>& Chains() {
    static auto* chains = new QHash<const QObject*, QList<SubclassHook*>>;
    return *chains;
  }

  // The message on its way to the window; true when it goes no further.
  bool Filter(QEvent* event) {
    if (release_requested_) return false;
    int32_t result = 0;
    bool taken = Process(event, false, result);
    // A window destroyed by a callback must not see the rest of the delivery.
    if (window_.isNull()) taken = true;
    if (taken) RecordResult(event, result);
    FinishCall();  // may delete this
    return taken;
  }

  // The message with this hook's callbacks, always ending handled: the way a newer hook on the
  // same window reaches this one as its old procedure.
  int32_t Handle(QEvent* event) {
    int32_t result = 0;
    Process(event, true, result);
    FinishCall();
    return result;
  }

  // The old procedure: the next older hook on the window, else the widget's own handling.
  int32_t CallOld(QEvent* event) {
    ++busy_;
    int32_t result = 0;
    SubclassHook* older = nullptr;
    const QList<SubclassHook*>& chain = Chain();
    const qsizetype at = chain.indexOf(this);
    for (qsizetype i = at - 1; i >= 0; --i) {
      if (!chain[i]->release_requested_) {
        older = chain[i];
        break;
      }
    }
    if (older != nullptr) {
      result = older->Handle(event);
    } else if (!window_.isNull()) {
      result = WidgetEventAccess::Run(window_, event) ? 1 : 0;
    }
    --busy_;
    return result;
  }

  int32_t CallOldFromOwner(QEvent* event) {
    const int32_t result = CallOld(event);
    FinishCall();
    return result;
  }

  // No more callbacks; the hook goes once no call through it is under way.
  void RequestRelease() {
    engine_ = nullptr;
    release_requested_ = true;
    before_.Clear();
    after_.Clear();
    FinishCall();
  }

  MessageTable before_;
  MessageTable after_;
  int32_t user_;

 private:
  QList<SubclassHook*>& Chain() { return Chains()[key_]; }

  void LeaveChain() {
    auto it = Chains().find(key_);
    if (it == Chains().end()) return;
    it->removeAll(this);
    if (it->isEmpty()) Chains().erase(it);
  }

  // Callbacks around the old procedure. With must_handle false a message this hook has no use
  // for after the old procedure is left to go on its way (returns false); otherwise the old
  // procedure is called here and the message is taken (returns true).
  bool Process(QEvent* event, bool must_handle, int32_t& result) {
    ++busy_;
    const auto message = static_cast<uint32_t>(event->type());
    bool handled = false;
    bool taken = false;
    result = 0;
    if (before_.Matches(message)) {
      owner_->WndProc(true, handled, result, window_, message, event, user_);
    }
    if (handled) {
      taken = true;
    } else if (must_handle || after_.Matches(message)) {
      result = CallOld(event);
      if (after_.Matches(message) && !window_.isNull()) {
        owner_->WndProc(false, handled, result, window_, message, event, user_);
      }
      taken = true;
    }
    --busy_;
    return taken;
  }

  // Releases the hook when it has been asked to go and nothing runs through it any more.
  void FinishCall() {
    if (!release_requested_ || busy_ > 0) return;
    LeaveChain();
    delete this;
  }

  void OnWindowDestroyed() {
    if (engine_ != nullptr) engine_->Forget(this);
    window_ = nullptr;
    RequestRelease();
  }

  GXMSubclass* engine_;
  QPointer<QWidget> window_;
  const QObject* key_;
  GXISubclass* owner_;
  int busy_ = 0;
  bool release_requested_ = false;
};

bool HookDispatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  const auto chain = SubclassHook::Chains().constFind(watched);
  if (chain == SubclassHook::Chains().constEnd()) return false;
  // Newest first; a hook added meanwhile starts with the next message, one released meanwhile
  // is passed over.
  QList<QPointer<SubclassHook>> walk;
  for (qsizetype i = chain->size(); i-- > 0;) walk.append((*chain)[i]);
  for (const QPointer<SubclassHook>& hook : walk) {
    // Nothing of this dispatcher is touched once a hook has taken the message: the
    // window, and this with it, may be gone.
    if (!hook.isNull() && hook->Filter(event)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The engine

SubclassHook* GXMSubclass::Find(const QWidget* window) const {
  for (const auto& [w, hook] : hooks_) {
    if (w == window) return hook;
  }
  return nullptr;
}

void GXMSubclass::Forget(SubclassHook* hook) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [hook](const auto& e) { return e.second == hook; }),
               hooks_.end());
}

bool GXMSubclass::Subclass(QWidget* window, GXISubclass* owner, int32_t user, bool host_check) {
  static_cast<void>(host_check);
  if (window == nullptr || owner == nullptr) return false;
  if (window->thread() != QThread::currentThread()) return false;
  if (Find(window) != nullptr) return true;
  hooks_.emplace_back(window, new SubclassHook(this, window, owner, user));
  return true;
}

void GXMSubclass::AddMessage(QWidget* window, int32_t message, int when) {
  SubclassHook* hook = Find(window);
  if (hook == nullptr) return;
  if (when & kMsgBefore) hook->before_.Add(message);
  if (when & kMsgAfter) hook->after_.Add(message);
}

void GXMSubclass::DeleteMessage(QWidget* window, int32_t message, int when) {
  SubclassHook* hook = Find(window);
  if (hook == nullptr) return;
  if (when & kMsgBefore) hook->before_.Delete(message);
  if (when & kMsgAfter) hook->after_.Delete(message);
}

int32_t GXMSubclass::CallOldWndProc(QWidget* window, QEvent* event) {
  SubclassHook* hook = Find(window);
  if (hook == nullptr || event == nullptr) return 0;
  return hook->CallOldFromOwner(event);
}

void GXMSubclass::UnSubclass(QWidget* window) {
  SubclassHook* hook = Find(window);
  if (hook == nullptr) return;
  Forget(hook);
  hook->RequestRelease();
}

void GXMSubclass::Terminate() {
  while (!hooks_.empty()) {
    SubclassHook* hook = hooks_.back().second;
    hooks_.pop_back();
    hook->RequestRelease();
  }
}

int32_t GXMSubclass::p_ParamUser(QWidget* window) const {
  const SubclassHook* hook = Find(window);
  return hook != nullptr ? hook->user_ : 0;
}

void GXMSubclass::p_ParamUser(QWidget* window, int32_t value) {
  SubclassHook* hook = Find(window);
  if (hook != nullptr) hook->user_ = value;
}

bool GXMSubclass::IsSubclassed(const QWidget* window) const { return Find(window) != nullptr; }

MessageTable GXMSubclass::Table(const QWidget* window, int when) const {
  const SubclassHook* hook = Find(window);
  if (hook == nullptr) return MessageTable();
  return when == kMsgAfter ? hook->after_ : hook->before_;
}

int GXMSubclass::InstalledHooks(const QWidget* window) {
  const auto it = SubclassHook::Chains().constFind(window);
  return it == SubclassHook::Chains().constEnd() ? 0 : static_cast<int>(it->size());
}

int32_t SendMessage(QWidget* window, QEvent* event) {
  if (window == nullptr || event == nullptr) return 0;
  PendingSends().push_back({event, false, 0});
  const bool delivered = QCoreApplication::sendEvent(window, event);
  const PendingSend done = PendingSends().back();
  PendingSends().pop_back();
  if (done.has_result) return done.result;
  return delivered ? 1 : 0;
}

}  // namespace tw
