// The alarm's desktop notification and the snooze, on a private session bus with a notification
// service written for the test: the real scheduler, playback and player (silent output) put
// together as the main window does, under a clock the test sets.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaType>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakeJobTimer.h"
#include "FakeNotificationServer.h"
#include "PlaybackFakes.h"
#include "PlayerTestMedia.h"
#include "PrivateBus.h"
#include "core/Ini.h"
#include "core/Jobs.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "main/AlarmControl.h"
#include "main/MediaPlayer.h"
#include "main/NoteDelivery.h"
#include "main/PlainJobList.h"
#include "main/Snooze.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::FakeNotificationServer;
using test::WaitUntil;

DateTime At(int h, int mi, int s = 0) {
  return DateFromFields({2026, 12, 18, h, mi, s, 0}).value();
}

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes, 1 << 20);
  return bytes;
}

class SetClock : public JobClock {
 public:
  DateTime Now() override { return now; }
  DateTime now = At(7, 0);
};

// Every note that would open a pop-up, in order.
class NoteLog : public NotePopups {
 public:
  bool ShowNote(const std::u16string& name, const std::u16string& text,
                const std::u16string&) override {
    shown.push_back(Utf16ToUtf8(name) + ": " + Utf16ToUtf8(text));
    return true;
  }
  std::vector<std::string> shown;
};

// One run of the program's alarm: the pieces the main window puts together, started as the
// program starts (the table, the snooze the last run left, the scheduler on).
struct Program {
  Program(JobClock& clock, NotificationService& service, const std::string& snooze_path)
      : playback(
            player, slider_h, slider_vol_h, toolbar, [] { return PlayingStream; }, [] {}),
        scheduler(clock, list, playback, notes, timer),
        snooze(snooze_path),
        alarm(scheduler, playback, service, snooze, clock) {
    scheduler.SetSnooze(&snooze);
    LoadJobs([&clock] { return clock.Now(); });
    list.Fill(static_cast<int>(Jobs.size()));
    snooze.Load();
    snooze.KeepOnlyIfIn(Jobs);
    scheduler.EnableJobTimer(true);
  }
  ~Program() { playback.StopPlayback(); }
  bool Playing() const { return player.playState() == kStatePlaying; }

  MediaPlayer player{"null"};
  test::FakeSlider slider_h, slider_vol_h;
  test::FakeToolbar toolbar;
  Playback playback;
  PlainJobList list;
  NoteLog notes;
  test::FakeJobTimer timer;
  Scheduler scheduler;
  Snooze snooze;
  AlarmControl alarm;
};

class AlarmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    saved_jobs_path_ = JobListPath;
    JobListPath = Path("JobList.dbs");
    Jobs.clear();
    wav_ = Path("tone.wav");
    test::WriteBytes(wav_, test::MakeWav(60));
    IniWrite(IniPath, u"Setting", u"SnoozeMinutes", u"1");
    static int serial = 0;
    const QString tag = QString::number(++serial);
    ASSERT_TRUE(server_.Start(Address(), QStringLiteral("fake-notifications-") + tag));
    client_bus_ = QDBusConnection::connectToBus(Address(), QStringLiteral("tidewarden-") + tag);
    client_ = std::make_unique<DesktopNotifications>(client_bus_);
  }
  void TearDown() override {
    program_.reset();
    client_.reset();
    server_.Stop();
    JobListPath = saved_jobs_path_;
    Jobs.clear();
  }

  QString Address() const { return QString::fromStdString(bus_.address()); }
  std::string Path(const std::string& name) {
    return settings_.dir().filePath(QString::fromStdString(name)).toStdString();
  }
  // The table with one music job, every day at 07:00, last run the day before.
  void WriteMusicJob(const std::string& name = "早安") {
    ScheduleJob job;
    job.Name = Utf8ToUtf16(name);
    job.Source = Utf8ToUtf16(wav_);
    job.MediaType = kMediaMusic;
    job.TimeType = kTimeDays;
    job.Interval = 1;
    job.Enabled = true;
    job.NextRun = At(7, 0);
    job.LastRun = At(7, 0) - 1;
    Jobs = {job};
    SaveJobs();
  }
  Program& Start() {
    program_.reset();
    program_ = std::make_unique<Program>(clock_, *client_, Path("Snooze.dat"));
    return *program_;
  }
  // A pass at that time; true once the job plays and its notification is shown.
  bool PassSounds(DateTime at, size_t notifications) {
    clock_.now = at;
    program_->scheduler.Pass();
    return WaitUntil(
        [&] {
          return program_->Playing() && server_.notified.size() == notifications &&
                 program_->alarm.NotificationId() != 0;
        },
        10000);
  }
  std::string Report() {
    std::string out;
    for (const auto& call : server_.notified) out += test::Describe(call).toStdString() + "\n";
    return out;
  }

  test::SettingsScope settings_;
  test::PrivateBus bus_;
  FakeNotificationServer server_;
  QDBusConnection client_bus_{QString()};
  std::unique_ptr<DesktopNotifications> client_;
  SetClock clock_;
  std::unique_ptr<Program> program_;
  std::string saved_jobs_path_;
  std::string wav_;
};

TEST_F(AlarmTest, ASoundingJobNotifiesAndStopEndsItsPlayback) {
  WriteMusicJob();
  Program& p = Start();
  ASSERT_TRUE(PassSounds(At(7, 0), 1)) << Report();
  const FakeNotificationServer::Call& call = server_.notified[0];
  EXPECT_EQ(call.app_name, QStringLiteral("Tidewarden"));
  EXPECT_EQ(call.replaces_id, 0u);
  EXPECT_EQ(call.app_icon, QStringLiteral("tidewarden"));
  EXPECT_EQ(call.summary, QStringLiteral("早安"));
  EXPECT_EQ(call.body, QStringLiteral("上午 07:00 · 本地音樂"));
  EXPECT_EQ(call.actions, (QStringList{QStringLiteral("stop"), QStringLiteral("停止"),
                                       QStringLiteral("snooze"), QStringLiteral("貪睡 1 分鐘")}));
  ASSERT_TRUE(call.hints.contains(QStringLiteral("urgency")));
  EXPECT_EQ(call.hints[QStringLiteral("urgency")].typeId(), QMetaType::UChar);  // a byte
  EXPECT_EQ(call.hints[QStringLiteral("urgency")].toInt(), 2);
  EXPECT_EQ(call.hints[QStringLiteral("desktop-entry")].toString(), QStringLiteral("tidewarden"));
  EXPECT_EQ(call.hints[QStringLiteral("resident")], QVariant(true));
  EXPECT_EQ(call.expire_timeout, 0);
  EXPECT_EQ(p.alarm.NotificationId(), call.id);
  ASSERT_TRUE(p.alarm.Sounding());
  EXPECT_EQ(p.alarm.TrayState().sounding, u"早安");

  // "停止" on the notification: playback ends as by the stop button, the notification goes.
  ASSERT_TRUE(server_.InvokeAction(call.id, QStringLiteral("stop")));
  ASSERT_TRUE(WaitUntil([&] { return !p.Playing() && !server_.closed.empty(); }, 5000));
  EXPECT_EQ(server_.closed, std::vector<uint>{call.id});
  EXPECT_FALSE(p.playback.Sounding());
  EXPECT_FALSE(p.alarm.Sounding());
  EXPECT_EQ(p.alarm.NotificationId(), 0u);
  EXPECT_EQ(p.toolbar.visible[Playback::kStopButton], false);
  EXPECT_EQ(server_.notified.size(), 1u);
}

// The next sound job replaces the notification; a click on it shows the main window; the stop
// button closes it; a dismissed one is neither replaced nor closed afterwards.
TEST_F(AlarmTest, ALaterJobReplacesTheNotificationAndTheStopButtonClosesIt) {
  WriteMusicJob("早安");
  ScheduleJob second = Jobs[0];
  second.Name = u"再響";
  second.NextRun = At(7, 5);
  Jobs.push_back(second);
  SaveJobs();
  Program& p = Start();
  ASSERT_TRUE(PassSounds(At(7, 0), 1)) << Report();
  const uint id = server_.notified[0].id;
  ASSERT_TRUE(PassSounds(At(7, 5), 2)) << Report();
  EXPECT_EQ(server_.notified[1].replaces_id, id);
  EXPECT_EQ(server_.notified[1].summary, QStringLiteral("再響"));
  EXPECT_EQ(server_.notified[1].body, QStringLiteral("上午 07:05 · 本地音樂"));
  EXPECT_TRUE(server_.closed.empty());  // replaced, not closed and sent anew
  EXPECT_EQ(p.alarm.NotificationId(), id);

  QSignalSpy show(&p.alarm, &AlarmControl::ShowMainWindow);
  ASSERT_TRUE(server_.InvokeAction(id, QStringLiteral("default")));
  ASSERT_TRUE(WaitUntil([&] { return show.count() == 1; }, 5000));
  EXPECT_TRUE(p.Playing());

  p.playback.StopPlayback();  // the toolbar's stop button
  ASSERT_TRUE(WaitUntil([&] { return server_.closed == std::vector<uint>{id}; }, 5000));

  // The user dismisses the next one: it is gone for good, the sound goes on.
  Jobs[0].NextRun = At(7, 10);
  ASSERT_TRUE(PassSounds(At(7, 10), 3)) << Report();
  EXPECT_EQ(server_.notified[2].replaces_id, 0u);
  const uint third = server_.notified[2].id;
  ASSERT_TRUE(server_.SendClosed(third, 2));
  ASSERT_TRUE(WaitUntil([&] { return p.alarm.NotificationId() == 0; }, 5000));
  EXPECT_TRUE(p.Playing());
  p.alarm.StopAlarm();
  test::Pump(200);
  EXPECT_EQ(server_.closed, std::vector<uint>{id});
}

// "貪睡" with SnoozeMinutes 1: the sound stops, nothing sounds before the minute is up, then the
// same job sounds and notifies again; its next run and last run, in memory and in the file,
// stay as its own run left them.
TEST_F(AlarmTest, SnoozeSoundsTheJobAgainAMinuteLaterWithItsTimesAsBefore) {
  WriteMusicJob();
  Program& p = Start();
  ASSERT_TRUE(PassSounds(At(7, 0, 2), 1)) << Report();
  const DateTime next_run = Jobs[0].NextRun, last_run = Jobs[0].LastRun;
  EXPECT_EQ(next_run, At(7, 0) + 1);
  EXPECT_EQ(last_run, At(7, 0, 2));
  const std::string file = ReadBytes(JobListPath);

  ASSERT_TRUE(server_.InvokeAction(server_.notified[0].id, QStringLiteral("snooze")));
  ASSERT_TRUE(WaitUntil([&] { return !p.Playing() && server_.closed.size() == 1; }, 5000));
  ASSERT_TRUE(p.snooze.Pending());
  EXPECT_EQ(p.snooze.Pending()->due, At(7, 1, 2));
  EXPECT_TRUE(fs::exists(Path("Snooze.dat")));
  EXPECT_EQ(p.alarm.StatusSnoozeText(), u"貪睡至 上午 07:01");
  EXPECT_EQ(p.alarm.TrayState().snoozed, u"早安");

  clock_.now = At(7, 1, 1);
  p.scheduler.Pass();
  test::Pump(500);
  EXPECT_FALSE(p.Playing());
  EXPECT_EQ(server_.notified.size(), 1u);

  ASSERT_TRUE(PassSounds(At(7, 1, 2), 2)) << Report();
  EXPECT_EQ(server_.notified[1].summary, QStringLiteral("早安"));
  EXPECT_EQ(server_.notified[1].body, QStringLiteral("上午 07:01 · 本地音樂"));
  EXPECT_EQ(server_.notified[1].replaces_id, 0u);  // the first one was closed
  EXPECT_TRUE(p.alarm.Sounding()->snoozed);
  EXPECT_EQ(Jobs[0].NextRun, next_run);
  EXPECT_EQ(Jobs[0].LastRun, last_run);
  EXPECT_EQ(ReadBytes(JobListPath), file);
  EXPECT_FALSE(p.snooze.Pending());
  EXPECT_FALSE(fs::exists(Path("Snooze.dat")));
  EXPECT_EQ(p.alarm.StatusSnoozeText(), u"");
}

// A snooze pending when the program ends sounds after the next start, once its job is still
// the one snoozed; a job removed or edited meanwhile drops it.
TEST_F(AlarmTest, ASnoozePendingAtExitRunsAfterARestartUnlessItsJobChanged) {
  struct Case {
    const char* what;
    std::function<void()> change;  // to the table between the two runs
    bool sounds;
  };
  const Case cases[] = {
      {"unchanged", [] {}, true},
      {"removed", [] { Jobs.clear(); }, false},
      {"another next run", [] { Jobs[0].NextRun += 1.0 / 24; }, false},
      {"another repeat", [] { Jobs[0].Interval = 2; }, false},
      {"switched off", [] { Jobs[0].Enabled = false; }, false},
      {"renamed", [] { Jobs[0].Name = u"改名"; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.notified.clear();
    server_.closed.clear();
    fs::remove(Path("Snooze.dat"));
    clock_.now = At(7, 0);
    WriteMusicJob();
    {
      Program& first = Start();
      ASSERT_TRUE(PassSounds(At(7, 0), 1)) << Report();
      first.alarm.SnoozeAlarm();  // from the tray menu
      ASSERT_TRUE(WaitUntil([&] { return !first.Playing(); }, 5000));
      ASSERT_TRUE(first.snooze.Pending());
    }
    program_.reset();  // the program ends
    clock_.now = At(7, 0, 30);
    LoadJobs([&] { return clock_.now; });
    c.change();
    SaveJobs();

    Program& second = Start();
    clock_.now = At(7, 0, 59);
    second.scheduler.Pass();
    EXPECT_EQ(second.snooze.Pending().has_value(), c.sounds);
    if (!c.sounds) {
      EXPECT_FALSE(fs::exists(Path("Snooze.dat")));
      continue;
    }
    const DateTime next_run = Jobs[0].NextRun;
    ASSERT_TRUE(PassSounds(At(7, 1), 2)) << Report();
    EXPECT_EQ(server_.notified[1].summary, QStringLiteral("早安"));
    EXPECT_EQ(Jobs[0].NextRun, next_run);
    EXPECT_FALSE(second.snooze.Pending());
  }
}

// ActionInvoked from anyone but the service that showed the notification is not obeyed: not
// broadcast, not sent to us directly.
TEST_F(AlarmTest, AnActionFromAnotherSenderIsIgnored) {
  WriteMusicJob();
  Program& p = Start();
  ASSERT_TRUE(PassSounds(At(7, 0), 1)) << Report();
  const uint id = server_.notified[0].id;
  QDBusConnection intruder = QDBusConnection::connectToBus(Address(), QStringLiteral("intruder"));
  ASSERT_TRUE(intruder.isConnected());
  QDBusMessage broadcast = QDBusMessage::createSignal(
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
  broadcast << id << QStringLiteral("stop");
  ASSERT_TRUE(intruder.send(broadcast));
  QDBusMessage direct = QDBusMessage::createTargetedSignal(
      client_bus_.baseService(), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
  direct << id << QStringLiteral("snooze");
  ASSERT_TRUE(intruder.send(direct));
  // Once the bus has answered the intruder, it has passed on everything the intruder sent; the
  // service's own click comes after it.
  const QDBusMessage barrier = intruder.call(QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
  ASSERT_EQ(barrier.type(), QDBusMessage::ReplyMessage);
  QSignalSpy show(&p.alarm, &AlarmControl::ShowMainWindow);
  ASSERT_TRUE(server_.InvokeAction(id, QStringLiteral("default")));
  ASSERT_TRUE(WaitUntil([&] { return show.count() == 1; }, 5000));
  EXPECT_TRUE(p.Playing());
  EXPECT_TRUE(p.alarm.Sounding());
  EXPECT_FALSE(p.snooze.Pending());
  EXPECT_TRUE(server_.closed.empty());
  QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));

  // The service restarts under a new bus name; its first notification has our old id, and a
  // click on that one is not ours.
  server_.Stop();
  FakeNotificationServer restarted;
  ASSERT_TRUE(restarted.Start(Address(), QStringLiteral("restarted-service")));
  ASSERT_TRUE(restarted.InvokeAction(id, QStringLiteral("stop")));
  // Its answer to a later Notify of ours comes after that signal.
  QSignalSpy shown(client_.get(), &NotificationService::Shown);
  client_->Notify(NoteNotification(u"記事", u"內容"));
  ASSERT_TRUE(WaitUntil([&] { return shown.count() == 1; }, 5000));
  EXPECT_TRUE(p.Playing());
  EXPECT_TRUE(p.alarm.Sounding());
  restarted.Stop();
}

// The service as a plain double: what it is asked, answered when the test says.
class ScriptedService : public NotificationService {
 public:
  quint64 Notify(const NotificationRequest& request) override {
    requests.push_back(request);
    return requests.size();
  }
  void Close(uint id) override { closed.push_back(id); }
  std::vector<NotificationRequest> requests;
  std::vector<uint> closed;
};

// Answers may come after the sound they were for has ended or was replaced: such notifications
// are taken down when their id comes; the answer to a later Notify gives the id that the next
// job replaces; answers to requests that are not the alarm's (a note's) are left alone.
TEST(AlarmAnswersTest, ANotificationAnsweredAfterItsSoundEndedIsClosed) {
  test::EnsureQtApp();
  test::SettingsScope settings;
  test::FakeAudioPlayer player;
  test::FakeSlider slider_h, slider_vol_h;
  test::FakeToolbar toolbar;
  Playback playback(player, slider_h, slider_vol_h, toolbar, [] { return PlayingStream; }, [] {});
  PlainJobList list;
  NoteLog notes;
  test::FakeJobTimer timer;
  SetClock clock;
  Scheduler scheduler(clock, list, playback, notes, timer);
  scheduler.Save = [] { return SaveResult{}; };
  Snooze snooze;
  scheduler.SetSnooze(&snooze);
  ScriptedService service;
  AlarmControl alarm(scheduler, playback, service, snooze, clock);
  ScheduleJob a;
  a.Name = u"A";
  a.Source = u"http://127.0.0.1:9/a";
  a.MediaType = kMediaRadio;
  a.Enabled = true;
  a.Interval = 1;
  a.TimeType = kTimeDays;
  ScheduleJob b = a;
  b.Name = u"B";
  b.Source = u"http://127.0.0.1:9/b";

  // B starts before A's answer: A's notification, once it has an id, goes.
  ASSERT_TRUE(scheduler.RunJob(a));
  ASSERT_TRUE(scheduler.RunJob(b));
  ASSERT_EQ(service.requests.size(), 2u);
  EXPECT_EQ(service.requests[1].replaces_id, 0u);
  emit service.Shown(1, 11);
  EXPECT_EQ(service.closed, std::vector<uint>{11});
  emit service.Shown(2, 12);
  EXPECT_EQ(alarm.NotificationId(), 12u);
  EXPECT_EQ(service.closed, std::vector<uint>{11});

  // Its id known, the next job replaces it; a note's answer changes nothing.
  ASSERT_TRUE(scheduler.RunJob(a));
  EXPECT_EQ(service.requests[2].replaces_id, 12u);
  EXPECT_EQ(service.requests[2].summary, QStringLiteral("A"));
  emit service.Shown(99, 50);
  emit service.Shown(3, 12);
  EXPECT_EQ(alarm.NotificationId(), 12u);
  EXPECT_EQ(service.closed, std::vector<uint>{11});

  // Stopped: closed at once. Stopped before the answer came: closed when it comes.
  alarm.StopAlarm();
  EXPECT_EQ(service.closed, (std::vector<uint>{11, 12}));
  ASSERT_TRUE(scheduler.RunJob(b));
  alarm.StopAlarm();
  EXPECT_EQ(service.closed, (std::vector<uint>{11, 12}));
  emit service.Shown(4, 13);
  EXPECT_EQ(service.closed, (std::vector<uint>{11, 12, 13}));
  EXPECT_EQ(alarm.NotificationId(), 0u);
  EXPECT_FALSE(alarm.Sounding());
}

// Without a service that answers, everything else works: nothing waits on it, stop and snooze
// work from the tray, and the failure is told once however often it recurs.
enum class NoService { NotOnTheBus, Refusing, NeverAnswering, NoBus };

class AlarmWithoutServiceTest : public AlarmTest,
                                public ::testing::WithParamInterface<NoService> {};

TEST_P(AlarmWithoutServiceTest, NothingWaitsOnItAndItsFailureIsToldOnce) {
  switch (GetParam()) {
    case NoService::NotOnTheBus:
      server_.Stop();
      break;
    case NoService::Refusing:
      server_.answer = FakeNotificationServer::Answer::Refuse;
      break;
    case NoService::NeverAnswering:
      server_.answer = FakeNotificationServer::Answer::Never;
      client_->CallTimeoutMs = 1500;
      break;
    case NoService::NoBus:
      client_ = std::make_unique<DesktopNotifications>(QDBusConnection(QString()));
      break;
  }
  WriteMusicJob();
  Program& p = Start();
  QSignalSpy told(&p.alarm, &AlarmControl::ProblemTold);
  QSignalSpy failed(client_.get(), &NotificationService::Failed);
  test::LoopWatch loop;
  clock_.now = At(7, 0);
  p.scheduler.Pass();
  ASSERT_TRUE(WaitUntil([&] { return p.Playing(); }, 10000));
  // From the tray: snoozed, and a minute later it sounds again; then stopped.
  p.alarm.SnoozeAlarm();
  ASSERT_TRUE(WaitUntil([&] { return !p.Playing(); }, 5000));
  ASSERT_TRUE(p.snooze.Pending());
  clock_.now = At(7, 1);
  p.scheduler.Pass();
  ASSERT_TRUE(WaitUntil([&] { return p.Playing(); }, 10000));
  EXPECT_TRUE(p.alarm.Sounding());
  p.alarm.StopAlarm();
  EXPECT_FALSE(p.Playing());
  ASSERT_TRUE(WaitUntil([&] { return failed.count() == 2; }, 10000));
  test::Pump(100);
  EXPECT_EQ(told.count(), 1);
  EXPECT_NE(p.alarm.ProblemNotice(), u"");
  EXPECT_EQ(p.alarm.NotificationId(), 0u);
  // The event loop ran on all along: nobody waited for an answer.
  EXPECT_LT(loop.MaxGapMs(), 1000);
}

std::string ServiceCaseName(const ::testing::TestParamInfo<NoService>& info) {
  static const char* const kNames[] = {"NotOnTheBus", "Refusing", "NeverAnswering", "NoBus"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Services, AlarmWithoutServiceTest,
                         ::testing::Values(NoService::NotOnTheBus, NoService::Refusing,
                                           NoService::NeverAnswering, NoService::NoBus),
                         ServiceCaseName);

// "NoteStyle": the pop-up, a notification instead, or both; a notification that fails brings
// the pop-up after all. The note's line breaks are kept and its markup escaped.
TEST_F(AlarmTest, NoteStyleChoosesThePopupTheNotificationOrBoth) {
  struct Case {
    int style;
    bool refused;
    size_t notifications;
    size_t popups;
  };
  const Case cases[] = {{0, false, 0, 1}, {1, false, 1, 0}, {2, false, 1, 1}, {1, true, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style) + (c.refused ? " refused" : ""));
    server_.notified.clear();
    server_.answer =
        c.refused ? FakeNotificationServer::Answer::Refuse : FakeNotificationServer::Answer::Ids;
    NoteLog windows;
    NoteDelivery notes(windows, *client_, [&] { return c.style; });
    QSignalSpy shown(client_.get(), &NotificationService::Shown);
    QSignalSpy failed(client_.get(), &NotificationService::Failed);
    ASSERT_TRUE(
        notes.ShowNote(u"買菜", u"牛奶\\r\\n<b>蛋</b> & 麵包", u"2026/12/18 上午 07:00:00"));
    if (c.notifications > 0) {
      ASSERT_TRUE(WaitUntil([&] { return shown.count() + failed.count() == 1; }, 5000));
    }
    test::Pump(50);
    ASSERT_EQ(server_.notified.size(), c.notifications);
    ASSERT_EQ(windows.shown.size(), c.popups);
    if (c.popups > 0) {
      EXPECT_EQ(windows.shown[0], "買菜: 牛奶\\r\\n<b>蛋</b> & 麵包");
    }
    if (c.notifications == 0) continue;
    const auto& call = server_.notified[0];
    EXPECT_EQ(call.summary, QStringLiteral("買菜"));
    EXPECT_EQ(call.body, QStringLiteral("牛奶\n&lt;b&gt;蛋&lt;/b&gt; &amp; 麵包"));
    EXPECT_EQ(call.expire_timeout, 0);
    EXPECT_TRUE(call.actions.isEmpty());
    EXPECT_EQ(call.app_name, QStringLiteral("Tidewarden"));
  }
}

TEST(NoteStyleTest, ReadWithItsDefaultByTheSession) {
  test::SettingsScope settings;
  struct Case {
    const char16_t* value;  // null: no key
    int x11, wayland;
  };
  const Case cases[] = {{nullptr, 0, 1}, {u"", 0, 1},  {u"0", 0, 0},  {u"1", 1, 1},
                        {u"2", 2, 2},    {u"3", 0, 1}, {u"-1", 0, 1}, {u"兩", 0, 1}};
  for (const Case& c : cases) {
    std::filesystem::remove(IniPath);
    if (c.value != nullptr) IniWrite(IniPath, u"Setting", u"NoteStyle", c.value);
    EXPECT_EQ(ReadNoteStyle(IniPath, false), c.x11) << (c.value ? Utf16ToUtf8(c.value) : "none");
    EXPECT_EQ(ReadNoteStyle(IniPath, true), c.wayland) << (c.value ? Utf16ToUtf8(c.value) : "none");
  }
}

TEST(SnoozeTest, MinutesAndTheFileReadBackAndDamagedFilesMeanNoSnooze) {
  test::SettingsScope settings;
  const std::pair<const char16_t*, int> minutes[] = {{nullptr, 10},   {u"1", 1},   {u" 25 ", 25},
                                                     {u"0", 10},      {u"-3", 10}, {u"abc", 10},
                                                     {u"99999", 1440}};
  for (const auto& [value, want] : minutes) {
    std::filesystem::remove(IniPath);
    if (value != nullptr) IniWrite(IniPath, u"Setting", u"SnoozeMinutes", value);
    EXPECT_EQ(ReadSnoozeMinutes(IniPath), want) << (value ? Utf16ToUtf8(value) : "none");
  }

  PendingSnooze s;
  s.job.Name = u"早安 電台";
  s.job.Source = u"http://127.0.0.1:9/站";
  s.job.MediaType = kMediaRadio;
  s.job.TimeType = kTimeWeekdays;
  s.job.Interval = kWeekdaysMonToFri;
  s.job.Enabled = true;
  s.job.NextRun = At(7, 0) + 1;
  s.job.LastRun = At(7, 0);
  s.due = At(7, 10);
  const std::string text = SnoozeFileText(s);
  const auto back = ParseSnoozeFile(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->due, s.due);
  EXPECT_TRUE(IsSnoozedJob(*back, s.job));
  ScheduleJob other = s.job;
  other.NextRun += 2.0 / 86400;
  EXPECT_FALSE(IsSnoozedJob(*back, other));

  const std::string damaged[] = {"",
                                 text.substr(0, text.find('\n')),
                                 "not a date\n" + text.substr(text.find('\n') + 1),
                                 text.substr(0, text.find('\n') + 1) + "0|1\tbroken\n",
                                 text + "a third line\n",
                                 "\xff\xfe" + text,
                                 text + std::string(70000, ' ')};
  for (const std::string& bytes : damaged)
    EXPECT_FALSE(ParseSnoozeFile(bytes)) << bytes.substr(0, 60);

  // A file that cannot be read as a snooze leaves nothing pending; clearing removes the file.
  const std::string path = settings.dir().filePath("Snooze.dat").toStdString();
  test::WriteBytes(path, "2026/12/18 上午 07:10:00\n");
  Snooze snooze(path);
  snooze.Load();
  EXPECT_FALSE(snooze.Pending());
  snooze.Set(s.job, s.due);
  Snooze again(path);
  again.Load();
  ASSERT_TRUE(again.Pending());
  EXPECT_EQ(again.Pending()->due, s.due);
  again.Clear();
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tw
