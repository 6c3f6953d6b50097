#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "radio/DirectoryUrls.h"
#include "radio/Parsers.h"
#include "radio/RadioSearch.h"

namespace tw {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ShoutcastParser : public testing::Test {
 protected:
  void SetUp() override { ShoutcastTuneInUrl = u"http://tunein.test"; }
  void TearDown() override { ShoutcastTuneInUrl = kDefaultShoutcastTuneInUrl; }

  std::vector<StationRow> Parse(const std::u16string& prepared) {
    StationRowList list;
    GetShoutcast(prepared, list);
    return list.Rows();
  }
  std::u16string Tune(std::u16string_view id) {
    return u"http://tunein.test/sbin/tunein-station.pls?id=" + std::u16string(id);
  }
};

TEST_F(ShoutcastParser, ReadsEachRecordOfASearchAnswer) {
  const std::u16string page = ShoutcastTextChanges(test::ReadFixture("shoutcast_answer.txt"));
  EXPECT_THAT(Parse(page), ElementsAre(StationRow{u"Jazz & Blues FM", u"audio/mpeg", u"128 kbps",
                                                  Tune(u"1001"), u"收聽人數：45", u""},
                                       // bold tags go; a reference above 255 stays as written
                                       StationRow{u"Smooth Lounge &#8211; 24h", u"audio/aacp",
                                                  u"64 kbps", Tune(u"1002"), u"收聽人數：7", u""},
                                       // backslash sequences are not unescaped
                                       StationRow{u"AC\\/DC Tribute", u"audio/mpeg", u"192 kbps",
                                                  Tune(u"1003"), u"收聽人數：0", u""}));
}

TEST_F(ShoutcastParser, PagesWithoutRecordsGiveNoRows) {
  for (const std::u16string page :
       {u"", u"<html><body>Service unavailable</body></html>", u"{\"error\":\"none found\"}"}) {
    EXPECT_THAT(Parse(ShoutcastTextChanges(page)), IsEmpty());
  }
}

TEST_F(ShoutcastParser, TheIdMarkerMatchesInAnyLetterCase) {
  const std::u16string page =
      u"\r\nID:\"1\",\"mt:\"a\",\"name:\"One\",\"lc:1,\"br:8,"
      u"\r\niD:\"2\",\"mt:\"b\",\"name:\"Two\",\"lc:2,\"br:16,";
  const auto rows = Parse(page);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, u"One");
  EXPECT_EQ(rows[1].url, Tune(u"2"));
  EXPECT_EQ(rows[1].bitRate, u"16 kbps");
}

TEST_F(ShoutcastParser, StopsAtTwoHundredRowsInPageOrder) {
  std::u16string raw = u"[";
  for (int k = 1; k <= 250; ++k) {
    const std::u16string n = ToU16(std::to_string(k));
    raw += u"{\"id\":\"" + n + u"\",\"mt\":\"audio/mpeg\",\"name\":\"Station " + n + u"\",\"lc\":" +
           n + u",\"br\":" + ToU16(std::to_string(32 + k % 4 * 32)) + u",\"genre\":\"Pop\"},";
  }
  raw += u"]";
  const auto rows = Parse(ShoutcastTextChanges(raw));
  ASSERT_EQ(rows.size(), 200u);
  for (int k = 1; k <= 200; ++k) {
    const StationRow& r = rows[static_cast<size_t>(k - 1)];
    const std::u16string n = ToU16(std::to_string(k));
    ASSERT_EQ(r.name, u"Station " + n);
    ASSERT_EQ(r.url, Tune(n));
    ASSERT_EQ(r.listeners, u"收聽人數：" + n);
    ASSERT_EQ(r.bitRate, ToU16(std::to_string(32 + k % 4 * 32)) + u" kbps");
  }
}

TEST_F(ShoutcastParser, AnLcWithoutItsCommaRunsToTheNextCommaInTheText) {
  // The first record closes after lc; the comma that ends its value lies in the second
  // record, and the br search from there reads the second record's br, so the walk goes on
  // after the second record.
  const std::u16string raw =
      u"{\"id\":\"1\",\"mt\":\"a\",\"name\":\"N1\",\"br\":32,\"lc\":5}\n"
      u"{\"id\":\"2\",\"mt\":\"b\",\"name\":\"N2\",\"lc\":6,\"br\":64,\"x\":1}";
  const auto rows = Parse(ShoutcastTextChanges(raw));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].listeners, u"收聽人數：5}\n{\"\r\nid:\"2\"");
  EXPECT_EQ(rows[0].bitRate, u"64 kbps");
  EXPECT_EQ(rows[0].url, Tune(u"1"));
}

TEST_F(ShoutcastParser, AMissingMarkerCutsFromTheStartOfTheText) {
  // The second record has no mt: the marker counts as found at 0, so mt is cut from
  // position 4 up to the first quote, and the searches after it start from there and read
  // the first record's name, lc and br again. The walk still moves on, so no record is
  // read twice.
  const std::u16string page =
      u"\r\nid:\"1\",mt:\"A\",name:\"N1\",lc:1,br:10,"
      u"\r\nid:\"2\",name:\"N2\",lc:2,br:20,";
  EXPECT_THAT(Parse(page),
              ElementsAre(StationRow{u"N1", u"A", u"10 kbps", Tune(u"1"), u"收聽人數：1", u""},
                          StationRow{u"N1", u"d:", u"10 kbps", Tune(u"2"), u"收聽人數：1", u""}));
}

TEST_F(ShoutcastParser, ASkippedCutKeepsThePreviousRecordsValue) {
  // The last br has no comma after it: its cut would have a negative length, so br keeps
  // the first record's value; the walk ends instead of starting over from the top.
  const std::u16string raw =
      u"[{\"id\":\"1\",\"mt\":\"a\",\"name\":\"N1\",\"lc\":1,\"br\":10,\"g\":\"x\"},"
      u"{\"id\":\"2\",\"mt\":\"b\",\"name\":\"N2\",\"lc\":2,\"br\":20}]";
  EXPECT_THAT(Parse(ShoutcastTextChanges(raw)),
              ElementsAre(StationRow{u"N1", u"a", u"10 kbps", Tune(u"1"), u"收聽人數：1", u""},
                          StationRow{u"N2", u"b", u"10 kbps", Tune(u"2"), u"收聽人數：2", u""}));
}

TEST_F(ShoutcastParser, TextChangesPutEachRecordOnItsOwnLine) {
  // Only the id field starts a line: a value that ends in "id" keeps its closing quote.
  EXPECT_EQ(ShoutcastTextChanges(u"[{\"id\":\"7\",\"lc\":3,\"name\":\"Radio Madrid\",\"uid\":1}]"),
            u"[{\"\r\nid:\"7\",\"lc:3,\"name:\"Radio Madrid\",\"uid:1}]");
  const auto rows = Parse(ShoutcastTextChanges(
      u"[{\"id\":\"7\",\"mt\":\"audio/mpeg\",\"name\":\"Radio "
      u"Madrid\",\"lc\":3,\"br\":96,\"g\":\"Acid\"},"
      u"{\"id\":\"8\",\"mt\":\"audio/mpeg\",\"name\":\"David\",\"lc\":4,\"br\":32,\"g\":\"x\"}]"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, u"Radio Madrid");
  EXPECT_EQ(rows[1].name, u"David");
  EXPECT_EQ(rows[1].url, Tune(u"8"));
}

// Records that lack every marker after the id: the first 200 give rows of what the skipped
// steps left, and every later search from the top of the page finds the same.
TEST_F(ShoutcastParser, RecordsMissingEveryMarkerAfterTheIdStopAt200Rows) {
  std::u16string page;
  for (int k = 0; k < 1000; ++k) page += u"id:\"1\"x";
  const std::vector<StationRow> rows = Parse(page);
  ASSERT_EQ(rows.size(), 200u);
  for (const StationRow& row : rows) {
    EXPECT_EQ(row, (StationRow{u"", u"", u" kbps", Tune(u"1"), u"收聽人數：", u""}));
  }
}

}  // namespace
}  // namespace tw
