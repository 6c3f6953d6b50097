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

// What the window's list shows: the first 2,000 rows, each text cut to 259 characters. A
// further row is noted and makes the buffer full, so that every parser ends its walk there.
TEST(StationRowBufferTest, KeepsWhatTheListShowsAndNotesThatMoreWereFound) {
  StationRowBuffer buffer;
  const std::u16string long_text(300, u'x');
  for (size_t i = 0; i < kMaxShownStations; ++i) {
    AppendStationRow(buffer, {long_text, u"MP3", u"", long_text + u"y", u"n", u""});
  }
  EXPECT_FALSE(buffer.Full());
  EXPECT_FALSE(buffer.MoreFound());
  AppendStationRow(buffer, {u"one more", u"MP3", u"", u"u", u"n", u""});
  EXPECT_TRUE(buffer.Full());
  EXPECT_TRUE(buffer.MoreFound());
  ASSERT_EQ(buffer.Size(), kMaxShownStations);
  const StationRow last = buffer.Row(kMaxShownStations - 1);
  EXPECT_EQ(last.name, std::u16string(259, u'x'));
  EXPECT_EQ(last.url, std::u16string(259, u'x'));
  EXPECT_EQ(last, ShownStationRow({long_text, u"MP3", u"", long_text + u"y", u"n", u""}));
  buffer.Clear();
  EXPECT_FALSE(buffer.MoreFound());

  // Each parser on a page of 3,000 stations: 2,000 rows, and the walk ends at the next one.
  HinetUrl = u"h:";
  std::u16string shoutcast, icecast, livedoor, hinet;
  for (int i = 0; i < 3000; ++i) {
    const std::u16string n = Utf8ToUtf16(std::to_string(i));
    icecast += u"-description\">" + n + u"<streams\">MP3<";
    livedoor += u"細\">" + n + u"<listener\"><span>1<";
    hinet += u"<item id=\"" + n + u"\" myTitle=\"" + n + u"\"/>";
  }
  using Parser = void (*)(const std::u16string&, StationList&);
  for (const auto& [parser, page] : {std::pair<Parser, std::u16string>{GetIcecast, icecast},
                                     {GetLiveDoor, livedoor}, {GetHinet, hinet}}) {
    struct Counting : StationRowBuffer {
      int adds = 0;
      void Add(const std::u16string& text) override {
        ++adds;
        StationRowBuffer::Add(text);
      }
    } rows;
    parser(page, rows);
    ASSERT_EQ(rows.Size(), kMaxShownStations);
    EXPECT_EQ(rows.Row(kMaxShownStations - 1).name, u"1999");
    EXPECT_EQ(rows.adds, static_cast<int>(kMaxShownStations) + 1);
  }
  HinetUrl.clear();
}

}  // namespace
}  // namespace tw
