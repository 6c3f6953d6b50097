#include "notes/frmNotes.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include "../ui/TextContrast.h"
#include "ui/ModTheme.h"
#include "ui/Resources.h"

namespace tw {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "notes_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

class frmNotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    frmNotes::FadePause = [this](int ms) { paused_ms_ += ms; };
  }
  void TearDown() override {
    for (frmNotes* note : std::vector<frmNotes*>(frmNotes::OpenNotes())) delete note;
    QCoreApplication::processEvents();
  }
  // Opens a pop-up as the scheduler does: new, shown, then the note drawn.
  frmNotes* Open(const std::u16string& text, std::vector<int>* opacities = nullptr) {
    auto* note = new frmNotes();
    if (opacities) note->OpacityWatcher = [opacities](int v) { opacities->push_back(v); };
    note->show();
    note->FormTime(text, u"2026/12/18 下午 03:04:05");
    return note;
  }
  int paused_ms_ = 0;
};

// Rows of the surface that hold pixels other than the background.
std::vector<int> InkedRows(const QImage& image, int from_x) {
  const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = from_x; x < image.width() - 30; ++x) {
      if (image.pixel(x, y) != background) {
        rows.push_back(y);
        break;
      }
    }
  }
  return rows;
}

// Bands of consecutive inked rows.
int Bands(const std::vector<int>& rows, int from_y) {
  int bands = 0, last = -10;
  for (int y : rows) {
    if (y < from_y) continue;
    if (y > last + 1) ++bands;
    last = y;
  }
  return bands;
}

TEST_F(frmNotesTest, FadesInToRestAndOutToNothing) {
  std::vector<int> opacities;
  frmNotes* note = Open(u"喝水", &opacities);
  EXPECT_EQ(opacities, (std::vector<int>{0, 0, 40, 80, 120, 160, 200, 240, 230}));
  EXPECT_EQ(paused_ms_, 7 * 30);
  EXPECT_NEAR(note->windowOpacity(), 230 / 255.0, 0.01);

  opacities.clear();
  paused_ms_ = 0;
  QPointer<frmNotes> watch(note);
  note->CloseWithFade();
  EXPECT_EQ(opacities, (std::vector<int>{200, 160, 120, 80, 40, 0}));
  EXPECT_EQ(paused_ms_, 6 * 30);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
  EXPECT_TRUE(frmNotes::OpenNotes().empty());
}

TEST_F(frmNotesTest, DrawsTitleAndDecodedLinesThatStay) {
  frmNotes* one = Open(u"第一行");
  const int one_line = Bands(InkedRows(one->Surface(), 8), 20);
  frmNotes* two = Open(u"第一行\\r\\n第二行");
  const int two_lines = Bands(InkedRows(two->Surface(), 8), 20);
  EXPECT_EQ(one_line, 1);
  EXPECT_EQ(two_lines, 2);
  // The title sits in the top band, above the note.
  const auto rows = InkedRows(two->Surface(), 0);
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.front(), 8);
  // A repaint shows what was drawn, inside the border; only the close mark lies on top.
  const QImage shown = two->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage drawn = two->Surface().convertToFormat(QImage::Format_RGB32);
  QRect differs;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (shown.pixel(x + 1, y + 1) != drawn.pixel(x, y)) differs |= QRect(x + 1, y + 1, 1, 1);
  const auto* mark = two->findChild<QLabel*>();
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->geometry().contains(differs))
      << differs.x() << "," << differs.y() << " " << differs.width() << "x" << differs.height();
  // The client area: 4620 x 2352 twips, at 96 dpi 308 x 157 pixels, inside a 1-pixel border.
  if (QGuiApplication::primaryScreen()->logicalDotsPerInch() == 96) {
    EXPECT_EQ(two->Surface().size(), QSize(308, 157));
    EXPECT_EQ(two->size(), QSize(310, 159));
  }
}

// A screen reader reads the note's text, its lines as lines, with the title as the description,
// and takes the pop-up for a notification.
TEST_F(frmNotesTest, AScreenReaderReadsTheNoteAndItsTitle) {
  frmNotes* note = Open(u"買牛奶\\r\\n繳電費");
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(note);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("買牛奶\n繳電費"));
  EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("2026/12/18 下午 03:04:05"));
  EXPECT_EQ(iface->role(), QAccessible::Notification);
}

// The place the pop-ups are given is for a wide screen; on a narrow one (or one scaled to 200 %,
// which has half the width in the program's pixels) a note still lies wholly on it.
TEST_F(frmNotesTest, ANoteLiesWhollyOnANarrowScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  ASSERT_LT(screen.width(), 1000) << "the test's screen is meant to be narrow";
  frmNotes* note = Open(u"早上七點開會");
  EXPECT_TRUE(screen.contains(QRect(note->pos(), note->size())))
      << note->x() << "," << note->y() << " " << note->width() << "x" << note->height();
}

// The title and the note on the palette's button face keep 4.5:1, on a dark palette too.
TEST_F(frmNotesTest, TitleAndNoteStayReadableUnderADarkPalette) {
  const QPalette saved = QApplication::palette();
  for (const bool dark : {false, true}) {
    QApplication::setPalette(dark ? test::DarkPalette() : saved);
    frmNotes* note = Open(u"早上七點開會");
    const QImage drawn = note->Surface().convertToFormat(QImage::Format_RGB32);
    QImage bare(drawn.size(), QImage::Format_RGB32);
    bare.fill(QApplication::palette().color(QPalette::Button));
    const int w = drawn.width() - 30;  // left of the close mark
    EXPECT_GE(test::TextContrast(drawn, bare, QRect(0, 0, w, 18)), 4.5) << (dark ? "dark" : "light") << " title";
    EXPECT_GE(test::TextContrast(drawn, bare, QRect(0, 20, w, 24)), 4.5) << (dark ? "dark" : "light") << " note";
    delete note;
  }
  QApplication::setPalette(saved);
}

TEST_F(frmNotesTest, EachNewNoteGoesBelowTheOpenOnesAndClosingLeavesTheRest) {
  frmNotes* a = Open(u"a");
  frmNotes* b = Open(u"b");
  frmNotes* c = Open(u"c");
  const int step = 900 / 15;  // 900 twips at 96 dpi
  EXPECT_EQ(b->x(), a->x());
  EXPECT_EQ(c->x(), a->x());
  EXPECT_NEAR(b->y() - a->y(), step, 1);
  EXPECT_NEAR(c->y() - b->y(), step, 1);
  const QPoint a_at = a->pos(), c_at = c->pos();
  b->CloseWithFade();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frmNotes::OpenNotes().size(), 2u);
  EXPECT_EQ(a->pos(), a_at);
  EXPECT_EQ(c->pos(), c_at);
}

TEST_F(frmNotesTest, CloseMarkAndDoubleClickClose) {
  frmNotes* note = Open(u"x");
  QLabel* mark = note->picCerrar();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(mark->geometry().right(), note->width() - 1 - 1 - 5);  // 5 pixels from the client's right edge
  EXPECT_EQ(mark->y(), 1 + 5);
  QPointer<frmNotes> watch(note);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 8), mark->mapToGlobal(QPointF(8, 8)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(mark, &press);
  EXPECT_FALSE(watch.isNull());  // pressing alone does not close
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(8, 8), mark->mapToGlobal(QPointF(8, 8)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(mark, &release);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());

  frmNotes* other = Open(u"y");
  QPointer<frmNotes> watch_other(other);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(100, 100), other->mapToGlobal(QPointF(100, 100)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(other, &dbl);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch_other.isNull());
}

TEST_F(frmNotesTest, MouseMoveBringsTheNoteBackOnScreen) {
  frmNotes* note = Open(u"x");
  const QSize screen = QGuiApplication::primaryScreen()->size();
  struct Case {
    QPoint at, expected;
  } cases[] = {
      {{-100, 50}, {0, 50}},
      {{40, -30}, {40, 0}},
      {{screen.width() - 100, 50}, {screen.width() - note->width(), 50}},
      {{40, screen.height() - 20}, {40, screen.height() - note->height()}},
      {{-5, screen.height()}, {0, screen.height() - note->height()}},
  };
  for (const auto& c : cases) {
    note->move(c.at);
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), note->mapToGlobal(QPointF(50, 50)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(note, &move);
    EXPECT_EQ(note->pos(), c.expected);
  }
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// The close mark on the screen as Qt scales it (ctest runs this once more with QT_SCALE_FACTOR
// 1.5 and 2): drawn at 2x above 100 %, at the same 16 x 16 place.
TEST_F(frmNotesTest, TheCloseMarkIsDrawnAtTheScreensScale) {
  frmNotes* note = Open(u"x");
  QLabel* mark = note->picCerrar();
  ASSERT_NE(mark, nullptr);
  const double ratio = note->devicePixelRatioF();
  const int scale = ratio > 1.0 ? 2 : 1;
  EXPECT_EQ(mark->size(), QSize(16, 16));
  const QImage expected = LoadResPicture(QStringLiteral("closemark"), scale).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(expected.size(), QSize(16 * scale, 16 * scale));
  const QPixmap shown = mark->pixmap();
  EXPECT_EQ(shown.devicePixelRatio(), scale);
  EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32), expected);
  // Whole inside the note.
  EXPECT_TRUE(note->rect().contains(mark->geometry()));
}

}  // namespace
}  // namespace tw
