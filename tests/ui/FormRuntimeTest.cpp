/*
 * Drives the form runtime through real Qt widgets: the load and unload life of forms, drawing and
 * mouse signals of picture boxes, timer periods and a keyed collection. TestForm counts its load
 * and unload handlers, and the form tests compare those counters with IsLoaded, isVisible and the
 * list from Form::Forms(). That list is reached through the class and not through a test's own
 * object, so the tests look for membership and relative order, not for an exact size. Picture box
 * tests draw into hDC() and read pixels back, while MouseLog flattens signals into strings that
 * can be compared in order.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <string>
#include <vector>

#include "QtEnvironment.h"
#include "ui/Form.h"
#include "ui/FormRuntime.h"
#include "ui/KeyedCollection.h"
#include "ui/ModTheme.h"
#include "ui/PictureBox.h"
#include "ui/Timer.h"

namespace tw {
namespace {

// ---------------------------------------------------------------------------------------------
// Forms

class TestForm : public Form {
 public:
  int loads = 0;
  int unload_requests = 0;
  // Copied into cancel at each unload request, so a test can flip it between two attempts on the
  // same form.
  bool refuse = false;

 protected:
  void Form_Load() override { ++loads; }
  void Form_Unload(bool& cancel) override {
    ++unload_requests;
    cancel = refuse;
  }
};

// A form joins Forms() when it is loaded, not when it is constructed. The second Load finds the
// form loaded and must leave the counter at 1.
TEST(FormTest, LoadRunsTheHandlerOnceWithoutShowing) {
  TestForm f;
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_FALSE(Form::Forms().contains(&f));
  f.Load();
  f.Load();
  EXPECT_EQ(f.loads, 1);
  EXPECT_TRUE(f.IsLoaded());
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(Form::Forms().contains(&f));
}

// The load order b, c, a differs from the declaration order a, b, c, so the indices can't come out
// right by following construction. Show and Load are mixed to prove that both enter the form into
// the same list.
TEST(FormTest, ShowLoadsFirstAndTheCollectionKeepsLoadOrder) {
  TestForm a, b, c;
  b.Show();
  EXPECT_EQ(b.loads, 1);
  EXPECT_TRUE(b.isVisible());
  c.Load();
  a.Show();
  const QList<Form*> forms = Form::Forms();
  ASSERT_GE(forms.size(), 3);
  EXPECT_LT(forms.indexOf(&b), forms.indexOf(&c));
  EXPECT_LT(forms.indexOf(&c), forms.indexOf(&a));
  a.Hide();
  EXPECT_FALSE(a.isVisible());
  EXPECT_TRUE(a.IsLoaded()) << "hiding does not unload";
}

// Unload() and close() both ask Form_Unload, and a refusal leaves the form loaded, visible and
// silent. The counter traces it: refused Unload 1, refused close 2, accepted Unload 3.
TEST(FormTest, UnloadMayBeRefused) {
  TestForm f;
  QSignalSpy unloaded(&f, &Form::Unloaded);
  f.Show();
  f.refuse = true;
  EXPECT_FALSE(f.Unload());
  EXPECT_TRUE(f.IsLoaded());
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.close()) << "the close box takes the same road";
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.unload_requests, 2);
  EXPECT_EQ(unloaded.count(), 0);

  f.refuse = false;
  EXPECT_TRUE(f.Unload());
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(Form::Forms().contains(&f));
  EXPECT_EQ(unloaded.count(), 1);
  EXPECT_TRUE(f.Unload()) << "unloading an unloaded form does nothing";
  // Still 3, because the call on the unloaded form returned true without asking the handler.
  EXPECT_EQ(f.unload_requests, 3);

  // Loading again runs the load handler again.
  f.Show();
  EXPECT_EQ(f.loads, 2);
  EXPECT_TRUE(f.close());
  EXPECT_FALSE(f.IsLoaded());
}

// Both ways of unloading must honour WA_DeleteOnClose. The QPointer turns null when the object
// dies, which makes the deletion visible without touching freed memory.
TEST(FormTest, AFormThatDeletesItselfOnUnload) {
  QPointer<TestForm> f = new TestForm;
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->Show();
  EXPECT_TRUE(f->Unload());
  // Deferred deletes wait for an event loop, and none runs here, so they are flushed by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(f.isNull());

  QPointer<TestForm> g = new TestForm;
  g->setAttribute(Qt::WA_DeleteOnClose);
  g->Show();
  EXPECT_TRUE(g->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(g.isNull());
  // g.data() is null by now, so this looks for a null entry left in the list.
  EXPECT_FALSE(Form::Forms().contains(g.data()));
}

// Here the form is deleted while still loaded, with no Unload before it. Afterwards f serves only
// as an address to search for.
TEST(FormTest, DestroyedFormsLeaveTheCollection) {
  Form* f = new TestForm;
  f->Load();
  ASSERT_TRUE(Form::Forms().contains(f));
  delete f;
  EXPECT_FALSE(Form::Forms().contains(f));
}

TEST(FormTest, ModalShowReturnsWhenTheFormIsHidden) {
  TestForm owner;
  owner.Show();
  TestForm dialog;
  bool was_modal = false;
  // Queued before the modal Show, because that call does not return until the form is hidden. The
  // callback runs while Show is waiting and is what lets it finish.
  QTimer::singleShot(0, &dialog, [&] {
    was_modal = QApplication::activeModalWidget() == &dialog;
    dialog.Hide();
  });
  dialog.Show(Form::kModal, &owner);
  EXPECT_TRUE(was_modal);
  EXPECT_FALSE(dialog.isVisible());
  // The modality is put back after the modal show, so it does not stick to the form.
  EXPECT_EQ(dialog.windowModality(), Qt::NonModal);

  // Unloading ends the modal show too.
  QTimer::singleShot(0, &dialog, [&] { dialog.Unload(); });
  dialog.Show(Form::kModal);
  EXPECT_FALSE(dialog.IsLoaded());
}

// Ownership is a link between the native windows, not between the widgets. A Qt parent would
// delete the form along with the owner and so must stay null.
TEST(FormTest, AnOwnedFormStaysWithItsOwner) {
  TestForm owner;
  owner.Show();
  TestForm tool;
  tool.Show(Form::kModeless, &owner);
  EXPECT_EQ(tool.Owner(), &owner);
  ASSERT_NE(tool.windowHandle(), nullptr);
  EXPECT_EQ(tool.windowHandle()->transientParent(), owner.windowHandle());
  EXPECT_EQ(tool.parentWidget(), nullptr) << "the owner does not take the form over";
}

TEST(FormTest, CaptionIconStateAndTwips) {
  TestForm f;
  f.SetCaption(QStringLiteral("排程設定"));
  EXPECT_EQ(f.Caption(), QStringLiteral("排程設定"));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("排程設定"));
  QPixmap pm(16, 16);
  pm.fill(Qt::red);
  f.SetIcon(QIcon(pm));
  EXPECT_FALSE(f.windowIcon().isNull());
  f.setEnabled(false);
  EXPECT_FALSE(f.isEnabled());

  // A twip is 1/1440 inch. At 96 dpi tpp is 15, so x = 150 pixels is passed as 2250 twips and must
  // come back as pixel 150.
  const double tpp = 1440.0 / ScreenDpi();
  f.MoveTwips(150 * tpp, 300 * tpp, 400 * tpp, 200 * tpp);
  EXPECT_EQ(f.geometry(), QRect(150, 300, 400, 200));
  EXPECT_NEAR(f.LeftTwips(), 150 * tpp, 0.01);
  EXPECT_NEAR(f.TopTwips(), 300 * tpp, 0.01);
  EXPECT_NEAR(f.WidthTwips(), 400 * tpp, 0.01);
  EXPECT_NEAR(f.HeightTwips(), 200 * tpp, 0.01);
  f.MoveTwips(10 * tpp, 20 * tpp);
  EXPECT_EQ(f.geometry(), QRect(10, 20, 400, 200)) << "a move alone keeps the size";

  f.Show();
  EXPECT_EQ(f.WindowState(), Form::kNormal);
  f.SetWindowState(Form::kMinimized);
  EXPECT_EQ(f.WindowState(), Form::kMinimized);
  f.SetWindowState(Form::kNormal);
  EXPECT_EQ(f.WindowState(), Form::kNormal);
}

// The screen's factor is a rounded whole number: 15 at 96 dpi, and 13 at 110 dpi, where the
// quotient is 13.09. Sizes are multiplied by that rounded factor, so 1920 pixels at 15 give 28800
// twips.
TEST(ScreenTest, PrimaryScreenInTwips) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Screen::TwipsPerPixelX(), static_cast<int>(std::lround(1440.0 / screen->logicalDotsPerInch())));
  EXPECT_EQ(Screen::TwipsPerPixelY(), Screen::TwipsPerPixelX());
  EXPECT_DOUBLE_EQ(Screen::Width(), screen->size().width() * Screen::TwipsPerPixelX());
  EXPECT_DOUBLE_EQ(Screen::Height(), screen->size().height() * Screen::TwipsPerPixelY());
}

// ---------------------------------------------------------------------------------------------
// Picture boxes

QRgb Shown(QWidget& w, int x, int y) { return w.grab().toImage().pixel(x, y); }

// Drawing goes into the image behind hDC(), and Refresh brings it to the screen. The picture has
// to outlive hiding and repainting, until Cls or a new back colour wipes it.
TEST(PictureBoxTest, WhatIsDrawnStaysUntilCleared) {
  Form host;
  PictureBox box(&host);
  box.Move(0, 0, 60, 40);
  box.SetBackColor(RGB(235, 235, 235));
  host.Show();
  AlphaFill(box.hDC(), 10, 10, 5, 5, RGB(200, 0, 0));
  box.Refresh();
  EXPECT_EQ(Shown(box, 12, 12), qRgb(200, 0, 0));
  EXPECT_EQ(Shown(box, 30, 30), qRgb(235, 235, 235));
  box.hide();
  box.show();
  box.update();
  EXPECT_EQ(Shown(box, 12, 12), qRgb(200, 0, 0)) << "repaints show the same picture";
  box.Cls();
  box.Refresh();
  EXPECT_EQ(Shown(box, 12, 12), qRgb(235, 235, 235));

  AlphaFill(box.hDC(), 0, 0, 5, 5, RGB(1, 2, 3));
  box.SetBackColor(kSysButtonFace);
  // Pixel (1, 1) lay inside the 5 by 5 square just drawn, so the fill has replaced it. BackColor()
  // still gives back the system constant, not the colour it resolved to.
  EXPECT_EQ(box.hDC().pixel(1, 1), qRgb(212, 208, 200)) << "a new back colour clears the box";
  EXPECT_EQ(box.BackColor(), kSysButtonFace);
}

// Growing from 30x20 to 50x45 must copy the old picture and fill the rest. Pixel (3, 3) lies in
// the red square, and (45, 40) lies outside the old area and takes the back colour.
TEST(PictureBoxTest, ResizeKeepsThePictureAndReports) {
  Form host;
  PictureBox box(&host);
  host.Show();
  box.SetBackColor(RGB(10, 20, 30));
  box.Move(0, 0, 30, 20);
  QSignalSpy resized(&box, &PictureBox::Resize);
  AlphaFill(box.hDC(), 2, 2, 4, 4, RGB(250, 0, 0));
  box.Move(0, 0, 50, 45);
  EXPECT_GE(resized.count(), 1);
  EXPECT_EQ(box.ScaleWidth(), 50);
  EXPECT_EQ(box.ScaleHeight(), 45);
  ASSERT_EQ(box.hDC().size(), QSize(50, 45));
  EXPECT_EQ(box.hDC().pixel(3, 3), qRgb(250, 0, 0));
  EXPECT_EQ(box.hDC().pixel(45, 40), qRgb(10, 20, 30));
}

// Text of several lines is as wide as its widest line, so "WW\r\nW" measures like "WW", and its
// height is the line height times the number of lines.
TEST(PictureBoxTest, TextSizesFollowTheFont) {
  PictureBox box;
  box.SetFontSize(9);
  EXPECT_DOUBLE_EQ(box.FontSize(), 9);
  const double w = box.TextWidth(QStringLiteral("W"));
  EXPECT_GT(w, 3);
  EXPECT_NEAR(box.TextWidth(QStringLiteral("WW")), 2 * w, 0.6);
  EXPECT_NEAR(box.TextWidth(QStringLiteral("WW\r\nW")), 2 * w, 0.6);
  const double h = box.TextHeight(QStringLiteral("W"));
  EXPECT_DOUBLE_EQ(box.TextHeight(QStringLiteral("W\r\nW")), 2 * h);
  box.SetFontSize(18);
  EXPECT_GT(box.TextWidth(QStringLiteral("W")), 1.5 * w);
}

// Picture pixel (1, 1) drawn at offset 3 lands on (4, 4). The transparent pixel (0, 0) lands on
// (3, 3) and must let the blue through.
TEST(PictureBoxTest, PaintPictureKeepsAlpha) {
  PictureBox box;
  box.Move(0, 0, 20, 20);
  box.SetBackColor(RGB(0, 0, 255));
  QImage pic(4, 4, QImage::Format_ARGB32);
  pic.fill(Qt::transparent);
  pic.setPixel(1, 1, qRgb(255, 0, 0));
  box.PaintPicture(pic, 3, 3);
  EXPECT_EQ(box.hDC().pixel(4, 4), qRgb(255, 0, 0));
  EXPECT_EQ(box.hDC().pixel(3, 3), qRgb(0, 0, 255));
}

// Records signals in arrival order as "name button shift x,y", with positions cut to whole
// numbers.
class MouseLog : public QObject {
 public:
  std::vector<std::string> events;
  void Attach(PictureBox& box) {
    auto fmt = [](const char* n, int b, int s, float x, float y) {
      return std::string(n) + " " + std::to_string(b) + " " + std::to_string(s) + " " +
             std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
    };
    // The lambdas copy fmt because it is local to Attach and they run long after it returns.
    // Passing this as context ends the connections when the log is destroyed.
    connect(&box, &PictureBox::MouseDown, this, [=, this](int b, int s, float x, float y) { events.push_back(fmt("down", b, s, x, y)); });
    connect(&box, &PictureBox::MouseUp, this, [=, this](int b, int s, float x, float y) { events.push_back(fmt("up", b, s, x, y)); });
    connect(&box, &PictureBox::MouseMove, this, [=, this](int b, int s, float x, float y) { events.push_back(fmt("move", b, s, x, y)); });
    connect(&box, &PictureBox::Click, this, [this] { events.push_back("click"); });
    connect(&box, &PictureBox::DblClick, this, [this] { events.push_back("dblclick"); });
  }
};

TEST(PictureBoxTest, MouseEventsCarryButtonShiftAndPosition) {
  Form host;
  PictureBox box(&host);
  box.Move(0, 0, 80, 60);
  host.Show();
  MouseLog log;
  log.Attach(box);

  QTest::mouseClick(&box, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(10, 20));
  // The shift value adds up bits: Shift 1 and Ctrl 2 give 3, and Alt alone gives 4 below. Left is
  // button 1 and right is button 2.
  EXPECT_EQ(log.events, (std::vector<std::string>{"down 1 3 10,20", "up 1 3 10,20", "click"}));

  log.events.clear();
  QTest::mouseClick(&box, Qt::RightButton, Qt::AltModifier, QPoint(30, 40));
  EXPECT_EQ(log.events, (std::vector<std::string>{"down 2 4 30,40", "up 2 4 30,40"})) << "only the left button clicks";

  log.events.clear();
  QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QTest::mouseMove(&box, QPoint(7, 9));
  QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(7, 9));
  ASSERT_GE(log.events.size(), 3u);
  EXPECT_EQ(log.events[1], "move 1 0 7,9") << "a move reports the buttons held";

  // A double click as the window system delivers it: press, release, press, release.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // Puts the pointer in place before the log is cleared, so no move gets into the expected list.
  // The box sits at the host's origin, so window and box positions agree.
  QTest::mouseMove(host.windowHandle(), QPoint(12, 14));
  log.events.clear();
  QTest::mouseDClick(host.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 14));
  // The second press arrives as dblclick instead of down, and its release gives up without another
  // click.
  EXPECT_EQ(log.events, (std::vector<std::string>{"down 1 0 12,14", "up 1 0 12,14", "click", "dblclick", "up 1 0 12,14"}));

  // A disabled box reports nothing.
  log.events.clear();
  box.setEnabled(false);
  QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  EXPECT_TRUE(log.events.empty());
}

// ---------------------------------------------------------------------------------------------
// Timers

TEST(TimerTest, TicksOnlyWhileEnabledWithAnInterval) {
  Timer t;
  QSignalSpy ticks(&t, &Timer::Tick);
  EXPECT_TRUE(t.Enabled());
  EXPECT_EQ(t.Interval(), 0);
  // Switched off before the interval is set, so a 20 ms timer has 120 ms in which to tick wrongly.
  t.SetEnabled(false);
  t.SetInterval(20);
  QTest::qWait(120);
  EXPECT_EQ(ticks.count(), 0) << "off";
  t.SetEnabled(true);
  EXPECT_TRUE(ticks.wait(2000));
  t.SetInterval(0);
  ticks.clear();
  QTest::qWait(120);
  EXPECT_EQ(ticks.count(), 0) << "interval 0";
  // A negative interval is stored as 0, which means no ticks.
  t.SetInterval(-5);
  EXPECT_EQ(t.Interval(), 0);
}

// A tick never comes early, so the time from a change to the next tick shows whether the change
// started a new full period.
TEST(TimerTest, AChangedIntervalStartsANewFullPeriod) {
  Timer t;
  QSignalSpy ticks(&t, &Timer::Tick);
  t.SetInterval(1000);
  QTest::qWait(500);
  ASSERT_EQ(ticks.count(), 0);
  QElapsedTimer since;
  since.start();
  // 500 ms of the old period have passed. If they counted, the tick would come about 400 ms from
  // now; a fresh period takes 900, and 880 leaves a little slack for timer precision.
  t.SetInterval(900);
  ASSERT_TRUE(ticks.wait(5000));
  EXPECT_GE(since.elapsed(), 880);
}

TEST(TimerTest, SwitchingOnStartsANewFullPeriod) {
  Timer t;
  QSignalSpy ticks(&t, &Timer::Tick);
  t.SetInterval(900);
  QTest::qWait(500);
  // Off and on again with the interval untouched must also drop the 500 ms already run.
  t.SetEnabled(false);
  QElapsedTimer since;
  since.start();
  t.SetEnabled(true);
  ASSERT_TRUE(ticks.wait(5000));
  EXPECT_GE(since.elapsed(), 880);
}

// ---------------------------------------------------------------------------------------------
// Keyed collection

TEST(KeyedCollectionTest, AddFindRemoveCount) {
  KeyedCollection<int> c;
  EXPECT_TRUE(c.Add(QStringLiteral("Alpha"), 1));
  EXPECT_TRUE(c.Add(QStringLiteral("beta"), 2));
  EXPECT_TRUE(c.Add(QStringLiteral("電台"), 3));
  // The refused Add leaves the stored value alone: Item("alpha") is still 1, not 9.
  EXPECT_FALSE(c.Add(QStringLiteral("ALPHA"), 9)) << "keys ignore case";
  EXPECT_EQ(c.Count(), 3);
  ASSERT_NE(c.Item(QStringLiteral("alpha")), nullptr);
  EXPECT_EQ(*c.Item(QStringLiteral("alpha")), 1);
  EXPECT_EQ(*c.Item(QStringLiteral("電台")), 3);
  EXPECT_EQ(c.Item(QStringLiteral("gamma")), nullptr);

  EXPECT_TRUE(c.Remove(QStringLiteral("Alpha")));
  EXPECT_FALSE(c.Remove(QStringLiteral("Alpha")));
  EXPECT_EQ(c.Count(), 2);
  EXPECT_FALSE(c.Contains(QStringLiteral("alpha")));
  EXPECT_EQ(*c.Item(QStringLiteral("BETA")), 2) << "the others are still found after a removal";
  EXPECT_EQ(*c.Item(QStringLiteral("電台")), 3);
  // Positions close up after a removal: beta moves to 0 and the third entry to 1, so the key added
  // again goes to the end at 2.
  EXPECT_EQ(c.At(0), 2);
  EXPECT_EQ(c.KeyAt(1), QStringLiteral("電台"));
  EXPECT_TRUE(c.Add(QStringLiteral("alpha"), 4)) << "a removed key can be added again";
  EXPECT_EQ(c.At(2), 4);
}

}  // namespace
}  // namespace tw
