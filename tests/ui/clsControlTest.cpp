/*
 * Drives clsControl, which puts a Qt widget of a chosen kind inside a PictureBox host, and checks
 * its answers, its geometry and the signals it raises. The fixture holds a window with one host
 * box; Make sets up a control in that box and creates it. Tests then either call members, where a
 * change made in code is expected to raise nothing, or send mouse and key events to hwnd(), where
 * spies count the signals. The later tests cover controls that have no widget, and controls or
 * hosts destroyed early.
 */
#include "ui/clsControl.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "ui/PictureBox.h"
#include "ui/WindowStyle.h"

namespace tw {
namespace {

// gtest builds a new fixture for each test, so no control or selection carries over. The controls
// from Make belong to the test body and go away before the fixture does, and so before the window
// that holds their host.
class clsControlTest : public ::testing::Test {
 protected:
  // The window comes first because it is the host's Qt parent. It stays hidden here; tests that
  // need focus or live resizing show it themselves.
  void SetUp() override {
    window_ = std::make_unique<QWidget>();
    window_->resize(400, 300);
    host_ = new PictureBox(window_.get());
    host_->Move(10, 10, 120, 24);
  }
  // A control of the kind in the host box, created as the windows create theirs.
  std::unique_ptr<clsControl> Make(int32_t kind, int32_t border = 0, bool multi_line = false) {
    // Host, border and line mode are set before Create, so that the widget can be built with them.
    auto control = std::make_unique<clsControl>();
    control->SetTargetPictureBox(host_);
    control->SetBorderStyle(border);
    control->SetMultilin(multi_line);
    // The control is returned even when Create builds no widget, as for kSimpleCombo, so hwnd()
    // may be null.
    control->Create(kind);
    return control;
  }
  // Shows the window and gives the control the keyboard focus, as a user's click would.
  void Focus(QWidget* widget) {
    // A widget gets the keyboard focus only in the active window, hence show, activate and wait
    // before setFocus. If the wait fails, ASSERT_TRUE leaves this helper only; the calling test
    // runs on.
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    widget->setFocus();
    QCoreApplication::processEvents();
  }

  std::unique_ptr<QWidget> window_;
  // Owned by window_ as its Qt child. A test may delete it earlier, since a QObject takes itself
  // off its parent's list, but must then clear this pointer.
  PictureBox* host_ = nullptr;
};

// The three kinds must share one rule for the index: -1 appends, 0 up to the count inserts, and
// anything else adds nothing and returns -1.
TEST_F(clsControlTest, AddItemHonoursTheIndexOnComboAndListKinds) {
  for (int32_t kind : {clsControl::kDropDownList, clsControl::kComboEdit, clsControl::kListBox}) {
    SCOPED_TRACE(kind);
    auto c = Make(kind);
    EXPECT_EQ(c->AddItem("a", -1), 0);
    EXPECT_EQ(c->AddItem("c", -1, 77), 1);
    EXPECT_EQ(c->NewIndex(), 1);
    EXPECT_EQ(c->ItemData(1), 77);
    EXPECT_EQ(c->ItemData(0), 0);

    // Below -1 adds nothing; NewIndex keeps the last real addition.
    EXPECT_EQ(c->AddItem("x", -2), -1);
    EXPECT_EQ(c->ListCount(), 2);
    EXPECT_EQ(c->NewIndex(), 1);

    // An index inserts there; the end itself is a place too, past it is not.
    EXPECT_EQ(c->AddItem("b", 1), 1);
    // With a, b, c at 0 to 2, index 3 is the end and appends, while 9 lies past it.
    EXPECT_EQ(c->AddItem("d", 3), 3);
    EXPECT_EQ(c->AddItem("z", 9), -1);
    // A refusal past the end resets NewIndex to -1, unlike one below -1, which leaves it as it
    // was.
    EXPECT_EQ(c->NewIndex(), -1);
    ASSERT_EQ(c->ListCount(), 4);
    EXPECT_EQ(c->List(0), "a");
    EXPECT_EQ(c->List(1), "b");
    EXPECT_EQ(c->List(2), "c");
    EXPECT_EQ(c->List(3), "d");
    EXPECT_EQ(c->ItemData(2), 77);  // the data moved with its item
    // Past the end the text is empty and the data is -1; an existing item added without data gives
    // 0 instead.
    EXPECT_EQ(c->List(4), "");
    EXPECT_EQ(c->ItemData(4), -1);

    // Adding leaves the list without a choice until one is made.
    EXPECT_EQ(c->ListIndex(), -1);

    EXPECT_TRUE(c->RemoveItem(0));
    // Removing item 0 left b, c, d at 0 to 2, so 3 no longer names an item.
    EXPECT_FALSE(c->RemoveItem(3));
    EXPECT_EQ(c->List(0), "b");
    c->Clear();
    EXPECT_EQ(c->ListCount(), 0);
  }
}

// The list grows as pear; Apple, pear; Apple, fig, pear; and banana then goes in at 1. NewIndex
// must give that sorted place, not the last one, 3.
TEST_F(clsControlTest, SortedListBoxPutsAppendedItemsInOrder) {
  auto c = Make(clsControl::kSortedListBox);
  for (const char* t : {"pear", "Apple", "fig", "banana"}) c->AddItem(t);
  EXPECT_EQ(c->NewIndex(), 1);  // banana after Apple
  EXPECT_EQ(c->List(0), "Apple");
  EXPECT_EQ(c->List(1), "banana");
  EXPECT_EQ(c->List(2), "fig");
  EXPECT_EQ(c->List(3), "pear");
  // An explicit index is taken as given.
  EXPECT_EQ(c->AddItem("zz", 0), 0);
}

// For this kind text() stays empty and SetText has no effect; the chosen entry is read with
// List(ListIndex()).
TEST_F(clsControlTest, DropDownListHasNoTextButGivesItsChoice) {
  auto c = Make(clsControl::kDropDownList);
  QSignalSpy clicks(c.get(), &clsControl::Click);
  for (const char* t : {"網路電台", "本地音樂", "應用程式", "記事提醒"}) c->AddItem(QString::fromUtf8(t));
  c->SetListIndex(1);
  EXPECT_EQ(c->ListIndex(), 1);
  EXPECT_EQ(c->List(c->ListIndex()), QString::fromUtf8("本地音樂"));
  EXPECT_EQ(c->text(), "");
  c->SetText("x");
  EXPECT_EQ(c->text(), "");
  EXPECT_EQ(clicks.count(), 0);  // choosing in code is silent

  // The user moving the choice with the keyboard raises Click.
  auto* combo = qobject_cast<QComboBox*>(c->hwnd());
  ASSERT_NE(combo, nullptr);
  Focus(combo);
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(c->ListIndex(), 2);
  EXPECT_EQ(clicks.count(), 1);

  // The entries are at 0 to 3, so 7 names none. It clears the choice rather than being ignored.
  c->SetListIndex(7);
  EXPECT_EQ(c->ListIndex(), -1);

  // Removing the chosen entry leaves none chosen; removing one before it moves the choice.
  c->SetListIndex(2);
  // With entry 0 gone the choice moves from 2 to 1; removing 1 then takes the chosen entry itself.
  // Neither raises Click, so the count stays at the one from the key.
  EXPECT_TRUE(c->RemoveItem(0));
  EXPECT_EQ(c->ListIndex(), 1);
  EXPECT_TRUE(c->RemoveItem(1));
  EXPECT_EQ(c->ListIndex(), -1);
  EXPECT_EQ(clicks.count(), 1);
}

// For a list box Change means that the focus has left it: choosing, clicking and removing leave
// its count at 0.
TEST_F(clsControlTest, ListBoxReportsChoicesDoubleClicksAndLeaving) {
  // Taller than the fixture's 24, so that the second row is in view for the mouse.
  host_->Move(10, 10, 120, 80);
  auto c = Make(clsControl::kListBox, 2);
  for (const char* t : {"SHOUTcast", "Icecast", "HiNet"}) c->AddItem(t);
  auto* list = qobject_cast<QListWidget*>(c->hwnd());
  ASSERT_NE(list, nullptr);
  QSignalSpy clicks(c.get(), &clsControl::Click);
  QSignalSpy doubles(c.get(), &clsControl::DblClick);
  QSignalSpy changes(c.get(), &clsControl::Change);
  c->SetListIndex(2);
  EXPECT_EQ(c->ListIndex(), 2);
  EXPECT_EQ(clicks.count(), 0);

  Focus(list);
  // visualItemRect answers in viewport coordinates, so the mouse events go to the viewport and not
  // to the list widget.
  const QPoint second = list->visualItemRect(list->item(1)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
  EXPECT_EQ(c->ListIndex(), 1);
  EXPECT_EQ(clicks.count(), 1);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
  EXPECT_EQ(doubles.count(), 1);

  // The chosen item removed, nothing is chosen.
  EXPECT_TRUE(c->RemoveItem(1));
  EXPECT_EQ(c->ListIndex(), -1);
  EXPECT_EQ(changes.count(), 0);
  // Focus(list) gave the list the focus, so moving it to the window is a real loss of focus.
  window_->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(clsControlTest, ComboEditKeepsItsTextAndReportsTyping) {
  auto c = Make(clsControl::kComboEdit);
  c->AddItem("one");
  c->SetText("typed");
  EXPECT_EQ(c->text(), "typed");
  // The spies are made after SetText, so only typing and the popup are counted.
  QSignalSpy changes(c.get(), &clsControl::Change);
  QSignalSpy drops(c.get(), &clsControl::DropDown);
  auto* combo = qobject_cast<QComboBox*>(c->hwnd());
  ASSERT_NE(combo, nullptr);
  Focus(combo);
  // Taking the focus must not select the text: the first key would then replace it and leave ab
  // instead of typedab.
  QTest::keyClicks(combo, "ab");
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(c->text(), "typedab");
  combo->showPopup();
  EXPECT_EQ(drops.count(), 1);
  // An open popup takes the application's mouse and keyboard input, so it is closed before the
  // test ends.
  combo->hidePopup();
}

// An edit reports the user's changes through Click, not Change. The single-line and multi-line
// forms are different widget classes, so the same steps run on both.
TEST_F(clsControlTest, TypingInAnEditRaisesClickForEachChange) {
  for (bool multi_line : {false, true}) {
    SCOPED_TRACE(multi_line);
    auto c = Make(clsControl::kEdit, 3, multi_line);
    c->SetText("old");
    QWidget* edit = c->hwnd();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(multi_line, qobject_cast<QPlainTextEdit*>(edit) != nullptr);
    Focus(edit);
    QSignalSpy clicks(c.get(), &clsControl::Click);
    // End puts the caret behind old, so that the letters are appended.
    QTest::keyClick(edit, Qt::Key_End);  // moves the caret, changes nothing
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(clicks.count(), 3);
    // Three letters gave three Clicks and Backspace gives the fourth, turning oldabc into oldab.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(clicks.count(), 4);
    EXPECT_EQ(c->text(), "oldab");
    c->SetText("set in code");
    EXPECT_EQ(clicks.count(), 4);
  }
}

TEST_F(clsControlTest, MultiLineEditGivesAndTakesLineBreaksAsCrLf) {
  auto c = Make(clsControl::kEdit, 3, true);
  c->SetText("one\r\ntwo\r\n\r\nfour");
  auto* edit = qobject_cast<QPlainTextEdit*>(c->hwnd());
  ASSERT_NE(edit, nullptr);
  // The lines are one, two, an empty one and four; the empty one counts as a block of its own.
  EXPECT_EQ(edit->document()->blockCount(), 4);
  EXPECT_EQ(c->text(), "one\r\ntwo\r\n\r\nfour");
  Focus(edit);
  // This goes to the end of the whole text, where the End key would go to the end of the caret's
  // line.
  edit->moveCursor(QTextCursor::End);
  // Return adds one block, which text() must give back as one more CR LF pair.
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClicks(edit, "5");
  EXPECT_EQ(c->text(), "one\r\ntwo\r\n\r\nfour\r\n5");
}

TEST_F(clsControlTest, LabelFillsItsHostAndGrowsWithIt) {
  host_->Move(5, 5, 19, 19);
  auto c = Make(clsControl::kLabel);
  c->SetText(QString::fromUtf8("年"));
  ASSERT_NE(c->hwnd(), nullptr);
  // Border style 0 takes no room, so label, frame and host have the same size.
  EXPECT_EQ(c->hwnd()->geometry(), QRect(0, 0, 19, 19));
  EXPECT_EQ(c->Frame()->geometry(), QRect(0, 0, 19, 19));
  EXPECT_EQ(c->text(), QString::fromUtf8("年"));
  // Qt holds back resize events while a widget is hidden, so the window is shown before the host
  // changes size.
  window_->show();
  host_->Move(5, 5, 60, 33);
  EXPECT_EQ(c->hwnd()->geometry(), QRect(0, 0, 60, 33));
  host_->Move(5, 5, 12, 10);
  EXPECT_EQ(c->hwnd()->geometry(), QRect(0, 0, 12, 10));

  // A click on the label, and each press of a double click, raises Click; the host box
  // behind it sees none of the mouse.
  QSignalSpy clicks(c.get(), &clsControl::Click);
  // Qt passes a mouse event that a widget ignores on to its parent. The label must therefore
  // accept right presses too, although they raise no Click.
  QSignalSpy host_presses(host_, &PictureBox::MouseDown);
  QTest::mouseClick(c->hwnd(), Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 1);
  QTest::mouseDClick(c->hwnd(), Qt::LeftButton);
  EXPECT_GE(clicks.count(), 2);
  QTest::mouseClick(c->hwnd(), Qt::RightButton);
  // Taken after one right click and compared after the next, so the check does not depend on how
  // many Clicks the double click gave.
  const auto after_left = clicks.count();
  QTest::mouseClick(c->hwnd(), Qt::RightButton);
  EXPECT_EQ(clicks.count(), after_left);
  EXPECT_EQ(host_presses.count(), 0);
}

TEST_F(clsControlTest, BorderStylesShowAsEdgesAndComboKindsTakeTheStaticEdge) {
  // One row of the table: kind and style go to Make, edges are the extended style bits expected on
  // the frame, and thin says whether the plain style has bit 0x00800000.
  struct Case {
    int32_t kind, style;
    uint32_t edges;
    bool thin;
  };
  const uint32_t all = WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE;
  // For an edit, styles 1 to 4 give the window edge, the static edge, the client edge and all
  // three. The combo kinds get the static edge for each style listed except 0. Styles 1 and 4 are
  // the thin ones for either.
  const Case cases[] = {
      {clsControl::kEdit, 0, 0, false},
      {clsControl::kEdit, 1, WS_EX_WINDOWEDGE, true},
      {clsControl::kEdit, 2, WS_EX_STATICEDGE, false},
      {clsControl::kEdit, 3, WS_EX_CLIENTEDGE, false},
      {clsControl::kEdit, 4, all, true},
      {clsControl::kDropDownList, 1, WS_EX_STATICEDGE, true},
      {clsControl::kDropDownList, 3, WS_EX_STATICEDGE, false},
      {clsControl::kDropDownList, 4, WS_EX_STATICEDGE, true},
      {clsControl::kComboEdit, 3, WS_EX_STATICEDGE, false},
      {clsControl::kDropDownList, 0, 0, false},
  };
  host_->Move(0, 0, 100, 30);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind << " style " << k.style);
    auto c = Make(k.kind, k.style);
    EXPECT_EQ(WindowStyleBits(c->Frame(), GWL_EXSTYLE), k.edges);
    EXPECT_EQ((WindowStyleBits(c->Frame(), GWL_STYLE) & 0x00800000u) != 0, k.thin);
    // The control fills what the border leaves.
    const int edge = c->Frame()->frameWidth();
    EXPECT_EQ(edge == 0, k.edges == 0);
    EXPECT_EQ(c->hwnd()->geometry(), QRect(edge, edge, 100 - 2 * edge, 30 - 2 * edge));
  }
  // The sunken client edge is deeper than the static edge a drop-down list gets instead.
  EXPECT_GT(Make(clsControl::kEdit, 3)->Frame()->frameWidth(),
            Make(clsControl::kDropDownList, 3)->Frame()->frameWidth());
}

TEST_F(clsControlTest, ButtonsRaiseClickAndCheckBoxesKeepTheirState) {
  auto button = Make(clsControl::kPushButton);
  button->SetText(QString::fromUtf8("確 定"));
  QSignalSpy pushed(button.get(), &clsControl::Click);
  QTest::mouseClick(button->hwnd(), Qt::LeftButton);
  EXPECT_EQ(pushed.count(), 1);
  EXPECT_EQ(button->text(), QString::fromUtf8("確 定"));
  // A push button keeps no state: after a click it still reads as not checked.
  EXPECT_FALSE(button->Checked());

  // Both controls fill the same host and overlap, which does no harm here because QTest sends each
  // event straight to the widget it is given.
  auto box = Make(clsControl::kCheckBox);
  QSignalSpy clicks(box.get(), &clsControl::Click);
  box->SetChecked(true);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks.count(), 0);
  QTest::mouseClick(box->hwnd(), Qt::LeftButton, {}, box->hwnd()->rect().center());
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks.count(), 1);

  // Disabled, it keeps its state and raises nothing.
  box->SetEnabled(false);
  EXPECT_FALSE(box->Enabled());
  EXPECT_FALSE(box->hwnd()->isEnabled());
  QTest::mouseClick(box->hwnd(), Qt::LeftButton, {}, box->hwnd()->rect().center());
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks.count(), 1);
}

// A push-like check box: a click or the space bar turns it on and off; while on it is filled
// with the selection colour, caption in the selected-text colour, while off the button colour.
TEST_F(clsControlTest, PushLikeCheckBoxTogglesAndShowsItsStateByColour) {
  host_->Move(10, 10, 15, 21);  // as narrow as the editor's day toggles at 96 dpi
  // Make has no argument for the push-like look, so its steps are repeated here, with SetPushLike
  // before Create like the other settings.
  auto toggle = std::make_unique<clsControl>();
  toggle->SetTargetPictureBox(host_);
  toggle->SetPushLike(true);
  toggle->Create(clsControl::kCheckBox);
  toggle->SetText(QString::fromUtf8("三"));
  window_->show();
  ASSERT_NE(toggle->hwnd(), nullptr);
  EXPECT_EQ(toggle->hwnd()->size(), QSize(15, 21));
  EXPECT_EQ(toggle->text(), QString::fromUtf8("三"));
  QSignalSpy clicks(toggle.get(), &clsControl::Click);
  const QPalette pal = toggle->hwnd()->palette();
  // The colour well inside the edge, clear of the caption.
  auto inside = [&] { return toggle->hwnd()->grab().toImage().pixelColor(2, 3); };
  EXPECT_FALSE(toggle->Checked());
  EXPECT_EQ(inside(), pal.color(QPalette::Button));

  QTest::mouseClick(toggle->hwnd(), Qt::LeftButton, {}, toggle->hwnd()->rect().center());
  EXPECT_TRUE(toggle->Checked());
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(inside(), pal.color(QPalette::Highlight));
  // The caption is drawn in the selected-text colour, centred.
  const QImage on = toggle->hwnd()->grab().toImage();
  bool caption = false;
  // The strokes cover only some pixels, and smoothed edges mix their colour with the fill, so one
  // exact match among x = 4 to 10 is enough.
  for (int x = 4; x < 11; ++x) caption = caption || on.pixelColor(x, 10) == pal.color(QPalette::HighlightedText);
  EXPECT_TRUE(caption);

  Focus(toggle->hwnd());
  QTest::keyClick(toggle->hwnd(), Qt::Key_Space);
  EXPECT_FALSE(toggle->Checked());
  EXPECT_EQ(clicks.count(), 2);
  toggle->SetChecked(true);  // set by the program: no event
  EXPECT_TRUE(toggle->Checked());
  EXPECT_EQ(clicks.count(), 2);

  // Disabled, it keeps its state and raises nothing.
  toggle->SetEnabled(false);
  QTest::mouseClick(toggle->hwnd(), Qt::LeftButton, {}, toggle->hwnd()->rect().center());
  EXPECT_TRUE(toggle->Checked());
  EXPECT_EQ(clicks.count(), 2);
  // Still on, but filled from the palette's disabled group instead of the active one.
  EXPECT_EQ(inside(), pal.color(QPalette::Disabled, QPalette::Highlight));
}

TEST_F(clsControlTest, KeysAreReportedWithTheirCodes) {
  auto c = Make(clsControl::kEdit, 3);
  std::vector<std::pair<int32_t, bool>> keys;
  // Both arguments are references that a slot could change; these slots only read them.
  QObject::connect(c.get(), &clsControl::KeyDown, [&](int32_t& code, int32_t& data) {
    // The top bit of data is clear for a press and set for a release.
    keys.emplace_back(code, (static_cast<uint32_t>(data) >> 31) != 0);
  });
  QObject::connect(c.get(), &clsControl::KeyUp, [&](int32_t& code, int32_t& data) {
    keys.emplace_back(code, (static_cast<uint32_t>(data) >> 31) != 0);
  });
  Focus(c->hwnd());
  QTest::keyClick(c->hwnd(), Qt::Key_A);
  QTest::keyClick(c->hwnd(), Qt::Key_Return);
  QTest::keyClick(c->hwnd(), Qt::Key_F5);
  // The codes are Windows virtual-key codes, not Qt's: Return is 0x0D here, while Qt::Key_Return
  // is 0x01000004.
  const std::vector<std::pair<int32_t, bool>> expected = {
      {0x41, false}, {0x41, true}, {0x0D, false}, {0x0D, true}, {0x74, false}, {0x74, true}};
  EXPECT_EQ(keys, expected);
}

TEST_F(clsControlTest, MembersBeforeCreateOrOnOtherKindsDoNothing) {
  clsControl loose;
  EXPECT_EQ(loose.hwnd(), nullptr);
  // A control without a list answers 0, while a list that refuses an index answers -1. A 0 alone
  // therefore does not prove that an item was added.
  EXPECT_EQ(loose.AddItem("x"), 0);
  EXPECT_EQ(loose.text(), "");
  EXPECT_FALSE(loose.Visible());
  loose.SetText("x");
  loose.Create(clsControl::kLabel);  // no host: nothing is made
  EXPECT_EQ(loose.hwnd(), nullptr);
  EXPECT_EQ(loose.Kind(), 0);

  auto label = Make(clsControl::kLabel);
  // The index -2 would give -1 on a list kind; a label answers 0 whatever the index.
  EXPECT_EQ(label->AddItem("x", -2), 0);
  EXPECT_EQ(label->ListCount(), 0);
  EXPECT_EQ(label->List(0), "");
  EXPECT_FALSE(label->RemoveItem(0));

  auto unknown = Make(clsControl::kSimpleCombo);
  EXPECT_EQ(unknown->hwnd(), nullptr);
  // findChildren also looks below direct children, so a count of 2 shows that the refused kind
  // left no frame behind.
  EXPECT_EQ(host_->findChildren<QWidget*>().size(), 2);  // the label's frame and label only
}

TEST_F(clsControlTest, ControlUsesTahomaEightPointOrItsSubstitute) {
  auto c = Make(clsControl::kPushButton);
  const QFont font = c->hwnd()->font();
  // font() gives the family asked for and QFontInfo the one really used. The request must stay
  // Tahoma even where another font takes its place.
  EXPECT_EQ(font.family(), "Tahoma");
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.0);
  const QStringList installed = QFontDatabase::families();
  const QString shown = QFontInfo(font).family();
  // Where neither font is installed, the family shown is left open.
  if (installed.contains("Tahoma")) {
    EXPECT_EQ(shown, "Tahoma");
  } else if (installed.contains("Noto Sans CJK TC")) {
    EXPECT_EQ(shown, "Noto Sans CJK TC");
  }
}

TEST_F(clsControlTest, HostColoursAndVisibilityPassThrough) {
  auto c = Make(clsControl::kLabel);
  c->SetBackColor(0x00FFFFFFu);
  EXPECT_EQ(host_->BackColor(), 0x00FFFFFFu);
  EXPECT_EQ(c->BackColor(), 0x00FFFFFFu);
  c->SetForeColor(0x00800000u);
  EXPECT_EQ(host_->ForeColor(), 0x00800000u);
  c->SetVisible(false);
  EXPECT_FALSE(c->Visible());
  // The window is never shown in this test, so isVisible() would be false either way. isHidden()
  // tells whether the box itself was hidden, and Visible() must likewise be true again below with
  // nothing on screen.
  EXPECT_TRUE(host_->isHidden());
  c->SetVisible(true);
  EXPECT_TRUE(c->Visible());
}

TEST_F(clsControlTest, ReleasingTheObjectRemovesItsControlAndSurvivesAGoneHost) {
  {
    auto c = Make(clsControl::kEdit, 3);
    EXPECT_FALSE(host_->findChildren<QWidget*>().isEmpty());
  }
  EXPECT_TRUE(host_->findChildren<QWidget*>().isEmpty());

  // The focus leaving an edit as it is released raises nothing.
  {
    auto edit = Make(clsControl::kEdit, 3);
    Focus(edit->hwnd());
    ASSERT_TRUE(edit->hwnd()->hasFocus());
    clsControl* watched = edit.get();
    QObject::connect(watched, &clsControl::Click, [&] { ADD_FAILURE() << "Click while released"; });
    // Destroying the focused widget takes the focus from it, which is the moment when a late
    // signal could come.
    edit.reset();
    QCoreApplication::processEvents();
  }

  // A window may release a control from the control's own click.
  auto button = Make(clsControl::kPushButton);
  QPointer<QWidget> pushed = button->hwnd();
  // This destroys the control while its widget is still handling the mouse release, so the widget
  // itself has to live until that handler has returned.
  QObject::connect(button.get(), &clsControl::Click, [&] { button.reset(); });
  QTest::mouseClick(pushed, Qt::LeftButton);
  EXPECT_EQ(button, nullptr);
  // Deferred deletes normally run when control returns to the event loop. The test runs no loop,
  // so it sends them by hand; the QPointer then turns null by itself.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(pushed.isNull());

  auto c = Make(clsControl::kDropDownList);
  // Here the control outlives its host, which deletes the widgets inside it. The control must
  // notice this, answer as before Create, and not delete them again at the end of the test.
  delete host_;
  host_ = nullptr;
  EXPECT_EQ(c->hwnd(), nullptr);
  EXPECT_EQ(c->AddItem("x"), 0);
}

}  // namespace
}  // namespace tw
