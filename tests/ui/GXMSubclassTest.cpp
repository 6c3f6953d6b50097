/*
 * Checks an engine that hooks a widget and calls an owner before and after the widget's own
 * handling of chosen messages. The first part replays add and delete steps on a bare MessageTable,
 * which decides whether a message is reported. The second part sends events to a Probe through
 * Send, with Owner objects as callbacks. Probe and Owner write to one shared log through g_log, so
 * comparing that log proves the order of calls as well as their number. The fixture points g_log
 * at its own log before each test and clears it afterwards.
 */
#include "ui/GXMSubclass.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "QtEnvironment.h"
#include "ui/PictureBox.h"

namespace tw {
namespace {

// ---------------------------------------------------------------------------------------------
// The tables

struct TableOp {
  char op;  // 'a' add, 'd' delete
  int32_t message;
};

// One script of table steps and the state it must leave. A count of -1 stands for the
// every-message state. Slots hold 0 when empty, and first_slots may stop before the table does.
struct TableCase {
  const char* name;
  std::vector<TableOp> ops;
  int32_t count;
  std::vector<uint32_t> first_slots;  // the first slots expected
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class MessageTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(MessageTableTest, AddAndDelete) {
  const TableCase& c = GetParam();
  MessageTable t;
  for (const TableOp& op : c.ops) {
    if (op.op == 'a') t.Add(op.message);
    else t.Delete(op.message);
  }
  EXPECT_EQ(t.Count(), c.count) << c.name;
  // Slots are numbered from 1, hence the shift from the vector's index.
  for (size_t i = 0; i < c.first_slots.size(); ++i) EXPECT_EQ(t.Slot(static_cast<int>(i) + 1), c.first_slots[i]) << c.name << ", slot " << i + 1;
}

// Fills the table to its limit: slot 1 holds 101 and slot 32 holds 132.
std::vector<TableOp> Fill32() {
  std::vector<TableOp> ops;
  for (int m = 1; m <= 32; ++m) ops.push_back({'a', 100 + m});
  return ops;
}

std::vector<TableOp> Plus(std::vector<TableOp> ops, std::initializer_list<TableOp> more) {
  ops.insert(ops.end(), more);
  return ops;
}

// Count() is the number of slots in use so far, emptied ones included: adding 10, 20, 30, deleting
// 10 and 30 and adding 50 gives 50, 20, 0 and still 3. Add takes the first slot that is empty or
// already holds the message, so 20 can end up in slots 1 and 2 at once. A table at 32 refuses new
// messages even when slot 5 has been emptied. Leaving the every-message state by naming a message
// starts again at slot 1, without the earlier entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageTableTest,
    ::testing::Values(
        TableCase{"a present message changes nothing", {{'a', 10}, {'a', 20}, {'a', 10}}, 2, {10, 20, 0}},
        TableCase{"a deleted slot is reused", {{'a', 10}, {'a', 20}, {'a', 30}, {'d', 20}, {'a', 40}}, 3, {10, 40, 30}},
        TableCase{"the first empty slot is reused",
                  {{'a', 10}, {'a', 20}, {'a', 30}, {'d', 10}, {'d', 30}, {'a', 50}}, 3, {50, 20, 0}},
        TableCase{"an empty slot before a present message takes it again", {{'a', 10}, {'a', 20}, {'d', 10}, {'a', 20}},
                  2, {20, 20}},
        TableCase{"a message after the every-message state stands alone", {{'a', 5}, {'a', -1}, {'a', 7}}, 1, {7}},
        TableCase{"-1 selects every message", {{'a', 5}, {'a', -1}}, -1, {}},
        TableCase{"deleting -1 empties the table", {{'a', 5}, {'a', 6}, {'d', -1}}, 0, {}},
        TableCase{"a new message after emptying starts at slot 1", {{'a', 5}, {'a', 6}, {'d', -1}, {'a', 8}}, 1, {8}},
        TableCase{"deleting an absent message changes nothing", {{'a', 5}, {'d', 9}}, 1, {5}},
        TableCase{"deleting from the every-message state changes nothing", {{'a', -1}, {'d', 9}}, -1, {}},
        TableCase{"a full table takes no more", Plus(Fill32(), {{'a', 999}}), 32, {101, 102}},
        TableCase{"deleted slots still count towards 32", Plus(Fill32(), {{'d', 105}, {'a', 999}}), 32,
                  {101, 102, 103, 104, 0, 106}}));

// Covers the lookup at its edges: an empty table, a deleted entry, the every-message state, the
// last slot of a full table, and a 33rd message that was refused and so must not match.
TEST(MessageTableMatchTest, Matches) {
  MessageTable t;
  EXPECT_FALSE(t.Matches(10));
  t.Add(10);
  t.Add(20);
  EXPECT_TRUE(t.Matches(20));
  EXPECT_FALSE(t.Matches(30));
  t.Delete(20);
  EXPECT_FALSE(t.Matches(20));
  t.Add(-1);
  EXPECT_TRUE(t.Matches(30));
  EXPECT_TRUE(t.Matches(12345));
  MessageTable full;
  for (int m = 1; m <= 32; ++m) full.Add(m);
  EXPECT_TRUE(full.Matches(32));
  full.Add(33);
  EXPECT_FALSE(full.Matches(33));
}

// ---------------------------------------------------------------------------------------------
// The engine on real widgets

constexpr int kM1 = QEvent::User + 11;
constexpr int kM2 = QEvent::User + 12;
constexpr int kM3 = QEvent::User + 13;

// Global so that Probe and Owner can log without knowing the fixture. It is null outside a test
// body, and Log then drops the line.
std::vector<std::string>* g_log = nullptr;

void Log(const std::string& s) {
  if (g_log != nullptr) g_log->push_back(s);
}

std::string Name(uint32_t m) {
  switch (m) {
    case kM1: return "M1";
    case kM2: return "M2";
    case kM3: return "M3";
    default: return std::to_string(m);
  }
}

// A widget whose own handling of the test messages is logged.
class Probe : public QWidget {
 public:
  // What the window's own handling answers for a test message; it reaches Send's caller as 1 or 0
  // unless a callback changes it.
  bool returns = true;
  // Runs inside the window's own handling, which lets a test send a nested message from there.
  std::function<void(QEvent*)> during;

 protected:
  bool event(QEvent* e) override {
    // Qt's own events must go to the base class and stay out of the log. DeferredDelete is one of
    // them, and without it deleteLater would not destroy a Probe.
    if (e->type() < QEvent::User) return QWidget::event(e);
    Log("old " + Name(e->type()));
    if (during) during(e);
    return returns;
  }
};

// A callback that logs each test message and then hands its reference arguments to action, so a
// test can claim the message, set the result or change the user value.
class Owner : public GXISubclass {
 public:
  explicit Owner(std::string name) : name_(std::move(name)) {}
  std::function<void(bool before, bool& handled, int32_t& result, uint32_t message, int32_t& user)> action;
  int calls = 0;
  int32_t last_user = 0;

  void WndProc(bool before, bool& handled, int32_t& result, QWidget*, uint32_t message, QEvent*,
               int32_t& user) override {
    // With every message selected, Qt's own events would arrive here too and make the log depend
    // on the platform.
    if (message < QEvent::User) return;
    ++calls;
    // Taken before action runs, so it shows the value the engine passed in, not one the action
    // wrote.
    last_user = user;
    // The after line carries the result as it stood on entry, for example "A after M1 =1".
    Log(name_ + (before ? " before " : " after ") + Name(message) + (before ? "" : " =" + std::to_string(result)));
    if (action) action(before, handled, result, message, user);
  }

 private:
  std::string name_;
};

// Delivery is synchronous, so the event can live on the stack and the log is complete when this
// returns.
int32_t Send(QWidget* w, int type) {
  QEvent e(static_cast<QEvent::Type>(type));
  return SendMessage(w, &e);
}

class SubclassTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> log;
  Probe probe;
  Owner owner{"A"};
};

using Log_ = std::vector<std::string>;

// One choice of callback phase. The value when goes straight to AddMessage, and 0 puts the message
// into neither table.
struct PhaseCase {
  const char* name;
  int when;
  bool old_returns;
  Log_ expected;
  int32_t result;
};

void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

// SubclassTest is a plain fixture, so the parameter comes in through WithParamInterface.
class SubclassPhaseTest : public SubclassTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(SubclassPhaseTest, CallbacksAroundTheOldProcedure) {
  const PhaseCase& c = GetParam();
  GXMSubclass engine;
  ASSERT_TRUE(engine.Subclass(&probe, &owner, 0, true));
  engine.AddMessage(&probe, kM1, c.when);
  probe.returns = c.old_returns;
  EXPECT_EQ(Send(&probe, kM1), c.result) << c.name;
  EXPECT_EQ(log, c.expected) << c.name;
  log.clear();
  // kM2 was never added. It must pass through the installed hook with the window's own answer and
  // no callback.
  EXPECT_EQ(Send(&probe, kM2), c.old_returns ? 1 : 0) << c.name;
  EXPECT_EQ(log, Log_{"old M2"}) << c.name << ": a message not in the tables only reaches the window";
}

INSTANTIATE_TEST_SUITE_P(
    Phases, SubclassPhaseTest,
    ::testing::Values(PhaseCase{"before", kMsgBefore, true, {"A before M1", "old M1"}, 1},
                      PhaseCase{"after", kMsgAfter, true, {"old M1", "A after M1 =1"}, 1},
                      PhaseCase{"after, the window declines", kMsgAfter, false, {"old M1", "A after M1 =0"}, 0},
                      PhaseCase{"both", kMsgBoth, true, {"A before M1", "old M1", "A after M1 =1"}, 1},
                      PhaseCase{"none", 0, true, {"old M1"}, 1}));

TEST_F(SubclassTest, HandledBeforeSuppressesTheOldProcedureAndTheAfterCall) {
  GXMSubclass engine;
  ASSERT_TRUE(engine.Subclass(&probe, &owner));
  engine.AddMessage(&probe, kM1, kMsgBoth);
  owner.action = [](bool before, bool& handled, int32_t& result, uint32_t, int32_t&) {
    if (before) {
      handled = true;
      result = 1;
    }
  };
  // The window would answer 0, so a result of 1 can only come from the callback that claimed the
  // message.
  probe.returns = false;
  EXPECT_EQ(Send(&probe, kM1), 1);
  EXPECT_EQ(log, Log_{"A before M1"});
}

TEST_F(SubclassTest, TheAfterCallMayChangeTheResult) {
  GXMSubclass engine;
  ASSERT_TRUE(engine.Subclass(&probe, &owner));
  engine.AddMessage(&probe, kM1, kMsgAfter);
  owner.action = [](bool, bool&, int32_t& result, uint32_t, int32_t&) { result = 42; };
  EXPECT_EQ(Send(&probe, kM1), 42);
}

// Naming kM2 ends the every-message state instead of adding to it, so kM1 is no longer reported.
// Deleting kM2 then leaves nothing to report.
TEST_F(SubclassTest, EveryMessageUntilOneIsNamed) {
  GXMSubclass engine;
  ASSERT_TRUE(engine.Subclass(&probe, &owner));
  engine.AddMessage(&probe, kAllMessages, kMsgBefore);
  Send(&probe, kM1);
  Send(&probe, kM2);
  EXPECT_EQ(log, (Log_{"A before M1", "old M1", "A before M2", "old M2"}));
  EXPECT_EQ(engine.Table(&probe, kMsgBefore).Count(), -1);
  log.clear();
  engine.AddMessage(&probe, kM2, kMsgBefore);
  Send(&probe, kM1);
  Send(&probe, kM2);
  EXPECT_EQ(log, (Log_{"old M1", "A before M2", "old M2"}));
  log.clear();
  engine.DeleteMessage(&probe, kM2, kMsgBoth);
  Send(&probe, kM2);
  EXPECT_EQ(log, Log_{"old M2"});
}

TEST_F(SubclassTest, TheTwoTablesAreSeparate) {
  GXMSubclass engine;
  ASSERT_TRUE(engine.Subclass(&probe, &owner));
  engine.AddMessage(&probe, kM1, kMsgBoth);
  // Deleting with kMsgBefore empties that table's slot and leaves the entry in the after table.
  engine.DeleteMessage(&probe, kM1, kMsgBefore);
  Send(&probe, kM1);
  EXPECT_EQ(log, (Log_{"old M1", "A after M1 =1"}));
  EXPECT_EQ(engine.Table(&probe, kMsgBefore).Slot(1), 0u);
  EXPECT_EQ(engine.Table(&probe, kMsgAfter).Slot(1), static_cast<uint32_t>(kM1));
}

// The value belongs to the hook: 5 comes from Subclass, the callback turns it into 9 through its
// reference, and the setter makes it 11 for the next call. Without a hook it reads as 0.
TEST_F(SubclassTest, UserValue) {
  GXMSubclass engine;
  EXPECT_EQ(engine.p_ParamUser(&probe), 0) << "not hooked";
  engine.p_ParamUser(&probe, 3);
  EXPECT_EQ(engine.p_ParamUser(&probe), 0) << "setting it on a window not hooked does nothing";
  ASSERT_TRUE(engine.Subclass(&probe, &owner, 5));
  engine.AddMessage(&probe, kM1, kMsgBefore);
  owner.action = [](bool, bool&, int32_t&, uint32_t, int32_t& user) { user = 9; };
  Send(&probe, kM1);
  EXPECT_EQ(owner.last_user, 5);
  EXPECT_EQ(engine.p_ParamUser(&probe), 9) << "a change made in the callback stays";
  engine.p_ParamUser(&probe, 11);
  owner.action = nullptr;
  Send(&probe, kM1);
  EXPECT_EQ(owner.last_user, 11);
}

TEST_F(SubclassTest, CallOldWndProc) {
  GXMSubclass engine;
  QEvent e(static_cast<QEvent::Type>(kM3));
  EXPECT_EQ(engine.CallOldWndProc(&probe, &e), 0) << "not hooked";
  EXPECT_TRUE(log.empty());
  ASSERT_TRUE(engine.Subclass(&probe, &owner));
  // kM3 is in both tables, yet the direct calls below must not reach the owner. Otherwise a
  // callback that calls the old procedure would call itself again.
  engine.AddMessage(&probe, kM3, kMsgBoth);
  EXPECT_EQ(engine.CallOldWndProc(&probe, &e), 1);
  probe.returns = false;
  EXPECT_EQ(engine.CallOldWndProc(&probe, &e), 0);
  EXPECT_EQ(log, (Log_{"old M3", "old M3"})) << "straight to the window, no callbacks";
  EXPECT_EQ(engine.CallOldWndProc(&probe, nullptr), 0);

  // The usual pattern: run the old procedure inside the before call, then claim the message.
  log.clear();
  probe.returns = true;
  owner.action = [&](bool before, bool& handled, int32_t& result, uint32_t, int32_t&) {
    if (!before) return;
    QEvent inner(static_cast<QEvent::Type>(kM3));
    // The window answers 1, so the claimed result is 7, a number the window could not give by
    // itself. A separate event object is used for the inner call.
    result = engine.CallOldWndProc(&probe, &inner) + 6;
    handled = true;
  };
  EXPECT_EQ(Send(&probe, kM3), 7);
  EXPECT_EQ(log, (Log_{"A before M3", "old M3"}));
}

// Unhooking takes effect in two steps. The tables vanish at once, so no after call follows, while
// the hook itself stays until the running message has finished.
TEST_F(SubclassTest, UnSubclassFromTheOwnersCallback) {
  GXMSubclass engine;
  ASSERT_TRUE(engine.Subclass(&probe, &owner));
  engine.AddMessage(&probe, kM1, kMsgBoth);
  owner.action = [&](bool before, bool&, int32_t&, uint32_t, int32_t&) {
    if (before) engine.UnSubclass(&probe);
  };
  EXPECT_EQ(Send(&probe, kM1), 1) << "the message completes normally";
  EXPECT_EQ(log, (Log_{"A before M1", "old M1"})) << "no call after: the tables went with the hook";
  EXPECT_FALSE(engine.IsSubclassed(&probe));
  EXPECT_EQ(GXMSubclass::InstalledHooks(&probe), 0) << "released once the call returned";
  log.clear();
  Send(&probe, kM1);
  EXPECT_EQ(log, Log_{"old M1"});
  EXPECT_EQ(engine.p_ParamUser(&probe), 0);
}

// The order is: kM1 enters, the window handles it and sends kM2, and kM2's callback unhooks.
// Releasing the hook when kM2 returns would pull it from under kM1, which is still running, so the
// release belongs to the outermost call.
TEST_F(SubclassTest, ReleaseWaitsForTheOutermostCall) {
  GXMSubclass engine;
  ASSERT_TRUE(engine.Subclass(&probe, &owner));
  engine.AddMessage(&probe, kM1, kMsgBoth);
  engine.AddMessage(&probe, kM2, kMsgBefore);
  // Starts at -1 so that a callback that never ran can't be mistaken for a count of 0.
  int installed_inside = -1;
  probe.during = [&](QEvent* e) {
    if (e->type() != kM1) return;
    Send(&probe, kM2);  // a nested message whose callback unhooks the window
    installed_inside = GXMSubclass::InstalledHooks(&probe);
  };
  owner.action = [&](bool before, bool&, int32_t&, uint32_t message, int32_t&) {
    if (before && message == static_cast<uint32_t>(kM2)) engine.UnSubclass(&probe);
  };
  EXPECT_EQ(Send(&probe, kM1), 1);
  EXPECT_EQ(log, (Log_{"A before M1", "old M1", "A before M2", "old M2"}));
  EXPECT_EQ(installed_inside, 1) << "still in place while the outer call into the window runs";
  EXPECT_EQ(GXMSubclass::InstalledHooks(&probe), 0);
  EXPECT_FALSE(engine.IsSubclassed(&probe));
}

TEST_F(SubclassTest, UnSubclassOutsideAMessageReleasesAtOnce) {
  GXMSubclass engine;
  ASSERT_TRUE(engine.Subclass(&probe, &owner));
  engine.AddMessage(&probe, kM1, kMsgBoth);
  EXPECT_EQ(GXMSubclass::InstalledHooks(&probe), 1);
  engine.UnSubclass(&probe);
  EXPECT_EQ(GXMSubclass::InstalledHooks(&probe), 0);
  Send(&probe, kM1);
  EXPECT_EQ(log, Log_{"old M1"});
  engine.UnSubclass(&probe);  // a second time does nothing
  // Adding to a window that is not hooked is ignored, and its table reads as empty.
  engine.AddMessage(&probe, kM1, kMsgBoth);
  EXPECT_EQ(engine.Table(&probe, kMsgBefore).Count(), 0);
}

TEST_F(SubclassTest, ASecondSubclassKeepsTheOneHook) {
  GXMSubclass engine;
  Owner other("B");
  ASSERT_TRUE(engine.Subclass(&probe, &owner, 1));
  engine.AddMessage(&probe, kM1, kMsgBefore);
  // Returns true but changes nothing: the user value stays 1 and the log shows A, not B. Calls are
  // not counted either, so the single UnSubclass below removes the hook.
  EXPECT_TRUE(engine.Subclass(&probe, &other, 2));
  EXPECT_EQ(GXMSubclass::InstalledHooks(&probe), 1);
  EXPECT_EQ(engine.p_ParamUser(&probe), 1);
  Send(&probe, kM1);
  EXPECT_EQ(log, (Log_{"A before M1", "old M1"}));
  engine.UnSubclass(&probe);
  EXPECT_EQ(GXMSubclass::InstalledHooks(&probe), 0);
}

// A null window or a null owner is refused before anything is installed, and AddMessage afterwards
// has no hook to act on.
TEST_F(SubclassTest, RefusesWhatCannotBeHooked) {
  GXMSubclass engine;
  EXPECT_FALSE(engine.Subclass(nullptr, &owner));
  EXPECT_FALSE(engine.Subclass(&probe, nullptr));
  EXPECT_FALSE(engine.IsSubclassed(&probe));
  EXPECT_EQ(GXMSubclass::InstalledHooks(&probe), 0);
  engine.AddMessage(&probe, kM1, kMsgBoth);
  Send(&probe, kM1);
  EXPECT_EQ(log, Log_{"old M1"});
}

TEST_F(SubclassTest, TerminateAndDestructionReleaseEveryHook) {
  Probe second;
  Probe third;
  {
    // The inner scope ends the engine's life while second is hooked again, which tests the
    // destructor apart from Terminate.
    GXMSubclass engine;
    for (Probe* p : {&probe, &second, &third}) {
      ASSERT_TRUE(engine.Subclass(p, &owner));
      engine.AddMessage(p, kM1, kMsgBoth);
    }
    engine.Terminate();
    for (Probe* p : {&probe, &second, &third}) {
      EXPECT_FALSE(engine.IsSubclassed(p));
      EXPECT_EQ(GXMSubclass::InstalledHooks(p), 0);
    }
    EXPECT_TRUE(engine.Subclass(&second, &owner)) << "the engine can hook again";
    engine.AddMessage(&second, kM1, kMsgBefore);
  }
  EXPECT_EQ(GXMSubclass::InstalledHooks(&second), 0) << "destroying the engine unhooks";
  Send(&probe, kM1);
  Send(&second, kM1);
  // Zero because no test message was sent while a hook was in place; both sends come after the
  // release.
  EXPECT_EQ(owner.calls, 0);
}

// The hook added last is the outermost: it is called first before the window and last after it.
// What it sees as the old procedure is the older hook together with the window.
TEST_F(SubclassTest, TwoEnginesOnOneWindowChainInOrder) {
  GXMSubclass older;
  GXMSubclass newer;
  Owner b("B");
  ASSERT_TRUE(older.Subclass(&probe, &owner));
  ASSERT_TRUE(newer.Subclass(&probe, &b));
  older.AddMessage(&probe, kM1, kMsgBoth);
  newer.AddMessage(&probe, kM1, kMsgBoth);
  EXPECT_EQ(Send(&probe, kM1), 1);
  EXPECT_EQ(log, (Log_{"B before M1", "A before M1", "old M1", "A after M1 =1", "B after M1 =1"}));

  // The older hook claiming the message is the newer one's old procedure result.
  log.clear();
  owner.action = [](bool before, bool& handled, int32_t& result, uint32_t, int32_t&) {
    if (before) {
      handled = true;
      result = 5;
    }
  };
  EXPECT_EQ(Send(&probe, kM1), 5);
  // A's claim skips the window and A's own after call, but B did not claim the message and still
  // gets its after call, with A's 5 as the result.
  EXPECT_EQ(log, (Log_{"B before M1", "A before M1", "B after M1 =5"}));

  // With the newer one unhooked the older one still works.
  log.clear();
  owner.action = nullptr;
  newer.UnSubclass(&probe);
  Send(&probe, kM1);
  EXPECT_EQ(log, (Log_{"A before M1", "old M1", "A after M1 =1"}));
}

TEST_F(SubclassTest, AHookAddedDuringAMessageDoesNotRepeatItForTheOthers) {
  GXMSubclass first;
  GXMSubclass second;
  Owner b("B");
  ASSERT_TRUE(first.Subclass(&probe, &owner));
  first.AddMessage(&probe, kM1, kMsgBefore);
  first.AddMessage(&probe, kM2, kMsgBefore);
  // A's callback hooks the window with a second engine, and sends a nested message meanwhile.
  bool hooked = false;
  owner.action = [&](bool before, bool&, int32_t&, uint32_t message, int32_t&) {
    // The hooked flag limits this to the first kM1, so later sends don't try to hook again.
    if (!before || message != kM1 || hooked) return;
    hooked = true;
    ASSERT_TRUE(second.Subclass(&probe, &b));
    second.AddMessage(&probe, kM1, kMsgBefore);
    // The second engine lists kM1 alone, so this nested kM2 is logged for A and not for B.
    Send(&probe, kM2);
  };
  Send(&probe, kM1);
  // One call each: the new hook starts with the next message.
  EXPECT_EQ(log, (Log_{"A before M1", "A before M2", "old M2", "old M1"}));
  log.clear();
  Send(&probe, kM1);
  EXPECT_EQ(log, (Log_{"B before M1", "A before M1", "old M1"}));
  // Messages at the same address later on are not taken for repeats.
  log.clear();
  Send(&probe, kM2);
  // Send builds its event on the stack, so two calls in a row may well use the same address.
  // Recognising a repeat by address alone would swallow the second message.
  Send(&probe, kM2);
  EXPECT_EQ(log, (Log_{"A before M2", "old M2", "A before M2", "old M2"}));
}

// The engines b and d are given no messages, so they never show up in the log. They are there to
// be added after a and released again before the message that installs one more hook.
TEST_F(SubclassTest, HooksReleasedEarlierDoNotUpsetAHookAddedDuringAMessage) {
  // Two hooks come and go first; then A's callback hooks the window once more. Every hook
  // still gets exactly one call per message, the oldest included.
  GXMSubclass oldest, a, b, d, added;
  Owner x("X"), b_owner("B"), d_owner("D"), c("C");
  ASSERT_TRUE(oldest.Subclass(&probe, &x));
  oldest.AddMessage(&probe, kM1, kMsgBefore);
  ASSERT_TRUE(a.Subclass(&probe, &owner));
  a.AddMessage(&probe, kM1, kMsgBefore);
  ASSERT_TRUE(b.Subclass(&probe, &b_owner));
  ASSERT_TRUE(d.Subclass(&probe, &d_owner));
  b.UnSubclass(&probe);
  d.UnSubclass(&probe);
  bool hooked = false;
  owner.action = [&](bool before, bool&, int32_t&, uint32_t message, int32_t&) {
    if (!before || message != kM1 || hooked) return;
    hooked = true;
    ASSERT_TRUE(added.Subclass(&probe, &c));
    added.AddMessage(&probe, kM1, kMsgBefore);
  };
  Send(&probe, kM1);
  // C is absent because its hook was added while this message was running; it comes first from the
  // next message on.
  EXPECT_EQ(log, (Log_{"A before M1", "X before M1", "old M1"}));
  log.clear();
  Send(&probe, kM1);
  Send(&probe, kM1);
  EXPECT_EQ(log, (Log_{"C before M1", "A before M1", "X before M1", "old M1", "C before M1", "A before M1",
                       "X before M1", "old M1"}));
}

// The engine must notice the destruction by itself, since nobody calls UnSubclass in time. Later
// calls with the old address have to act as for an unhooked window, and Terminate must cope with
// the dead hook beside a live one.
TEST_F(SubclassTest, AWindowDestroyedWhileHooked) {
  GXMSubclass engine;
  auto* doomed = new Probe;
  ASSERT_TRUE(engine.Subclass(doomed, &owner));
  engine.AddMessage(doomed, kM1, kMsgBoth);
  // Only the address is used from here on, as the handle of a window that is gone.
  QWidget* gone = doomed;
  doomed->deleteLater();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(engine.IsSubclassed(gone));
  EXPECT_EQ(GXMSubclass::InstalledHooks(gone), 0);
  engine.UnSubclass(gone);
  EXPECT_EQ(engine.p_ParamUser(gone), 0);
  ASSERT_TRUE(engine.Subclass(&probe, &owner));
  engine.Terminate();
}

TEST_F(SubclassTest, ACallbackThatDestroysItsWindow) {
  GXMSubclass engine;
  QPointer<Probe> doomed = new Probe;
  ASSERT_TRUE(engine.Subclass(doomed, &owner));
  engine.AddMessage(doomed, kM1, kMsgBoth);
  owner.action = [&](bool before, bool&, int32_t&, uint32_t, int32_t&) {
    // The window dies inside its own before call, so the engine may touch neither the widget nor
    // its after table once this returns.
    if (before) delete doomed.data();
  };
  Send(doomed, kM1);
  EXPECT_TRUE(doomed.isNull());
  EXPECT_EQ(log, Log_{"A before M1"}) << "nothing more reaches the destroyed window";
  // The QPointer is null by now, so this asks about a null window.
  EXPECT_FALSE(engine.IsSubclassed(doomed));
}

// A real Qt event on a picture box: claiming the press keeps it from the box.
TEST_F(SubclassTest, RealMouseEventsOnAPictureBox) {
  PictureBox box;
  box.resize(40, 30);
  box.show();
  QSignalSpy downs(&box, &PictureBox::MouseDown);
  int presses = 0;
  bool claim = true;
  // Holds pointers to the test's locals, so the test can change claim between two presses while
  // the hook stays in place.
  struct Claimer : GXISubclass {
    int* presses;
    bool* claim;
    void WndProc(bool before, bool& handled, int32_t&, QWidget*, uint32_t message, QEvent*, int32_t&) override {
      if (before && message == QEvent::MouseButtonPress) {
        ++*presses;
        handled = *claim;
      }
    }
  } claimer;
  claimer.presses = &presses;
  claimer.claim = &claim;
  GXMSubclass engine;
  ASSERT_TRUE(engine.Subclass(&box, &claimer));
  // The release is not listed, so it reaches the box in both rounds; the press is what claim
  // decides.
  engine.AddMessage(&box, QEvent::MouseButtonPress, kMsgBefore);
  QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
  QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(downs.count(), 0);
  claim = false;
  QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
  QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
  EXPECT_EQ(presses, 2);
  // Two presses were seen by the callback but one reached the box, the one left unclaimed. The
  // assertion also guards the at(0) below.
  ASSERT_EQ(downs.count(), 1);
  EXPECT_EQ(downs.at(0).at(0).toInt(), kLeftButton);
}

}  // namespace
}  // namespace tw
