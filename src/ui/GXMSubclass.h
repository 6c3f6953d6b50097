#pragma once
// Window hooking for the toolkit classes. A class that wants some of a window's messages
// implements GXISubclass, has a GXMSubclass engine hook the window, and names the messages it
// wants before or after the window's own handling. Messages are QEvent::Type values; "the old
// procedure" is what the window did with a message before it was hooked: the hooks installed on
// it earlier, then the widget's own event handling. Built on Qt event filters.
#include <QWidget>
#include <cstdint>
#include <utility>
#include <vector>

class QEvent;

namespace tw {

// The callback interface.
class GXISubclass {
 public:
  // before: true before the old procedure, false after it.
  // handled: starts false; set in the call before to suppress the old procedure and the call after.
  // result: the value returned for the message; starts 0; after the old procedure it holds the old
  //   procedure's result (1 when the widget took the event, else 0) and may be changed.
  // event: the message itself (its parameters); message is its type.
  // user: the hook's user value; a change made here stays in the hook.
  virtual void WndProc(bool before, bool& handled, int32_t& result, QWidget* window, uint32_t message,
                       QEvent* event, int32_t& user) = 0;

 protected:
  ~GXISubclass() = default;
};

// One message table: a count and 32 slots. Count 0: no messages; -1: every message; n > 0: the
// slots 1 to n are consulted, a slot holding 0 being one left empty by a deletion.
class MessageTable {
 public:
  static constexpr int kSlots = 32;

  int32_t Count() const { return count_; }
  // Slot i, from 1 to 32.
  uint32_t Slot(int i) const { return (i >= 1 && i <= kSlots) ? slots_[i - 1] : 0; }

  // Message -1 selects every message. A table whose count has reached 32 takes no more (empty
  // slots do not help); an empty or every-message table restarts with the message alone; else
  // the first empty slot is reused, a message already present changes nothing, and otherwise the
  // message goes after the last slot.
  void Add(int32_t message);
  // Message -1 empties the table; otherwise the first slot holding the message becomes empty.
  void Delete(int32_t message);
  bool Matches(uint32_t message) const;
  void Clear() { count_ = 0; }

 private:
  int32_t count_ = 0;
  uint32_t slots_[kSlots] = {};
};

// The tables AddMessage and DeleteMessage work on (bits, combinable).
constexpr int kMsgBefore = 1;
constexpr int kMsgAfter = 2;
constexpr int kMsgBoth = 3;
constexpr int32_t kAllMessages = -1;

class SubclassHook;

class GXMSubclass {
 public:
  GXMSubclass() = default;
  ~GXMSubclass() { Terminate(); }
  GXMSubclass(const GXMSubclass&) = delete;
  GXMSubclass& operator=(const GXMSubclass&) = delete;

  // Hooks the window with the owner as callback and the user value; the tables start empty.
  // False, and nothing installed, for a null window or owner, or a window of another thread. A
  // window this engine already hooks keeps its one hook and the call returns true. The host-check
  // flag belongs to development hosts that pause the program; here it has no effect.
  bool Subclass(QWidget* window, GXISubclass* owner, int32_t user = 0, bool host_check = true);
  // Adds the message to the before table (when bit 1), the after table (bit 2) or both.
  void AddMessage(QWidget* window, int32_t message, int when);
  void DeleteMessage(QWidget* window, int32_t message, int when);
  // Runs the window's old procedure on the event and returns its result; 0 for a window not hooked.
  int32_t CallOldWndProc(QWidget* window, QEvent* event);
  // Stops the callbacks at once and forgets the window; the hook itself goes as soon as no call
  // through it is under way (at once when none is).
  void UnSubclass(QWidget* window);
  // UnSubclass for every hooked window, most recently hooked first. Also run at destruction.
  void Terminate();
  // The hook's user value; 0 for a window not hooked.
  int32_t p_ParamUser(QWidget* window) const;
  void p_ParamUser(QWidget* window, int32_t value);

  bool IsSubclassed(const QWidget* window) const;
  // The tables of a hooked window (an empty table for a window not hooked).
  MessageTable Table(const QWidget* window, int when) const;
  // How many hooks of any engine are still installed on the window, releases pending included.
  static int InstalledHooks(const QWidget* window);

 private:
  friend class SubclassHook;
  SubclassHook* Find(const QWidget* window) const;
  void Forget(SubclassHook* hook);

  std::vector<std::pair<const QWidget*, SubclassHook*>> hooks_;  // in hooking order
};

// Delivers the event to the window as the system would and returns the value the window gave
// for it: the result of the hook that took the message, else 1 when the window's handling took
// the event and 0 when not.
int32_t SendMessage(QWidget* window, QEvent* event);

}  // namespace tw
