#include "ui/DrawJobRow.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QTreeView>
#include <memory>

#include "QtEnvironment.h"
#include "TextContrast.h"
#include "core/DateTime.h"
#include "core/RepeatText.h"
#include "ui/JobKindIcons.h"
#include "ui/ModTheme.h"
#include "ui/PictureBox.h"

namespace tw {
namespace {

constexpr int kW = 620;
constexpr int kH = 85;

ScheduleJob MakeJob(int media_type, bool enabled, int time_type = kTimeMinutes, int interval = 5) {
  ScheduleJob job;
  job.Name = u"晨間廣播";
  job.MediaType = media_type;
  job.Enabled = enabled;
  job.TimeType = time_type;
  job.Interval = interval;
  job.LastRun = DateFromFields({2026, 12, 18, 15, 4, 5, 0}).value();
  job.NextRun = DateFromFields({2026, 12, 19, 7, 30, 0, 0}).value();
  return job;
}

QImage Row(const ScheduleJob* job, int row, bool selected) {
  QImage img = CreateMemDC(kW, kH);
  PaintJobRow(img, job, row, selected);
  return img;
}

// The fill and frame of a row, drawn with the routines directly.
QImage Frame(int row, bool selected) {
  QImage img = CreateMemDC(kW, kH);
  AlphaFill(img, 0, 0, kW, kH, RGB(235, 235, 235));
  if (selected) {
    DrawGlassBox(img, 0, 0, kW - 1, kH - 1, RGB(255, 255, 255), MixColor(RGB(128, 208, 224), kSysButtonFace, 150));
  } else if (row % 2 == 1) {
    DrawGradientBox(img, 0, 0, kW, kH - 1, RGB(255, 255, 255), RGB(243, 243, 243));
  } else {
    DrawGradientBox(img, 0, 0, kW, kH - 1, RGB(255, 255, 255), MixColor(RGB(247, 247, 247), kSysButtonFace, 150));
  }
  return img;
}

bool SameArea(const QImage& a, const QImage& b, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
    }
  }
  return true;
}

// Every opaque pixel of the icon shows at (x, y) of the row.
::testing::AssertionResult IconAt(const QImage& row, const ClsIcon& icon, int x, int y) {
  const QImage img = icon.Image(0).convertToFormat(QImage::Format_ARGB32);
  if (img.isNull()) return ::testing::AssertionFailure() << "no icon image";
  int opaque = 0;
  for (int j = 0; j < img.height(); ++j) {
    for (int i = 0; i < img.width(); ++i) {
      const QRgb want = img.pixel(i, j);
      if (qAlpha(want) != 255) continue;
      ++opaque;
      if ((row.pixel(x + i, y + j) & 0xFFFFFF) != (want & 0xFFFFFF)) {
        return ::testing::AssertionFailure() << "pixel " << i << "," << j << " differs";
      }
    }
  }
  if (opaque == 0) return ::testing::AssertionFailure() << "the icon has no opaque pixel";
  return ::testing::AssertionSuccess();
}

class DrawJobRowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(LoadJobKindIcons()); }
  void SetUp() override { saved_ = Jobs; }
  void TearDown() override { Jobs = saved_; }
  std::vector<ScheduleJob> saved_;
};

TEST_F(DrawJobRowTest, TheIconsStandAtTheirPlacesInTheirOrder) {
  struct Case {
    int media_type;
    bool enabled;
    const ClsIcon* kind;
  };
  const Case cases[] = {
      {kMediaRadio, true, &RadioKindIcon},
      {kMediaMusic, false, &MusicKindIcon},
      {kMediaApplication, true, &AppKindIcon},
      {kMediaNote, false, &NoteKindIcon},
  };
  for (const Case& c : cases) {
    const ScheduleJob job = MakeJob(c.media_type, c.enabled);
    const QImage row = Row(&job, 0, false);
    // The mark and the kind icon are drawn over the clock.
    EXPECT_TRUE(IconAt(row, c.enabled ? EnabledIcon : DisabledIcon, 55, 60)) << c.media_type;
    EXPECT_TRUE(IconAt(row, *c.kind, 3, 3)) << c.media_type;
    // The clock shows between the kind icon and the mark.
    QImage clock_only = Frame(0, false);
    ClockIcon.Draw(clock_only, 5, 10, 0);
    const QRect between(5 + 30, 10 + 20, 15, 25);
    EXPECT_TRUE(SameArea(row, clock_only, between)) << c.media_type;
    EXPECT_FALSE(SameArea(row, Frame(0, false), between)) << c.media_type;
  }
}

TEST_F(DrawJobRowTest, ADisabledJobShowsTheCrossAndAnEnabledOneTheTick) {
  const ScheduleJob on = MakeJob(kMediaRadio, true);
  const ScheduleJob off = MakeJob(kMediaRadio, false);
  const QRect mark(55, 60, EnabledIcon.Width(0), EnabledIcon.Height(0));
  EXPECT_FALSE(SameArea(Row(&on, 0, false), Row(&off, 0, false), mark));
  EXPECT_TRUE(IconAt(Row(&off, 0, false), DisabledIcon, 55, 60));
  EXPECT_FALSE(IconAt(Row(&off, 0, false), EnabledIcon, 55, 60));
}

TEST_F(DrawJobRowTest, AnUnknownKindShowsNoKindIconAndTheRestAsUsual) {
  const ScheduleJob job = MakeJob(7, true);
  const QImage row = Row(&job, 0, false);
  QImage clock_only = Frame(0, false);
  ClockIcon.Draw(clock_only, 5, 10, 0);
  const QRect kind_area(3, 3, RadioKindIcon.Width(0), RadioKindIcon.Height(0));
  EXPECT_TRUE(SameArea(row, clock_only, kind_area));
  EXPECT_TRUE(IconAt(row, EnabledIcon, 55, 60));
  // The name is drawn to the right of the clock.
  EXPECT_FALSE(SameArea(row, Frame(0, false), QRect(76, 2, 60, 14)));
}

TEST_F(DrawJobRowTest, RowsAlternateTheirFillAndTheSelectedRowShowsTheGlassFrame) {
  const ScheduleJob job = MakeJob(kMediaRadio, true);
  // The right end of the row, where no text reaches.
  const QRect free_strip(kW - 8, 0, 8, kH);
  const struct {
    int row;
    bool selected;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}};
  for (const auto& c : cases) {
    EXPECT_TRUE(SameArea(Row(&job, c.row, c.selected), Frame(c.row, c.selected), free_strip))
        << "row " << c.row << (c.selected ? " selected" : "");
  }
  const QPoint mid(kW - 20, kH / 2);
  EXPECT_NE(Row(&job, 0, false).pixel(mid), Row(&job, 1, false).pixel(mid));
  EXPECT_NE(Row(&job, 0, false).pixel(mid), Row(&job, 0, true).pixel(mid));
  EXPECT_EQ(Row(&job, 1, false).pixel(mid), Row(&job, 3, false).pixel(mid));
}

// The value line at y shows exactly the text: the area right of the labels matches the text
// drawn alone, and is not empty.
::testing::AssertionResult ShowsValue(const QImage& row, const std::u16string& text, int y) {
  QImage expected = Frame(0, false);
  DrawShadowText(expected, QString::fromStdU16String(text), 75, y, 0xFF4B0082, 0xFFF5DEB3, 0xFFFFFFFF,
                 QStringLiteral("Arial Unicode MS"), 16, kFontBold);
  const QRect area(146, y + 6, kW - 150, 11);
  if (SameArea(row, Frame(0, false), area)) return ::testing::AssertionFailure() << "nothing drawn";
  if (!SameArea(row, expected, area)) return ::testing::AssertionFailure() << "another text";
  return ::testing::AssertionSuccess();
}

TEST_F(DrawJobRowTest, TheValueLinesShowTheirTexts) {
  struct Case {
    int time_type;
    int interval;
    DateTime last_run;
    std::u16string repeat;
    std::u16string last;
  };
  const Case cases[] = {
      {kTimeMinutes, 5, DateFromFields({2026, 12, 18, 15, 4, 5, 0}).value(), u"每 5 分鐘執行一次",
       u"2026/12/18 下午 03:04:05"},
      {kTimeHours, 12, 0, u"每 12 小時執行一次", u"尚未執行"},  // never ran
      {kTimeDays, 1, 0, u"每 1 天執行一次", u"尚未執行"},
      {9, 3, 0, u"每 執行一次", u"尚未執行"},
  };
  for (const Case& c : cases) {
    ScheduleJob job = MakeJob(kMediaMusic, true, c.time_type, c.interval);
    job.LastRun = c.last_run;
    const QImage row = Row(&job, 0, false);
    const std::string name = QString::fromStdU16String(c.repeat).toStdString();
    EXPECT_TRUE(ShowsValue(row, c.repeat, 61)) << name;
    EXPECT_TRUE(ShowsValue(row, c.last, 21)) << name;
  }
}

// A once job that ran and is switched off reads "已執行" where its next run would stand; one
// that is still to come, or was switched off before it ran, shows its date.
TEST_F(DrawJobRowTest, AOnceJobThatRanReadsAsDone) {
  const std::u16string date = u"2026/12/19 上午 07:30:00";
  struct Case {
    const char* what;
    bool enabled;
    DateTime last_run;  // NextRun is 2026/12/19 07:30
    std::u16string next;
  };
  const Case cases[] = {
      {"ran, switched off", false, DateFromFields({2026, 12, 19, 7, 30, 1, 0}).value(), u"已執行"},
      {"switched on again", true, DateFromFields({2026, 12, 19, 7, 30, 1, 0}).value(), date},
      {"switched off before it ran", false, 0, date},
  };
  for (const Case& c : cases) {
    ScheduleJob job = MakeJob(kMediaApplication, c.enabled, kTimeOnce, 1);
    job.LastRun = c.last_run;
    const QImage row = Row(&job, 0, false);
    EXPECT_TRUE(ShowsValue(row, c.next, 41)) << c.what;
    EXPECT_TRUE(ShowsValue(row, u"只執行一次", 61)) << c.what;
  }
}

// A name with bidirectional controls is drawn as the same name without them; the job keeps it.
TEST_F(DrawJobRowTest, BidirectionalControlsInTheNameAreNotDrawn) {
  ScheduleJob plain = MakeJob(kMediaRadio, true);
  plain.Name = u"live 晨間廣播";
  ScheduleJob hostile = plain;
  hostile.Name = u"\u202Elive\u200F 晨間廣播\u2066";
  ScheduleJob reversed = plain;
  reversed.Name = u"播廣間晨 evil";
  EXPECT_EQ(Row(&hostile, 0, false), Row(&plain, 0, false));
  EXPECT_NE(Row(&reversed, 0, false), Row(&plain, 0, false));
  EXPECT_EQ(hostile.Name, u"\u202Elive\u200F 晨間廣播\u2066");
}

// The rightmost column of the band of rows [top, bottom] where the row differs from its frame
// alone (the ink of the texts and icons), or -1.
int RightmostInk(const QImage& row, const QImage& frame, int top, int bottom) {
  for (int x = row.width() - 1; x >= 0; --x) {
    for (int y = std::max(0, top); y <= bottom && y < row.height(); ++y) {
      if (row.pixel(x, y) != frame.pixel(x, y)) return x;
    }
  }
  return -1;
}

// The widest texts a row has, at the widths the lists give a row (the main window at 96 and
// 120 dpi, the editor): dates and repeat rules show whole, drawn smaller where they must, and
// nothing reaches the row's right edge, where a cut text would end.
TEST_F(DrawJobRowTest, TheLongestTextsShowWholeInsideTheRow) {
  ScheduleJob job = MakeJob(kMediaRadio, true, kTimeWeekdays, 0b1011111);  // all days but Friday
  job.Name = u"晨間新聞廣播";
  job.LastRun = DateFromFields({2026, 12, 28, 12, 58, 58, 0}).value();
  job.NextRun = DateFromFields({2026, 12, 28, 22, 58, 58, 0}).value();
  const QString next = QString::fromStdU16String(NextRunText(job));
  const QString repeat = QString::fromStdU16String(RepeatText(job.TimeType, job.Interval));
  ASSERT_EQ(next, QStringLiteral("2026/12/28 下午 10:58:58"));
  for (const double scale : {1.0, 1.25, 1.5, 2.0})
  for (const int width : {305, 400, 620}) {
    QImage row = CreateMemDC(width, kH, scale);
    PaintJobRow(row, &job, 0, false);
    QImage frame = CreateMemDC(width, kH, scale);
    PaintJobRow(frame, nullptr, 0, false);
    for (const QString& text : {next, repeat}) {
      const RowText fit = FitRowText(row, text, 75);
      EXPECT_EQ(fit.text, text) << width << " " << text.toStdString();
      EXPECT_GE(fit.size, 10) << width;
    }
    EXPECT_EQ(FitRowText(row, next, 75).size == 16, width >= 400) << width;
    struct Band {
      const char* what;
      int top, bottom;
    };
    for (const Band& b : {Band{"name", 0, 17}, Band{"last run", 22, 39}, Band{"next run", 42, 59},
                          Band{"repeat", 62, 79}}) {
      const int ink = RightmostInk(row, frame, static_cast<int>(b.top * scale), static_cast<int>(b.bottom * scale));
      EXPECT_GT(ink, 150 * scale) << b.what << " at " << width << ", scale " << scale;
      EXPECT_LE(ink, (width - 3) * scale) << b.what << " at " << width << ", scale " << scale;
    }
  }
}

// Labels and values keep 4.5:1 against the frame under them, whose colours mix in the
// palette's button face: plain and selected rows, on a light and on a dark palette.
TEST_F(DrawJobRowTest, TheTextsStayReadableUnderADarkPalette) {
  const QPalette saved = QGuiApplication::palette();
  const ScheduleJob job = MakeJob(kMediaMusic, true);
  for (const bool dark : {false, true}) {
    QGuiApplication::setPalette(dark ? test::DarkPalette() : saved);
    for (const auto& [row, selected] : {std::pair{0, false}, std::pair{1, false}, std::pair{0, true}}) {
      const QImage drawn = Row(&job, row, selected);
      const QImage bare = Row(nullptr, row, selected);
      const std::string what = std::string(dark ? "dark" : "light") + " row " + std::to_string(row) +
                               (selected ? " selected" : "");
      EXPECT_GE(test::TextContrast(drawn, bare, QRect(76, 22, 64, 18)), 4.5) << "label, " << what;
      EXPECT_GE(test::TextContrast(drawn, bare, QRect(150, 22, kW - 150, 18)), 4.5) << "value, " << what;
    }
  }
  QGuiApplication::setPalette(saved);
}

// On a screen scaled to 200 % the row is drawn in the screen's pixels: the texts' edges fall
// on single device pixels, where a row drawn at 100 % and blown up would show every pixel as a
// 2 x 2 block; lines one pixel wide at 100 % are two device pixels wide.
TEST_F(DrawJobRowTest, AtTwiceTheScaleTheTextIsDrawnInDevicePixels) {
  const ScheduleJob job = MakeJob(kMediaMusic, true);
  QImage sharp = CreateMemDC(kW, kH, 2.0);
  PaintJobRow(sharp, &job, 0, false);
  ASSERT_EQ(sharp.size(), QSize(2 * kW, 2 * kH));
  const QImage blown = Row(&job, 0, false).scaled(2 * kW, 2 * kH);
  // Blocks of 2 x 2 device pixels in the value and label lines that are not of one colour.
  const auto mixed_blocks = [](const QImage& img) {
    int mixed = 0;
    for (int y = 2 * 22; y < 2 * 78; y += 2) {
      for (int x = 2 * 76; x < 2 * 300; x += 2) {
        const QRgb p = img.pixel(x, y);
        if (img.pixel(x + 1, y) != p || img.pixel(x, y + 1) != p || img.pixel(x + 1, y + 1) != p) ++mixed;
      }
    }
    return mixed;
  };
  EXPECT_EQ(mixed_blocks(blown), 0);
  EXPECT_GT(mixed_blocks(sharp), 500);
  // The frame's bottom line (the row's last pixel row at 100 %) is two device rows, alike.
  QImage frame = CreateMemDC(kW, kH, 2.0);
  PaintJobRow(frame, nullptr, 0, false);
  const QImage frame1 = Row(nullptr, 0, false);
  for (const int x : {10, 300, 600}) {
    EXPECT_EQ(frame.pixel(2 * x, 2 * kH - 3), frame1.pixel(x, kH - 2)) << x;
    EXPECT_EQ(frame.pixel(2 * x + 1, 2 * kH - 4), frame1.pixel(x, kH - 2)) << x;
  }
}

// A name too long for any size is cut with an ellipsis, inside the row.
TEST_F(DrawJobRowTest, ANameTooLongForTheRowEndsWithAnEllipsis) {
  QImage row = CreateMemDC(305, kH);
  const QString name = QString(40, QChar(u'晨'));
  const RowText fit = FitRowText(row, name, 38);
  EXPECT_EQ(fit.size, 10);
  EXPECT_TRUE(fit.text.endsWith(QChar(0x2026))) << fit.text.toStdString();
  EXPECT_LT(fit.text.size(), name.size());
}

// ---------------------------------------------------------------------------------------------
// As the list's custom-draw handler

class DrawJobRowListTest : public DrawJobRowTest {
 protected:
  void SetUp() override {
    DrawJobRowTest::SetUp();
    host_ = std::make_unique<PictureBox>();
    host_->resize(700, 450);
    host_->show();
    ASSERT_TRUE(list_.Create(host_.get(), 0x4005, 0, 0, 641, 377, 20, 85, 0x20000, 9));
    list_.ColumnAdd(0, kW, QStringLiteral("專案名稱"));
    Jobs = {MakeJob(kMediaRadio, true), MakeJob(kMediaMusic, true), MakeJob(kMediaNote, false)};
    for (size_t i = 0; i < Jobs.size(); ++i) list_.Add(QString());
  }

  // A sub-item record for a row, painting on a surface as large as the list's client area.
  int32_t Draw(QImage& surface, uint32_t stage, int item, JobRowKey key) {
    QPainter p(&surface);
    LvCustomDraw cd;
    cd.stage = stage;
    cd.painter = &p;
    cd.item = item;
    cd.rect = QRect(0, list_.GetItemTop(item), kW, kH);
    cd.itemData = list_.ItemData(item);
    int32_t result = -1;
    DrawJobRow(&cd, result, list_, key);
    return result;
  }

  std::unique_ptr<PictureBox> host_;
  clsLictView list_;
};

TEST_F(DrawJobRowListTest, ThePrePaintStagesAskForSubItemsAndDrawNothing) {
  for (uint32_t stage : {kCddsPrePaint, kCddsItemPrePaint}) {
    QImage surface = test::Filled(641, 377, 0xFF102030);
    EXPECT_EQ(Draw(surface, stage, 0, JobRowKey::RowNumber), 0x20);
    EXPECT_TRUE(test::UntouchedOutside(surface, QRect(), 0xFF102030));
  }
}

TEST_F(DrawJobRowListTest, TheSubItemStageCopiesTheRowToItsPlaceAndSkipsTheDefault) {
  QImage surface = test::Filled(641, 377, 0xFF102030);
  list_.SelectOnly(1);
  EXPECT_EQ(Draw(surface, kCddsSubItemPrePaint, 1, JobRowKey::RowNumber), 4);
  EXPECT_TRUE(test::UntouchedOutside(surface, QRect(0, 85, kW, kH), 0xFF102030));
  EXPECT_EQ(surface.copy(0, 85, kW, kH).convertToFormat(QImage::Format_RGB32),
            Row(&Jobs[1], 1, true).convertToFormat(QImage::Format_RGB32));
}

TEST_F(DrawJobRowListTest, TheEditorsRowsFindTheirJobByTheTablePositionTheyCarry) {
  // The editor removed the row of job 1: its second row now stands for job 2.
  ASSERT_TRUE(list_.Remove(1));
  QImage by_data = test::Filled(641, 377, 0);
  Draw(by_data, kCddsSubItemPrePaint, 1, JobRowKey::ItemData);
  EXPECT_TRUE(IconAt(by_data.copy(0, 85, kW, kH), DisabledIcon, 55, 60));
  EXPECT_TRUE(IconAt(by_data.copy(0, 85, kW, kH), NoteKindIcon, 3, 3));
  QImage by_row = test::Filled(641, 377, 0);
  Draw(by_row, kCddsSubItemPrePaint, 1, JobRowKey::RowNumber);
  EXPECT_TRUE(IconAt(by_row.copy(0, 85, kW, kH), MusicKindIcon, 3, 3));
}

TEST_F(DrawJobRowListTest, ARowWithoutAJobShowsItsFrameOnly) {
  Jobs.resize(1);
  QImage surface = test::Filled(641, 377, 0);
  EXPECT_EQ(Draw(surface, kCddsSubItemPrePaint, 2, JobRowKey::RowNumber), 4);
  EXPECT_EQ(surface.copy(0, 170, kW, kH).convertToFormat(QImage::Format_RGB32),
            Frame(2, false).convertToFormat(QImage::Format_RGB32));
}

TEST_F(DrawJobRowListTest, TheListPaintsItsRowsThroughTheHandler) {
  list_.SetAutoDraw(true);
  QObject::connect(&list_, &clsLictView::CustomDraw, [this](LvCustomDraw* cd, int32_t& result) {
    DrawJobRow(cd, result, list_, JobRowKey::RowNumber);
  });
  list_.SelectOnly(2);
  const QImage shown = list_.hwnd()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shown.copy(0, 85 * i, kW, kH), Row(&Jobs[static_cast<size_t>(i)], i, i == 2).convertToFormat(QImage::Format_RGB32))
        << "row " << i;
  }
}

}  // namespace
}  // namespace tw
