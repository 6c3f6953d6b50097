#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Settings.h"
#include "radio/DirectoryUrls.h"
#include "radio/Parsers.h"
#include "radio/RadioSearch.h"

namespace tw {
namespace {

// Read into the compact buffer and handed on to a list, every fixture gives the rows the
// parser gives the list directly, in order.
TEST(StationRowBufferTest, HandsOnTheRowsOfEachParserUnchanged) {
  HinetUrl = u"http://play.test/?id=";
  const struct {
    void (*parser)(const std::u16string&, StationList&);
    std::u16string page;
  } cases[] = {
      {GetShoutcast, ShoutcastTextChanges(test::ReadFixture("shoutcast_answer.txt"))},
      {GetIcecast, test::ReadFixture("icecast_search.html")},
      {GetLiveDoor, RemoveLiveDoorSpanTags(test::ReadFixture("livedoor_list.html"))},
      {GetHinet, test::ReadFixture("hinet_radioList.xml")},
  };
  for (const auto& c : cases) {
    StationRowList direct;
    c.parser(c.page, direct);
    ASSERT_FALSE(direct.Rows().empty());
    StationRowBuffer buffer;
    c.parser(c.page, buffer);
    ASSERT_EQ(buffer.Size(), direct.Rows().size());
    for (size_t k = 0; k < buffer.Size(); ++k) EXPECT_EQ(buffer.Row(k), direct.Rows()[k]);
    StationRowList handed;
    buffer.AppendTo(handed);
    EXPECT_EQ(handed.Rows(), direct.Rows());
  }
  HinetUrl.clear();
}

// A value that comes back after another keeps its place, and empty text stays empty.
TEST(StationRowBufferTest, KeepsValuesThatChangeAndComeBack) {
  StationRowBuffer buffer;
  const std::vector<StationRow> rows = {
      {u"a", u"MP3", u"", u"u1", u"n", u""},
      {u"a", u"OGG", u"", u"u1", u"n", u""},
      {u"b", u"MP3", u"x", u"u1", u"", u""},
      {u"a", u"MP3", u"x", u"u2", u"", u""},
  };
  for (const StationRow& r : rows) AppendStationRow(buffer, r);
  ASSERT_EQ(buffer.Size(), rows.size());
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(buffer.Row(k), rows[k]);
  buffer.Clear();
  EXPECT_EQ(buffer.Size(), 0u);
}

}  // namespace
}  // namespace tw
