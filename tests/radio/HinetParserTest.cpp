/*
 * Checks GetHinet by parsing small hand-written pages and one fixture page and comparing the
 * station rows that come out. The fixture class gives the global HinetUrl a test address before
 * each test and clears it afterwards, so a test may overwrite it without affecting the next. Parse
 * hands a page to the parser and returns the collected rows, while Row fills in the columns that
 * stay the same, so that expectations state a title and an address alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Settings.h"
#include "radio/Parsers.h"

namespace tw {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class HinetParser : public testing::Test {
 protected:
  void SetUp() override { HinetUrl = u"http://play.test/radio?id="; }
  void TearDown() override { HinetUrl.clear(); }

  // Each call starts with an empty list, so a test can parse several pages without their rows
  // mixing.
  static std::vector<StationRow> Parse(const std::u16string& page) {
    StationRowList list;
    GetHinet(page, list);
    return list.Rows();
  }
  static StationRow Row(std::u16string_view title, std::u16string_view url) {
    return StationRow{std::u16string(title), u"WMA", u"48 kbps", std::u16string(url),
                      u"收聽人數：未知",     u""};
  }
};

TEST_F(HinetParser, ReadsTheStationListLeavingOutTheFixedPrefixes) {
  EXPECT_THAT(Parse(test::ReadFixture("hinet_radioList.xml")),
              ElementsAre(Row(u"飛碟電台", u"http://play.test/radio?id=205"),
                          Row(u"臺灣藝術台", u"http://play.test/radio?id=209"),
                          Row(u"News Talk &amp; More", u"http://play.test/radio?id=211"),
                          Row(u"好事聯播網", u"http://play.test/radio?id=212")));
}

TEST_F(HinetParser, OnlyTheExactPrefixesAreLeftOut) {
  struct Case {
    std::u16string_view title;
    bool listed;
  };
  // The listed titles are near misses. "BRavo" and "News" differ from a left-out prefix in letter
  // case alone, "警" and "B" stop short of one, "臺灣" is written with another first character than
  // "台灣之聲", and " 警廣" has a space before the prefix.
  const Case cases[] = {
      {u"警廣", false},     {u"全國廣播", false}, {u"Bravo", false},    {u"news", false},
      {u"大愛網路", false}, {u"古都", false},     {u"真心", false},     {u"臺北之音", false},
      {u"台灣之聲", false}, {u"正義", false},     {u"快樂聯播", false}, {u"非凡電台", false},
      {u"新客家", false},   {u"臺灣", true},      {u"BR", true},        {u"br", true},
      {u"BRavo", true},     {u"News", true},      {u"NE", true},        {u"台北", true},
      {u"警", true},        {u"B", true},         {u"", true},          {u" 警廣", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.title));
    const auto rows = Parse(u"<item id=\"1\" myTitle=\"" + std::u16string(c.title) + u"\"/>");
    EXPECT_EQ(rows.size(), c.listed ? 1u : 0u);
    // A failed EXPECT does not stop the test, so the row is read only once it is known to exist.
    if (c.listed && !rows.empty()) {
      EXPECT_EQ(rows[0].name, c.title);
    }
  }
}

TEST_F(HinetParser, TheStreamUrlIsTheSettingFollowedByTheId) {
  HinetUrl = u"mms://hinet.test/live";
  EXPECT_THAT(Parse(u"<item id=\"123\" myTitle=\"A\"/>"),
              ElementsAre(Row(u"A", u"mms://hinet.test/live123")));
  HinetUrl.clear();
  // With an empty setting the address is the bare id. The second item also shows that the tag and
  // its Id attribute match in another letter case, and that an id need not be a number.
  EXPECT_THAT(Parse(u"<item id=\"123\" myTitle=\"A\"/><Item Id=\"x9\" myTitle=\"B\"/>"),
              ElementsAre(Row(u"A", u"123"), Row(u"B", u"x9")));
}

TEST_F(HinetParser, PagesWithoutItemsGiveNoRows) {
  EXPECT_THAT(Parse(u""), IsEmpty());
  EXPECT_THAT(Parse(u"<html><body>503</body></html>"), IsEmpty());
  // The title attribute is matched in its exact case.
  EXPECT_THAT(Parse(u"<item id=\"1\" MYTITLE=\"A\"/>"), IsEmpty());
}

TEST_F(HinetParser, AnItemWithoutAQuotedIdOrItsTitleEndsTheWalk) {
  const std::u16string first = u"<item id=\"1\" myTitle=\"One\"/>\n";
  // Two good items follow the broken one. They would show up as rows if the walk picked up again
  // after it.
  const std::u16string rest = u"<item id=\"3\" myTitle=\"Three\"/>\n<item id=\"4\" myTitle=\"Four\"/>\n";
  const std::u16string broken[] = {
      u"<item id=2 myTitle=\"Two\"/>\n",    // id not quoted
      u"<item id=\"2 myTitle=Two/>\n",      // the id's quote does not close inside the item
      u"<item id=\"2\" title=\"Two\"/>\n",  // no myTitle of its own
      u"<item id=\"2\" myTitle=\"Two/>\n",  // the title does not close inside the item
      u"<item id=\"2\" myTitle=Two/>\n",    // the title not quoted
  };
  for (const std::u16string& b : broken) {
    SCOPED_TRACE(Utf16ToUtf8(b));
    // The station before is kept; nothing is read twice or taken from the items after it.
    EXPECT_THAT(Parse(first + b + rest), ElementsAre(Row(u"One", u"http://play.test/radio?id=1")));
  }
}

TEST_F(HinetParser, ReadsEveryItemOfALongList) {
  std::u16string page = u"<?xml version=\"1.0\"?><radioList>";
  for (int k = 0; k < 1000; ++k) {
    const std::u16string n = ToU16(std::to_string(k));
    // Multiples of 5 get a title with a left-out prefix: 200 of the 1000 items, which leaves 800
    // rows.
    page += u"<item id=\"" + n + u"\" myTitle=\"" + (k % 5 == 0 ? u"台灣" : u"電台") + n +
            u"\" img=\"p" + n + u".png\"/>\n";
  }
  const auto rows = Parse(page + u"</radioList>");
  ASSERT_EQ(rows.size(), 800u);
  size_t r = 0;
  for (int k = 0; k < 1000; ++k) {
    if (k % 5 == 0) continue;
    const std::u16string n = ToU16(std::to_string(k));
    // r counts rows and k counts items, so r moves on only for items that are listed. After item 0
    // is skipped, item 1 is compared with rows[0].
    ASSERT_EQ(rows[r++], Row(u"電台" + n, u"http://play.test/radio?id=" + n));
  }
}

// Items with no "<" after them: every item is read, each exactly once.
TEST_F(HinetParser, ItemsWithNoElementEndAreEachReadOnce) {
  std::u16string page;
  for (int k = 0; k < 3000; ++k) page += u"item id=\"1\" myTitle=\"x\" ";
  const std::vector<StationRow> rows = Parse(page);
  ASSERT_EQ(rows.size(), 3000u);
  for (const StationRow& row : rows) EXPECT_EQ(row, Row(u"x", u"http://play.test/radio?id=1"));
}

}  // namespace
}  // namespace tw
