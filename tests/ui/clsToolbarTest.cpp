/*
 * Builds a toolbar inside a host box and checks ids, tooltips, layout, size and image transparency
 * on the real widgets and on a grab of their pixels. The fixture attaches the host before Create,
 * adds the image strip before the buttons that use it, and shows the window last, so visibility
 * and geometry can be read back. Button ids start at 1, image indexes at 0. The last test leaves
 * the fixture aside to cover a toolbar without a host and one destroyed before its host.
 */
#include "ui/clsToolbar.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "ui/PictureBox.h"
#include "ui/Resources.h"

namespace tw {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// The main window's toolbar: the 80 x 16 strip, five buttons, the stop button hidden, in a host
// box of the size the main window gives it.
class ToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = new PictureBox(&window_);
    host_->Move(5, 0, 92, 25);
    toolbar_.TargetPictureBox(host_);
    toolbar_.Create(16);
    toolbar_.AddBitmap(LoadResBitmap(101), qRgb(255, 255, 255));
    for (const char* caption : {"新 增", "播 放", "停 止", "設 定", "離 開"}) {
      // The size is read before push_back grows the list, so the captions take images 0 to 4 while
      // they get ids 1 to 5.
      ids_.push_back(toolbar_.AddButton(QString::fromUtf8(caption), static_cast<int>(ids_.size())));
    }
    toolbar_.SetVisible(3, false);
    window_.resize(200, 100);
    window_.show();
  }

  // Members are destroyed in reverse order, so toolbar_ goes before the window that holds its host
  // box.
  QWidget window_;
  PictureBox* host_ = nullptr;
  clsToolbar toolbar_;
  std::vector<int> ids_;
};

TEST_F(ToolbarTest, ButtonsGetIdsInOrderAndAClickRaisesItsId) {
  EXPECT_EQ(ids_, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(toolbar_.ImageList().size(), 5);
  toolbar_.SetVisible(3, true);
  QSignalSpy clicks(&toolbar_, &clsToolbar::ButtonClick);
  for (int id : {3, 1, 5}) {
    ASSERT_NE(toolbar_.Button(id), nullptr);
    QTest::mouseClick(toolbar_.Button(id), Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1) << id;
    // Only the low 16 bits of the signal's argument are compared with the id. takeFirst also
    // empties the spy, so each round expects a count of 1.
    EXPECT_EQ(clicks.takeFirst().at(0).toInt() & 0xFFFF, id);
  }
  // A disabled button raises nothing.
  toolbar_.SetEnabled(4, false);
  QTest::mouseClick(toolbar_.Button(4), Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 0);
  // A separator takes the next id and has no widget.
  EXPECT_EQ(toolbar_.AddButton(QString(), 0, kToolButtonSeparator), 6);
  EXPECT_EQ(toolbar_.Button(6), nullptr);
}

TEST_F(ToolbarTest, TooltipsAreTheCaptionsCutAt80) {
  EXPECT_EQ(toolbar_.Button(1)->toolTip(), QString::fromUtf8("新 增"));
  const QString long_text(100, u'x');
  const int id = toolbar_.AddButton(long_text, 0);
  EXPECT_EQ(toolbar_.ToolTip(id), long_text.left(80));
  EXPECT_EQ(toolbar_.Button(id)->toolTip(), long_text.left(80));
  // The boundary case: a caption of exactly 80 characters keeps its full length.
  const int exact = toolbar_.AddButton(QString(80, u'y'), 0);
  EXPECT_EQ(toolbar_.Button(exact)->toolTip().size(), 80);
  const int none = toolbar_.AddButton(QString(), 0);
  EXPECT_TRUE(toolbar_.Button(none)->toolTip().isEmpty());
}

TEST_F(ToolbarTest, PlayAndStopTakeTurnsInTheSameFourButtonRow) {
  // Four buttons fill the 92-pixel box; the hidden one takes no room.
  EXPECT_EQ(toolbar_.ButtonSize(), QSize(23, 22));
  const auto x_of = [&](int id) { return toolbar_.Button(id)->geometry().x(); };
  EXPECT_FALSE(toolbar_.Visible(3));
  EXPECT_FALSE(toolbar_.Button(3)->isVisible());
  EXPECT_EQ(x_of(2), 23);
  EXPECT_EQ(x_of(4), 46);
  EXPECT_EQ(x_of(5) + toolbar_.ButtonSize().width(), 92);

  // Button 3 takes over the slot at 23 that button 2 leaves, so button 4 stays at 46.
  toolbar_.SetVisible(2, false);
  toolbar_.SetVisible(3, true);
  EXPECT_TRUE(toolbar_.Visible(3));
  EXPECT_TRUE(toolbar_.Button(3)->isVisible());
  EXPECT_FALSE(toolbar_.Button(2)->isVisible());
  EXPECT_EQ(x_of(3), 23);
  EXPECT_EQ(x_of(4), 46);

  toolbar_.SetEnabled(1, false);
  EXPECT_FALSE(toolbar_.Enabled(1));
  toolbar_.SetEnabled(1, true);
  EXPECT_TRUE(toolbar_.Enabled(1));
  // Unknown ids read as nothing and change nothing.
  for (int id : {0, -1, 99}) {
    EXPECT_FALSE(toolbar_.Visible(id));
    EXPECT_FALSE(toolbar_.Enabled(id));
    EXPECT_EQ(toolbar_.ButtonImage(id), -1);
    toolbar_.SetVisible(id, true);
  }
}

TEST_F(ToolbarTest, FillsItsHostAndTheHostCanTakeItsHeight) {
  EXPECT_EQ(toolbar_.hWnd()->geometry(), QRect(0, 0, 92, 25));
  host_->Move(5, 0, 120, toolbar_.Height());
  EXPECT_EQ(toolbar_.hWnd()->geometry(), QRect(0, 0, 120, toolbar_.Height()));
  EXPECT_LE(toolbar_.Height(), 25);  // the main window's toolbar box is 25 pixels high
  EXPECT_EQ(toolbar_.Button(1)->height(), toolbar_.Height());
}

TEST_F(ToolbarTest, WhiteOfTheStripIsTransparentOnTheButtons) {
  const QImage strip = LoadResBitmap(101).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(strip.size(), QSize(80, 16));
  const QImage shot = toolbar_.hWnd()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QRgb face = toolbar_.hWnd()->palette().color(QPalette::Button).rgb();
  // With a white face, a transparent pixel could not be told from one painted white, and the last
  // check would prove nothing.
  ASSERT_NE(face, kWhite);

  // Button 3 is left out because it is hidden and so absent from the grab.
  for (int id : {1, 2, 4, 5}) {
    const int image = id - 1;
    const QImage& icon = toolbar_.ImageList()[image];
    int white = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Each image is a 16-pixel column of the strip: id 4 is image 3, x = 48 to 63. Forcing the
        // alpha to 255 makes the comparison depend on colour alone.
        const bool is_white = (strip.pixel(image * 16 + x, y) | 0xFF000000u) == kWhite;
        white += is_white ? 1 : 0;
        EXPECT_EQ(qAlpha(icon.pixel(x, y)), is_white ? 0 : 255) << id << " " << x << "," << y;
      }
    }
    ASSERT_GT(white, 0) << "image " << image << " has no white to make transparent";

    // Where the button shows the image: the offset at which every coloured pixel matches.
    const QRect button = toolbar_.Button(id)->geometry();
    // A negative x means not found yet and keeps both offset loops running. In a 23 x 22 button dx
    // runs from 0 to 7 and dy from 0 to 6, so the image never reaches past the edge.
    QPoint at(-1, -1);
    for (int dy = 0; dy + 16 <= button.height() && at.x() < 0; ++dy) {
      for (int dx = 0; dx + 16 <= button.width() && at.x() < 0; ++dx) {
        bool match = true;
        for (int y = 0; y < 16 && match; ++y) {
          for (int x = 0; x < 16 && match; ++x) {
            const QRgb want = strip.pixel(image * 16 + x, y);
            // White pixels are skipped here, since the grab should show the face colour in their
            // place.
            if ((want | 0xFF000000u) == kWhite) continue;
            match = shot.pixel(button.x() + dx + x, button.y() + dy + y) == (want | 0xFF000000u);
          }
        }
        if (match) at = QPoint(button.x() + dx, button.y() + dy);
      }
    }
    ASSERT_GE(at.x(), 0) << "button " << id << " does not show its image";
    // The strip's white shows the toolbar's face, not white.
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if ((strip.pixel(image * 16 + x, y) | 0xFF000000u) != kWhite) continue;
        EXPECT_EQ(shot.pixel(at.x() + x, at.y() + y), face | 0xFF000000u) << id << " " << x << "," << y;
      }
    }
  }
}

TEST(Toolbar, NothingWithoutAHostAndTheHostStaysUsableAfterIt) {
  clsToolbar lonely;
  lonely.Create(16);
  EXPECT_EQ(lonely.hWnd(), nullptr);
  EXPECT_EQ(lonely.AddButton(QStringLiteral("a"), 0), 1);  // counted, with nothing to show
  EXPECT_EQ(lonely.Button(1), nullptr);

  // Declared outside the inner scope so that it outlives the toolbar attached to it.
  PictureBox host;
  {
    clsToolbar toolbar;
    toolbar.TargetPictureBox(&host);
    toolbar.Create(16);
    EXPECT_EQ(GXMSubclass::InstalledHooks(&host), 1);
    EXPECT_EQ(host.findChildren<QToolButton*>().size(), 0);
  }
  // The toolbar took its window and its hook with it.
  EXPECT_EQ(GXMSubclass::InstalledHooks(&host), 0);
  EXPECT_TRUE(host.findChildren<QWidget*>().isEmpty());
  // Resizing after the toolbar is gone exercises the host without its hook.
  host.resize(50, 20);
}

}  // namespace
}  // namespace tw
