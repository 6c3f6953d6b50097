/*
 * Drives clsLictView, a row list shown through a Qt tree view inside a PictureBox, and checks its
 * events, selection, owner drawing, geometry and accessible reading. The fixture creates a list in
 * a shown host and writes its signals as short texts into events_, so that a test can check both
 * which were raised and in what order. Tests fill rows, clear the log where their preparation may
 * have written to it, send input, and compare log and state. LictDrawTest adds an owner that
 * answers the drawing stages. The last two tests need no fixture: one list is never created, the
 * other loses its host.
 */
#include "ui/clsLictView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <memory>
#include <string>
#include <vector>

#include "QtEnvironment.h"
#include "ui/PictureBox.h"

namespace tw {
namespace {

// The main window's list: 641 x 377, rows 85 high, one column without header.
class LictViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<PictureBox>();
    host_->resize(700, 450);
    host_->show();
    // After the style come left, top, width and height, then the size of one image: 85 becomes the
    // row height, and 20 is the width at which AddBitmap cuts a strip into images.
    ASSERT_TRUE(list_.Create(host_.get(), 0x4005, 0, 0, 641, 377, 20, 85, 0x20000, 9));
    list_.SetStyleEx(0x20);
    // With auto draw off the list paints its rows itself and CustomDraw is not raised; the drawing
    // tests turn it on.
    list_.SetAutoDraw(false);
    ASSERT_TRUE(list_.ColumnAdd(0, 620, QStringLiteral("專案名稱")));
    // Connected last, so that nothing raised while the list is set up gets into the log.
    Connect();
  }

  void Fill(int rows) {
    // Empty texts will do, since most tests go by row number and position.
    for (int i = 0; i < rows; ++i) list_.Add(QString());
  }

  // Mouse events go to the viewport, in whose coordinates GetItemTop and HitTest work; keys go to
  // the view itself, hwnd().
  QWidget* Client() { return list_.hwnd()->viewport(); }
  // The middle of a row, in client coordinates.
  QPoint RowPoint(int item) { return QPoint(100, list_.GetItemTop(item) + 40); }

  void Connect() {
    // Captured by value in the slots below: they run after Connect has returned, when a reference
    // to this local would dangle.
    auto log = [this](std::string s) { events_.push_back(std::move(s)); };
    QObject::connect(&list_, &clsLictView::Click, [this, log](int item, int button) {
      log("Click " + std::to_string(item) + " " + std::to_string(button));
      // Read inside the signal, because after the input call returns a test can see only the final
      // selection.
      selection_at_click_ = list_.NextSelected(-1);
    });
    QObject::connect(&list_, &clsLictView::DblClick, [log](int item, int button) {
      log("DblClick " + std::to_string(item) + " " + std::to_string(button));
    });
    QObject::connect(&list_, &clsLictView::ItemChanged, [log](int item) { log("ItemChanged " + std::to_string(item)); });
    QObject::connect(&list_, &clsLictView::ItemActivate, [log](int item) { log("ItemActivate " + std::to_string(item)); });
    QObject::connect(&list_, &clsLictView::DragBegin, [log](int item, int sub, int button) {
      log("DragBegin " + std::to_string(item) + " " + std::to_string(sub) + " " + std::to_string(button));
    });
    QObject::connect(&list_, &clsLictView::MouseDown, [this, log](int button, int x, int y, int shift) {
      log("MouseDown " + std::to_string(button) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
          std::to_string(shift));
      // Selection and count are noted here to show that the owner gets the press before the list
      // acts on it.
      selection_at_mouse_down_ = list_.NextSelected(-1);
      count_at_mouse_down_ = list_.SelCount();
    });
    QObject::connect(&list_, &clsLictView::MouseUp, [log](int button, int, int, int) {
      log("MouseUp " + std::to_string(button));
    });
    QObject::connect(&list_, &clsLictView::KeyDown, [log](int key, int) { log("KeyDown " + std::to_string(key)); });
    QObject::connect(&list_, &clsLictView::KeyUp, [log](int key, int) { log("KeyUp " + std::to_string(key)); });
    QObject::connect(&list_, &clsLictView::LostFocus, [log] { log("LostFocus"); });
  }

  // The events named `name`, in order.
  std::vector<std::string> Only(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& e : events_) {
      // rfind with position 0 can match only at the start, so asking for Click does not pick up
      // DblClick as well.
      if (e.rfind(name, 0) == 0) out.push_back(e);
    }
    return out;
  }
  // Position of the first event starting with the text, or -1.
  int Where(const std::string& prefix) const {
    for (size_t i = 0; i < events_.size(); ++i) {
      // A prefix can fit more than one number: ItemChanged 1 also fits ItemChanged 10. The test
      // that looks for a row this way keeps to three rows.
      if (events_[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
  }

  // Declared before list_, so it is destroyed after it: the list goes away while its host still
  // exists.
  std::unique_ptr<PictureBox> host_;
  clsLictView list_;
  std::vector<std::string> events_;
  // -2 means that no event has set the value yet, since -1 is already NextSelected's answer for no
  // selection.
  int selection_at_mouse_down_ = -2;
  int count_at_mouse_down_ = -2;
  int selection_at_click_ = -2;
};

TEST_F(LictViewTest, RowsAreAsTallAsTheImageHeight) {
  Fill(6);
  EXPECT_EQ(list_.GetItemHeight(0), 85);
  EXPECT_EQ(list_.GetItemTop(1), 85);
  // Only whole rows count. A client height of 377 would give 377 / 85 = 4 rows, 0 to 3, with row 4
  // cut at the bottom and row 5, from 425 on, out of view.
  EXPECT_EQ(list_.ItemCountPage(), list_.Bottom() / 85);
  EXPECT_EQ(list_.TopItem(), 0);
  EXPECT_EQ(list_.BottomItem(), list_.ItemCountPage() - 1);
  EXPECT_TRUE(list_.ItemVisible(0));
  EXPECT_FALSE(list_.ItemVisible(5));

  // A second list in the same host shows that the row height belongs to each list.
  clsLictView stations;
  ASSERT_TRUE(stations.Create(host_.get(), 0x4005, 0, 0, 300, 200, 20, 45, 0x20000, 9));
  stations.ColumnAdd(0, 280, QString());
  stations.Add(QStringLiteral("a"));
  EXPECT_EQ(stations.GetItemHeight(0), 45);
}

TEST_F(LictViewTest, ClickBelowTheLastRowGivesNoItemAndClearsTheSelection) {
  Fill(3);
  list_.SelectOnly(1);
  // Three rows end at 3 * 85 = 255, so y = 285 is in the empty space below them. The click is
  // still reported, with -1 as its item.
  QTest::mouseClick(Client(), Qt::LeftButton, {}, QPoint(100, 3 * 85 + 30));
  EXPECT_EQ(Only("Click"), std::vector<std::string>{"Click -1 1"});
  EXPECT_EQ(list_.SelCount(), 0);
  EXPECT_EQ(list_.HitTest(100, 3 * 85 + 30), -1);
}

TEST_F(LictViewTest, ALeftClickRaisesItsEventsInOrderWithTheOldSelectionAtMouseDown) {
  Fill(3);
  list_.SelectOnly(0);
  // Drops whatever SelectOnly itself raised, so that the press comes first in the log.
  events_.clear();
  QTest::mouseClick(Client(), Qt::LeftButton, Qt::ShiftModifier, RowPoint(1));

  ASSERT_EQ(Where("MouseDown"), 0) << events_.size();
  // Button 1, x 100, y = 85 + 40 = 125, and 1 for the Shift key.
  EXPECT_EQ(events_[0], "MouseDown 1 100 125 1");
  EXPECT_EQ(selection_at_mouse_down_, 0);
  EXPECT_EQ(count_at_mouse_down_, 1);
  const int changed = Where("ItemChanged 1");
  const int up = Where("MouseUp 1");
  const int click = Where("Click 1 1");
  // Being above 0 also rules out -1, which Where gives for an event that never came. The required
  // order is MouseDown, ItemChanged, MouseUp, Click.
  EXPECT_GT(changed, 0);
  EXPECT_GT(up, changed);
  EXPECT_GT(click, up);
  EXPECT_EQ(Only("Click").size(), 1u);
  EXPECT_EQ(selection_at_click_, 1);
  EXPECT_EQ(list_.FocusedItem(), 1);
  // Shift does not extend the selection from row 0 to row 1; the list keeps one selected row.
  EXPECT_EQ(list_.SelCount(), 1);
}

TEST_F(LictViewTest, ARightClickSelectsTheRowBeforeItsClick) {
  Fill(3);
  list_.SelectOnly(0);
  events_.clear();
  QTest::mouseClick(Client(), Qt::RightButton, {}, RowPoint(2));
  // Button 2 at y = 2 * 85 + 40 = 210, without Shift.
  EXPECT_EQ(events_.front(), "MouseDown 2 100 210 0");
  EXPECT_EQ(selection_at_mouse_down_, 0);
  EXPECT_EQ(Only("Click"), std::vector<std::string>{"Click 2 2"});
  // By the time Click is raised the selection has moved to row 2, so a slot may go by the
  // selection as well as by the item it is given.
  EXPECT_EQ(selection_at_click_, 2);
}

TEST_F(LictViewTest, AClickBesideTheColumnTakesTheRow) {
  Fill(2);
  // With the column cut to 300, x = 500 lies to the right of the last cell. The row must still
  // take the click over its full width.
  list_.SetColumnWidth(0, 300);
  QTest::mouseClick(Client(), Qt::LeftButton, {}, QPoint(500, list_.GetItemTop(1) + 10));
  EXPECT_EQ(Only("Click"), std::vector<std::string>{"Click 1 1"});
  EXPECT_TRUE(list_.Selected(1));
}

TEST_F(LictViewTest, ADoubleClickRaisesDblClickAndActivatesWithoutASecondClick) {
  Fill(3);
  QTest::mouseClick(Client(), Qt::LeftButton, {}, RowPoint(1));
  QTest::mouseDClick(Client(), Qt::LeftButton, {}, RowPoint(1));
  // The release that ends the double click must raise no Click of its own; the one Click comes
  // from the first, single click.
  QTest::mouseRelease(Client(), Qt::LeftButton, {}, RowPoint(1));
  EXPECT_EQ(Only("Click"), std::vector<std::string>{"Click 1 1"});
  EXPECT_EQ(Only("DblClick"), std::vector<std::string>{"DblClick 1 1"});
  EXPECT_EQ(Only("ItemActivate"), std::vector<std::string>{"ItemActivate 1"});
  EXPECT_LT(Where("DblClick"), Where("ItemActivate"));
}

// A double click as the window system delivers it: press, release, then a press that Qt turns
// into the double click, and a release.
TEST_F(LictViewTest, ADoubleClickFromTheWindowSystemGivesOneMouseDownOneClickAndOneDblClick) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
  Fill(3);
  // The events go in through the host's native window, so the point is turned into the host's
  // coordinates first.
  const QPoint at = Client()->mapTo(host_.get(), RowPoint(1));
  QTest::mouseDClick(host_->windowHandle(), Qt::LeftButton, {}, at);
  // The second press arrives as the double click and raises no MouseDown, while both releases
  // raise MouseUp.
  EXPECT_EQ(Only("MouseDown").size(), 1u);
  EXPECT_EQ(Only("MouseUp").size(), 2u);
  EXPECT_EQ(Only("Click"), std::vector<std::string>{"Click 1 1"});
  EXPECT_EQ(Only("DblClick"), std::vector<std::string>{"DblClick 1 1"});
  EXPECT_TRUE(list_.Selected(1));
}

TEST_F(LictViewTest, ALeftClickGivesTheListTheKeyboardFocus) {
  // A child of the host on the stack: it is destroyed when the test body ends, before host_, and
  // then takes itself off the host's children.
  QWidget other(host_.get());
  other.setFocusPolicy(Qt::StrongFocus);
  // The list ends at x = 641, so this widget stands beside it and covers no row.
  other.setGeometry(650, 0, 40, 40);
  other.show();
  host_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
  other.setFocus();
  ASSERT_TRUE(other.hasFocus());
  events_.clear();
  Fill(2);
  QTest::mouseClick(Client(), Qt::LeftButton, {}, RowPoint(0));
  EXPECT_TRUE(list_.hwnd()->hasFocus());
  // Tab leaves the list instead of moving between its rows.
  QTest::keyClick(list_.hwnd(), Qt::Key_Tab);
  EXPECT_EQ(list_.FocusedItem(), 0);
  EXPECT_FALSE(list_.hwnd()->hasFocus());
  EXPECT_EQ(Only("LostFocus").size(), 1u);
}

TEST_F(LictViewTest, AMoveWithTheButtonDownStartsADragAndTheSelectionStays) {
  Fill(3);
  QTest::mousePress(Client(), Qt::LeftButton, {}, RowPoint(0));
  // 30 pixels is well past Qt's default start distance for drags, 10. The next move, on to row 2,
  // must not begin a second drag.
  QTest::mouseMove(Client(), RowPoint(0) + QPoint(0, 30));
  QTest::mouseMove(Client(), RowPoint(2));
  QTest::mouseRelease(Client(), Qt::LeftButton, {}, RowPoint(2));
  EXPECT_EQ(Only("DragBegin"), std::vector<std::string>{"DragBegin 0 0 1"});
  // A press that became a drag ends with a MouseUp but no Click, and row 0 stays selected although
  // the pointer went over other rows.
  EXPECT_TRUE(Only("Click").empty());
  EXPECT_EQ(list_.NextSelected(-1), 0);
  EXPECT_EQ(list_.SelCount(), 1);
  EXPECT_FALSE(Only("MouseUp").empty());
}

// The arrows at either end go round to the other end through SelectAndShow.
struct WrapCase {
  int rows;
  int focused;
  Qt::Key key;
  int expected_focus;
  // The exact Click texts expected; empty where the key just moves to the next row.
  std::vector<std::string> clicks;
};

TEST_F(LictViewTest, TheArrowsWrapAroundAtEitherEnd) {
  // A wrap shows as a Click with button 1, while a plain move raises none. In a list of one row
  // both ends are row 0, so Down wraps on to the same row and still gives a Click.
  const WrapCase cases[] = {
      {3, 0, Qt::Key_Up, 2, {"Click 2 1"}},
      {3, 2, Qt::Key_Down, 0, {"Click 0 1"}},
      {10, 0, Qt::Key_Up, 9, {"Click 9 1"}},  // the last row scrolled fully into view
      {3, 0, Qt::Key_Down, 1, {}},            // inside the list the key moves as usual
      {3, 2, Qt::Key_Up, 1, {}},
      {1, 0, Qt::Key_Down, 0, {"Click 0 1"}},
  };
  for (const WrapCase& c : cases) {
    // One list serves all the cases, so rows left from the case before must go first.
    list_.Clear();
    Fill(c.rows);
    list_.SelectOnly(c.focused);
    list_.EnsureVisible(c.focused);
    events_.clear();
    QTest::keyClick(list_.hwnd(), c.key);
    const std::string name = std::to_string(c.rows) + " rows, from " + std::to_string(c.focused);
    EXPECT_EQ(Only("Click"), c.clicks) << name;
    EXPECT_EQ(Where("KeyDown"), 0) << name;
    EXPECT_EQ(list_.FocusedItem(), c.expected_focus) << name;
    EXPECT_EQ(list_.NextSelected(-1), c.expected_focus) << name;
    EXPECT_EQ(list_.SelCount(), 1) << name;
    // Ten rows take 850 pixels, more than the list can show, so the wrap from row 0 to row 9 has
    // to scroll.
    const QRect r = list_.GetItemRect(c.expected_focus);
    EXPECT_TRUE(r.top() >= 0 && r.bottom() < list_.Bottom()) << name << ": row not wholly in view";
  }
}

TEST_F(LictViewTest, BlockKeySwallowsKeyDownsButNotKeyUps) {
  Fill(3);
  list_.SelectOnly(0);
  list_.SetBlockKey(true);
  events_.clear();
  QTest::keyClick(list_.hwnd(), Qt::Key_Down);
  QTest::keyClick(list_.hwnd(), Qt::Key_Up);
  // Blocking stops both the owner's KeyDown and the list's own move between rows.
  EXPECT_TRUE(Only("KeyDown").empty());
  EXPECT_TRUE(Only("Click").empty());
  EXPECT_EQ(Only("KeyUp").size(), 2u);
  EXPECT_EQ(list_.FocusedItem(), 0);

  list_.SetBlockKey(false);
  QTest::keyClick(list_.hwnd(), Qt::Key_Down);
  EXPECT_EQ(Only("KeyDown").size(), 1u);
  EXPECT_EQ(list_.FocusedItem(), 1);
}

TEST_F(LictViewTest, EnterActivatesTheFocusedItem) {
  Fill(3);
  list_.SelectOnly(2);
  // Enter raises the same ItemActivate as a double click, for the row that has the focus.
  QTest::keyClick(list_.hwnd(), Qt::Key_Return);
  EXPECT_EQ(Only("ItemActivate"), std::vector<std::string>{"ItemActivate 2"});
}

TEST_F(LictViewTest, LostFocusIsRaisedUnlessAMenuTakesTheFocus) {
  // The events are built by hand because the focus reason decides: a popup menu borrows the focus
  // with PopupFocusReason, and that does not count as leaving the list.
  QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(list_.hwnd(), &popup);
  EXPECT_TRUE(Only("LostFocus").empty());
  QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(list_.hwnd(), &tab);
  EXPECT_EQ(Only("LostFocus").size(), 1u);
}

TEST_F(LictViewTest, TheWheelScrollsTheList) {
  Fill(20);
  ASSERT_EQ(list_.TopItem(), 0);
  // An angle of -120 is one notch of a common wheel, turned towards the user, which scrolls down.
  QWheelEvent wheel(QPointF(100, 100), Client()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Client(), &wheel);
  EXPECT_GT(list_.TopItem(), 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(list_.hwnd()->verticalScrollBar()->isVisibleTo(list_.hwnd()));
  // The scroll bar counts rows, not pixels: setting it to 7 puts row 7 at y = 0.
  EXPECT_EQ(list_.hwnd()->verticalScrollBar()->value(), list_.TopItem());
  list_.hwnd()->verticalScrollBar()->setValue(7);
  EXPECT_EQ(list_.TopItem(), 7);
  EXPECT_EQ(list_.GetItemTop(7), 0);
}

// ---------------------------------------------------------------------------------------------
// Owner drawing

struct DrawCall {
  // Holds a copy of the fields of one CustomDraw call, so that a test need not keep the pointer
  // given to the slot.
  uint32_t stage;
  int item;
  int sub_item;
  QRect rect;
  uint32_t state;
};

// Plays the owner of an owner-drawn list. The answer to the list stage decides whether row stages
// follow, and the answer to a row stage whether cell stages follow; each cell is then filled with
// one red that marks the owner's painting. A test sets the two answers before it calls Paint and
// then looks at the image and at calls_.
class LictDrawTest : public LictViewTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the list that is connected and filled here.
    LictViewTest::SetUp();
    QObject::connect(&list_, &clsLictView::CustomDraw, [this](LvCustomDraw* cd, int32_t& result) {
      calls_.push_back({cd->stage, cd->item, cd->subItem, cd->rect, cd->state});
      if (cd->stage == kCddsPrePaint) {
        result = list_answer_;
      } else if (cd->stage == kCddsItemPrePaint) {
        result = item_answer_;
      } else if (cd->stage == kCddsSubItemPrePaint) {
        cd->painter->fillRect(cd->rect, QColor(200, 10, 10));
        // Tells the list not to draw the cell itself, which would cover the fill.
        result = kCdrfSkipDefault;
      }
    });
    Fill(3);
  }

  QImage Paint() {
    // Emptied so that calls_ holds this painting alone. In Format_RGB32 each pixel reads with
    // alpha 255, as qRgb gives it, so colours can be compared directly.
    calls_.clear();
    return Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // By default both answers ask for the next stage, so the drawing goes all the way down to the
  // cells.
  int32_t list_answer_ = kCdrfNotifyItemDraw;
  int32_t item_answer_ = kCdrfNotifySubItemDraw;
  std::vector<DrawCall> calls_;
};

TEST_F(LictDrawTest, TheOwnerPaintsEachRowThroughTheSubItemStage) {
  list_.SetAutoDraw(true);
  list_.SelectOnly(1);
  const QImage img = Paint();
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.front().stage, kCddsPrePaint);
  std::vector<int> sub_item_rows;
  for (const DrawCall& c : calls_) {
    if (c.stage != kCddsSubItemPrePaint) continue;
    sub_item_rows.push_back(c.item);
    // Row 1, for example, is QRect(0, 85, 620, 85): as wide as its column, not as the list with
    // its 641.
    EXPECT_EQ(c.rect, QRect(0, 85 * c.item, 620, 85)) << c.item;
    EXPECT_EQ(c.sub_item, 0);
    EXPECT_EQ((c.state & kCdisSelected) != 0, c.item == 1) << c.item;
  }
  EXPECT_EQ(sub_item_rows, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(img.pixel(300, 85 + 40), qRgb(200, 10, 10));
  // (619, 254) is the last pixel of the last cell, so the owner's rectangle reaches its very
  // corner; y = 275 below lies past the rows.
  EXPECT_EQ(img.pixel(619, 2 * 85 + 84), qRgb(200, 10, 10));
  EXPECT_NE(img.pixel(300, 3 * 85 + 20), qRgb(200, 10, 10));  // below the rows
}

TEST_F(LictDrawTest, TheOwnersAnswersDecideWhichStagesFollow) {
  list_.SetAutoDraw(true);
  list_answer_ = kCdrfDoDefault;
  QImage img = Paint();
  ASSERT_EQ(calls_.size(), 1u);  // the list stage only, and the list draws its rows
  EXPECT_NE(img.pixel(300, 40), qRgb(200, 10, 10));

  list_answer_ = kCdrfNotifyItemDraw;
  // Now the row stages are raised but ask for nothing more, so no cell stage follows and the list
  // draws the rows itself.
  item_answer_ = kCdrfDoDefault;
  img = Paint();
  for (const DrawCall& c : calls_) EXPECT_NE(c.stage, kCddsSubItemPrePaint);
  EXPECT_NE(img.pixel(300, 40), qRgb(200, 10, 10));
}

TEST_F(LictDrawTest, WithAutoDrawOffTheOwnerIsNeverCalled) {
  list_.SetAutoDraw(false);
  const QImage img = Paint();
  EXPECT_TRUE(calls_.empty());
  EXPECT_NE(img.pixel(300, 40), qRgb(200, 10, 10));
}

// ---------------------------------------------------------------------------------------------
// Items, columns, selection and geometry

TEST_F(LictViewTest, ItemsCarryTheirIndexAndTheirTexts) {
  EXPECT_EQ(list_.Add(QStringLiteral("a")), 0);
  EXPECT_EQ(list_.Add(QStringLiteral("b"), 3), 1);
  // AddSub names a column but no row: the text goes to the row added last, here row 1. It is kept
  // even though the list has only column 0.
  EXPECT_TRUE(list_.AddSub(2, QStringLiteral("b2")));
  EXPECT_EQ(list_.text(1, 0), QStringLiteral("b"));
  EXPECT_EQ(list_.text(1, 2), QStringLiteral("b2"));
  EXPECT_EQ(list_.text(0, 2), QString());
  EXPECT_EQ(list_.ItemData(1), 1);
  // Texts are cut to 259 characters, so 300 do not come back whole.
  list_.SetText(0, 0, QString(300, u'x'));
  EXPECT_EQ(list_.text(0, 0), QString(259, u'x'));

  list_.Add(QStringLiteral("c"));
  // Row c was added as 2 and moves up to 1, but its data stays 2. After a removal ItemData is
  // therefore not the same as the row's index.
  ASSERT_TRUE(list_.Remove(1));
  EXPECT_EQ(list_.ListCount(), 2);
  EXPECT_EQ(list_.text(1, 0), QStringLiteral("c"));
  EXPECT_EQ(list_.ItemData(1), 2);  // the row keeps what it carried
  EXPECT_FALSE(list_.Remove(5));
  EXPECT_TRUE(list_.Clear());
  EXPECT_EQ(list_.ListCount(), 0);
}

TEST_F(LictViewTest, ACallbackCellAsksTheOwnerForItsText) {
  list_.Add(kLvTextCallback);
  // The row holds a marker instead of a text, so reading it asks the owner, who fills in the text
  // through the reference.
  QObject::connect(&list_, &clsLictView::OnData, [](QString& text, int item, int sub) {
    text = QStringLiteral("row %1 cell %2").arg(item).arg(sub);
  });
  EXPECT_EQ(list_.text(0, 0), QStringLiteral("row 0 cell 0"));
}

TEST_F(LictViewTest, AnItemWithoutImageShowsImageZero) {
  // 40 pixels wide at 20 for each image makes two images, so x = 21 in the strip is x = 1 in the
  // second. The differing pixel at (1, 1) tells them apart.
  QImage strip(40, 85, QImage::Format_RGB32);
  strip.fill(QColor(255, 0, 255));
  strip.setPixel(1, 1, qRgb(10, 20, 30));
  strip.setPixel(21, 1, qRgb(40, 50, 60));
  EXPECT_EQ(list_.AddBitmap(strip), 0);
  ASSERT_EQ(list_.ImageList().images.size(), 2u);
  EXPECT_EQ(qAlpha(list_.ImageList().images[0].pixel(0, 0)), 0);  // magenta is transparent
  list_.Add(QStringLiteral("a"), -1);
  // The item was added with -1 for no image, yet the view is given image 0, known by its pixel
  // (10, 20, 30).
  const QVariant shown = list_.hwnd()->model()->index(0, 0).data(Qt::DecorationRole);
  EXPECT_EQ(shown.value<QPixmap>().toImage().pixel(1, 1), qRgb(10, 20, 30));
}

TEST_F(LictViewTest, ColumnsAndCheckedStates) {
  clsLictView stations;
  // Style 0x1 makes a list with its header showing; the fixture's list, made with 0x4005, hides
  // it, as the end of the test checks.
  ASSERT_TRUE(stations.Create(host_.get(), 0x1, 0, 0, 400, 200, 20, 45, 0, 9));
  EXPECT_FALSE(stations.hwnd()->isHeaderHidden());
  // Columns 1 to 5 start with width 0: they take no room but still exist, count and can be widened
  // later.
  for (int c = 0; c < 6; ++c) ASSERT_TRUE(stations.ColumnAdd(c, c == 0 ? 380 : 0, QString::number(c)));
  EXPECT_EQ(stations.ColumnsCount(), 6);
  EXPECT_EQ(stations.ColumnWidth(0), 380);
  EXPECT_EQ(stations.ColumnWidth(3), 0);
  stations.SetColumnWidth(3, 25);
  EXPECT_EQ(stations.ColumnWidth(3), 25);
  EXPECT_EQ(stations.HeaderhWnd()->count(), 6);

  int clicked = -1;
  QObject::connect(&stations, &clsLictView::ColumnClick, [&clicked](int c) { clicked = c; });
  // Raises the header's own signal in place of a user's click on the section.
  emit stations.HeaderhWnd()->sectionClicked(3);
  EXPECT_EQ(clicked, 3);

  stations.Add(QStringLiteral("x"));
  EXPECT_FALSE(stations.Checked(0));
  stations.SetChecked(0, true);
  EXPECT_TRUE(stations.Checked(0));
  stations.SetChecked(0, false);
  EXPECT_FALSE(stations.Checked(0));
  EXPECT_TRUE(list_.hwnd()->isHeaderHidden());
}

TEST_F(LictViewTest, SelectionOperations) {
  Fill(4);
  // Setting true moves both selection and focus to row 2, whereas SelectItem below moves the
  // selection and leaves the focus behind.
  list_.SetSelected(2, true);
  EXPECT_EQ(list_.FocusedItem(), 2);
  EXPECT_TRUE(list_.Selected(2));
  list_.SelectItem(3);  // a single-selection list keeps one selected item
  EXPECT_EQ(list_.SelCount(), 1);
  EXPECT_EQ(list_.NextSelected(-1), 3);
  EXPECT_EQ(list_.FocusedItem(), 2);
  list_.SetSelected(3, false);
  EXPECT_EQ(list_.SelCount(), 0);
  EXPECT_EQ(list_.FocusedItem(), 2);  // false clears the selection only

  // Selects all rows, although single calls on this list keep one row selected.
  list_.SetSelectList(true);
  EXPECT_EQ(list_.SelCount(), 4);
  // The search starts after the row given: from 1 it finds 2, from 3 nothing is left, and -1
  // starts at the top.
  EXPECT_EQ(list_.NextSelected(1), 2);
  EXPECT_EQ(list_.NextSelected(3), -1);
  list_.SelectItem(-1);
  EXPECT_EQ(list_.SelCount(), 0);
  EXPECT_EQ(list_.NextSelected(-1), -1);

  list_.SelectOnly(1);
  EXPECT_EQ(list_.SelCount(), 1);
  EXPECT_EQ(list_.FocusedItem(), 1);
  events_.clear();
  // With -1 the selection is cleared and Click is still raised, with -1 as its item.
  list_.SelectAndShow(-1);
  EXPECT_EQ(list_.SelCount(), 0);
  EXPECT_EQ(Only("Click"), std::vector<std::string>{"Click -1 1"});
}

// Rows read with the owner's words and as checked or not, and follow both when the owner
// switches a row. (The events a reader gets then are seen over AT-SPI in the end-to-end test.)
TEST_F(LictViewTest, RowsReadWithTheOwnersWordsAndAsOnOrOff) {
  std::vector<bool> on = {true, false, true};
  // The callbacks hold a reference to the vector, so a change to it shows the next time they are
  // asked.
  list_.AccessibleText = [&on](int row) {
    return QStringLiteral("row %1，%2").arg(row).arg(on[static_cast<size_t>(row)] ? "on" : "off");
  };
  // An element of vector<bool> is a proxy object, so it is turned into a plain bool before it is
  // returned.
  list_.AccessibleOn = [&on](int row) { return static_cast<bool>(on[static_cast<size_t>(row)]); };
  Fill(3);
  QApplication::processEvents();  // the view lays its rows out
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list_.hwnd());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->tableInterface(), nullptr);
  auto cell = [&](int row) { return view->tableInterface()->cellAt(row, 0); };
  ASSERT_NE(cell(1), nullptr);
  EXPECT_EQ(cell(1)->text(QAccessible::Name), QStringLiteral("row 1，off"));
  EXPECT_TRUE(cell(0)->state().checkable);
  EXPECT_TRUE(cell(0)->state().checked);
  EXPECT_FALSE(cell(1)->state().checked);

  on[1] = true;
  // Changing the owner's data alone tells the list nothing; RedrawItem is the owner's notice that
  // row 1 has changed.
  list_.RedrawItem(1);
  EXPECT_EQ(cell(1)->text(QAccessible::Name), QStringLiteral("row 1，on"));
  EXPECT_TRUE(cell(1)->state().checked);
}

// Rows that read as checked or not still take clicks as any row: the whole row, the place where
// a check box would stand included, selects on a click and raises DblClick on a double click.
TEST_F(LictViewTest, ARowThatReadsAsOnOrOffTakesClicksEverywhere) {
  list_.AccessibleOn = [](int row) { return row == 0; };
  Fill(3);
  QApplication::processEvents();
  for (const int x : {3, 8, 14, 100}) {
    // Each round starts from row 0, so that the click on row 1 has a selection to change.
    list_.SelectOnly(0);
    events_.clear();
    const QPoint at(x, list_.GetItemTop(1) + 42);
    QTest::mouseClick(Client(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(list_.NextSelected(-1), 1) << "x " << x;
    EXPECT_EQ(Only("Click"), std::vector<std::string>{"Click 1 1"}) << "x " << x;
    QTest::mouseDClick(Client(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(Client(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(Only("DblClick"), std::vector<std::string>{"DblClick 1 1"}) << "x " << x;
    EXPECT_EQ(Only("ItemActivate").size(), 1u) << "x " << x;
  }
}

// Without the owner's on or off, rows are not checkable (the radio's station list).
TEST_F(LictViewTest, RowsWithoutOnOrOffAreNotCheckable) {
  Fill(1);
  QApplication::processEvents();
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list_.hwnd());
  ASSERT_NE(view, nullptr);
  QAccessibleInterface* cell = view->tableInterface()->cellAt(0, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(cell->state().checkable);
}

TEST_F(LictViewTest, EnsureVisibleLeavesAPartlyVisibleItemWhereItIs) {
  Fill(10);
  // With a height of 377 this is row 4: it starts at 340, and 37 of its 85 pixels show.
  const int partly = list_.Bottom() / 85;  // the row cut by the bottom edge
  ASSERT_LT(list_.GetItemTop(partly), list_.Bottom());
  list_.EnsureVisible(partly);
  EXPECT_EQ(list_.TopItem(), 0);
  // Row 9 is wholly out of view, so this time the list does scroll.
  list_.EnsureVisible(9);
  EXPECT_LE(list_.GetItemRect(9).bottom(), list_.Bottom());
  EXPECT_GT(list_.TopItem(), 0);
}

TEST_F(LictViewTest, MoveKeepsTheSizeGivenAsZero) {
  list_.Move(10, 20, 0, 0);
  EXPECT_EQ(list_.Container()->geometry(), QRect(10, 20, 641, 377));
  // Only a width or height of 0 means keep; 0 for left and top is a real position, so the list
  // goes back to the corner.
  list_.Move(0, 0, 300, 0);
  EXPECT_EQ(list_.Container()->geometry(), QRect(0, 0, 300, 377));
  EXPECT_EQ(list_.hwnd()->geometry(), QRect(0, 0, 300, 377));
}

TEST(LictViewBeforeCreateTest, OperationsActOnNothing) {
  clsLictView list;
  EXPECT_EQ(list.hwnd(), nullptr);
  EXPECT_EQ(list.Add(QStringLiteral("a")), -1);
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.SelCount(), 0);
  EXPECT_EQ(list.FocusedItem(), -1);
  EXPECT_EQ(list.NextSelected(-1), -1);
  EXPECT_EQ(list.HitTest(1, 1), -1);
  EXPECT_FALSE(list.Clear());
  EXPECT_FALSE(list.ColumnAdd(0, 10, QString()));
  // These calls give nothing back to check; they pass by returning.
  list.SelectAndShow(0);
  list.Move(1, 1, 1, 1);
  list.RedrawItem(0);
  EXPECT_FALSE(list.Create(nullptr, 0x4005, 0, 0, 10, 10, 20, 85, 0, 9));
}

TEST(LictViewLifetimeTest, AHostDestroyedFirstLeavesTheListHarmless) {
  auto host = std::make_unique<PictureBox>();
  clsLictView list;
  ASSERT_TRUE(list.Create(host.get(), 0x4005, 0, 0, 100, 100, 20, 85, 0, 9));
  list.Add(QString());
  host.reset();
  // The host deleted the view along with itself. The list must notice this and answer as if it had
  // never been created.
  EXPECT_EQ(list.hwnd(), nullptr);
  EXPECT_EQ(list.ListCount(), 0);
  list.SelectAndShow(0);
}

}  // namespace
}  // namespace tw
