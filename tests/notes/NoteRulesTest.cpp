#include "notes/NoteRules.h"

#include <gtest/gtest.h>

#include <optional>

namespace tw {
namespace {

// 1920 x 1080 pixels at 96 dpi.
constexpr double kScreenW = 28800, kScreenH = 16200;
constexpr double kOuterW = 4650, kOuterH = 2382;
// Where a pop-up stands before it is placed.
const TwipsRect kInitial{0, 0, kOuterW, kOuterH};

TEST(NotePlacement, FirstSecondAndANewColumn) {
  std::vector<TwipsRect> open = {kInitial};
  const TwipsRect first = PlaceNewNote(open, kOuterW, kOuterH, kScreenW, kScreenH);
  EXPECT_DOUBLE_EQ(first.left, 23033.25);
  EXPECT_DOUBLE_EQ(first.top, 3049);

  open = {first, kInitial};
  const TwipsRect second = PlaceNewNote(open, kOuterW, kOuterH, kScreenW, kScreenH);
  EXPECT_DOUBLE_EQ(second.left, first.left);
  EXPECT_DOUBLE_EQ(second.top, first.top + 900);

  // Keep opening until one reaches below 90 % of the screen height.
  open = {first, second};
  TwipsRect last = second;
  while (last.top + last.height <= 0.9 * kScreenH) {
    open.push_back(kInitial);
    last = PlaceNewNote(open, kOuterW, kOuterH, kScreenW, kScreenH);
    open.back() = last;
  }
  EXPECT_DOUBLE_EQ(last.left, first.left);
  // The next one starts a column one window further left, at offset 0 plus 900 for itself.
  open.push_back(kInitial);
  const TwipsRect next = PlaceNewNote(open, kOuterW, kOuterH, kScreenW, kScreenH);
  EXPECT_DOUBLE_EQ(next.left, first.left - kOuterW);
  EXPECT_DOUBLE_EQ(next.top, 0.2 * kScreenH - 1191 + 900);
}

TEST(NotePlacement, ClosedNotesFreeTheirPlace) {
  const TwipsRect first = PlaceNewNote({kInitial}, kOuterW, kOuterH, kScreenW, kScreenH);
  const TwipsRect second = PlaceNewNote({first, kInitial}, kOuterW, kOuterH, kScreenW, kScreenH);
  // With the first closed, a new one comes where the second stands now.
  const TwipsRect third = PlaceNewNote({second, kInitial}, kOuterW, kOuterH, kScreenW, kScreenH);
  EXPECT_DOUBLE_EQ(third.top, second.top);
  // Odd sizes: half the rounded size, remainder dropped.
  const TwipsRect odd = PlaceNewNote({kInitial}, 4651.4, 2383.6, kScreenW, kScreenH);
  EXPECT_DOUBLE_EQ(odd.left, (kScreenW - 2325) * 0.87);
  EXPECT_DOUBLE_EQ(odd.top, 0.2 * kScreenH - 1192 + 1000);
}

TEST(NoteText, DecodesOnlyTheFourCharacterBreak) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"第一行\\r\\n第二行", u"第一行\r\n第二行"},
      {u"a\\r\\n\\r\\nb", u"a\r\n\r\nb"},
      {u"C:\\temp\\new", u"C:\\temp\\new"},
      {u"\\r\\", u"\\r\\"},
      {u"end\\r\\n", u"end\r\n"},
      {u"\\\\r\\n", u"\\\r\n"},
      {u"", u""},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(DecodeNoteText(stored), shown);
}

// The editor's one-line field: stored breaks become marks and come back exactly; a note that
// already holds the mark is left as stored.
TEST(NoteText, FieldShowsBreaksAsMarksAndReadsThemBack) {
  const std::pair<std::u16string, std::optional<std::u16string>> cases[] = {
      {u"第一行\\r\\n第二行", u"第一行\u23CE第二行"},
      {u"a\\r\\n\\r\\nb\\r\\n", u"a\u23CE\u23CEb\u23CE"},
      {u"C:\\temp\\new \\r", u"C:\\temp\\new \\r"},
      {u"", u""},
      {u"按 \u23CE 鍵\\r\\n下一行", std::nullopt},
  };
  for (const auto& [stored, shown] : cases) {
    EXPECT_EQ(NoteTextForField(stored), shown);
    if (shown) {
      EXPECT_EQ(NoteTextFromField(*shown), stored);
    }
  }
}

TEST(NoteKeepOnScreen, EachEdgeInOrder) {
  struct Case {
    TwipsRect in;
    double left, top;
  } cases[] = {
      {{-500, 300, 4650, 2382}, 0, 300},
      {{300, -10, 4650, 2382}, 300, 0},
      {{26000, 300, 4650, 2382}, 28800 - 4650, 300},
      {{300, 15000, 4650, 2382}, 300, 16200 - 2382},
      {{-1, -1, 4650, 2382}, 0, 0},
      {{1000, 1000, 4650, 2382}, 1000, 1000},
      // Wider than the screen: the right edge rule, applied last, wins over the left one.
      {{100, 0, 30000, 2382}, 28800 - 30000, 0},
  };
  for (const auto& c : cases) {
    const TwipsRect out = KeepOnScreen(c.in, kScreenW, kScreenH);
    EXPECT_DOUBLE_EQ(out.left, c.left);
    EXPECT_DOUBLE_EQ(out.top, c.top);
    EXPECT_DOUBLE_EQ(out.width, c.in.width);
  }
}

}  // namespace
}  // namespace tw
