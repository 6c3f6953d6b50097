#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "radio/DirectoryUrls.h"
#include "radio/Parsers.h"

namespace tw {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class IcecastParser : public testing::Test {
 protected:
  void SetUp() override { IcecastDirectoryUrl = u"http://ice.test"; }
  void TearDown() override { IcecastDirectoryUrl = kDefaultIcecastDirectoryUrl; }

  static std::vector<StationRow> Parse(const std::u16string& page) {
    StationRowList list;
    GetIcecast(page, list);
    return list.Rows();
  }
  // One entry in the shape of the directory's result page.
  static std::u16string Entry(std::u16string_view listeners, std::u16string_view description,
                              std::u16string_view listen, std::u16string_view format,
                              std::u16string_view streams) {
    return u"<span class=\"listeners\">[" + std::u16string(listeners) +
           u"&nbsp;listeners]</span>\n<p class=\"stream-description\">" +
           std::u16string(description) + u"</p>\n<p class=\"format\" title=\"" +
           std::u16string(format) + u"\">x</p>\n<a href=\"" + std::u16string(listen) +
           u"\">M3U</a>\n<p class=\"streams\">" + std::u16string(streams) + u"</p>\n";
  }
};

TEST_F(IcecastParser, ReadsEachEntryOfAResultPage) {
  EXPECT_THAT(
      Parse(test::ReadFixture("icecast_search.html")),
      ElementsAre(StationRow{u"Smooth jazz & soul", u"MP3", u"128 kbps",
                             u"http://ice.test/listen/501/listen.m3u", u"收聽人數：123", u""},
                  StationRow{u"Ambient in Ogg", u"OGG", u"未知",
                             u"http://ice.test/listen/502/listen.m3u", u"收聽人數：7", u""},
                  StationRow{u"Talk &#8211; news", u"AAC+", u"未知",
                             u"http://ice.test/listen/503/listen.m3u", u"收聽人數：0", u""}));
}

TEST_F(IcecastParser, PagesWithoutStreamsMarkersGiveNoRows) {
  EXPECT_THAT(Parse(u""), IsEmpty());
  EXPECT_THAT(Parse(u"<p class=\"stream-description\">Only words</p><span "
                    u"class=\"listeners\">[5&nbsp;listeners]</span>"),
              IsEmpty());
}

TEST_F(IcecastParser, StreamTypesAreNamed) {
  struct Case {
    std::u16string_view streams;
    std::u16string_view type;
  };
  const Case cases[] = {
      {u"Ogg Vorbis", u"OGG"}, {u"OGG VORBIS", u"OGG"}, {u"ogg vorbis", u"OGG"},
      {u"aac+", u"AAC+"},      {u"AAC+", u"AAC+"},      {u"MP3", u"MP3"},
      {u"AAC", u"MP3"},        {u"Opus", u"MP3"},       {u"", u"MP3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.streams));
    const auto rows = Parse(Entry(u"1", u"D", u"/listen/a.m3u", u"96 kbps", c.streams));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, c.type);
  }
}

TEST_F(IcecastParser, BitRateTitles) {
  struct Case {
    std::u16string_view title;
    std::u16string_view rate;
  };
  const Case cases[] = {
      {u"128 kbps", u"128 kbps"}, {u"0 kbps", u"未知"}, {u"", u"未知"}, {u"00 kbps", u"00 kbps"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.title));
    const auto rows = Parse(Entry(u"1", u"D", u"/listen/a.m3u", c.title, u"MP3"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].bitRate, c.rate);
  }
}

TEST_F(IcecastParser, MarkersMatchInAnyLetterCase) {
  const std::u16string page =
      u"<SPAN CLASS=\"LISTENERS\">[42&nbsp;LISTENERS]</SPAN><P CLASS=\"STREAM-DESCRIPTION\">Loud"
      u"</P><A HREF=\"/LISTEN/x.m3u\">M3U</A><P CLASS=\"FORMAT\" TITLE=\"64 kbps\"></P>"
      u"<P CLASS=\"STREAMS\">aac+</P>";
  EXPECT_THAT(Parse(page),
              ElementsAre(StationRow{u"Loud", u"AAC+", u"64 kbps", u"http://ice.test/LISTEN/x.m3u",
                                     u"收聽人數：42", u""}));
}

TEST_F(IcecastParser, ValuesWhoseEndIsOutsideTheirWindowKeepThePreviousOne) {
  // ".m3u" may begin at most 100 positions after the listen marker; 95 is taken.
  const std::u16string near = u"/listen/" + std::u16string(87, u'n');  // ".m3u" at +95
  const std::u16string far = u"/listen/" + std::u16string(93, u'f');   // ".m3u" at +101
  ASSERT_EQ(near.size(), 95u);
  const std::u16string page = Entry(u"1", u"First", near + u".m3u", u"32 kbps", u"MP3") +
                              Entry(u"2", u"Second", far + u".m3u", u"48 kbps", u"MP3");
  const auto rows = Parse(page);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].url, u"http://ice.test" + near + u".m3u");
  EXPECT_EQ(rows[1].url, rows[0].url);
  EXPECT_EQ(rows[1].name, u"Second");
}

TEST_F(IcecastParser, ValuesCarryOverToEntriesThatLackThem) {
  // The second entry has no description, no listeners and no format: it shows the first's.
  const std::u16string page =
      Entry(u"9", u"Only description", u"/listen/1.m3u", u"320 kbps", u"MP3") +
      u"<a href=\"/listen/2.m3u\">M3U</a><p class=\"streams\">Ogg Vorbis</p>";
  EXPECT_THAT(Parse(page),
              ElementsAre(StationRow{u"Only description", u"MP3", u"320 kbps",
                                     u"http://ice.test/listen/1.m3u", u"收聽人數：9", u""},
                          StationRow{u"Only description", u"OGG", u"320 kbps",
                                     u"http://ice.test/listen/2.m3u", u"收聽人數：9", u""}));
}

TEST_F(IcecastParser, AStreamsMarkerWithoutItsEndEmitsNoRow) {
  const std::u16string page = Entry(u"1", u"A", u"/listen/a.m3u", u"8 kbps", u"MP3") +
                              u"<p class=\"streams\">" + std::u16string(30, u'x') + u"</p>";
  EXPECT_EQ(Parse(page).size(), 1u);
}

TEST_F(IcecastParser, BeforeAnyValueTheColumnsAreEmpty) {
  EXPECT_THAT(Parse(u"<p class=\"streams\">MP3</p>"),
              ElementsAre(StationRow{u"", u"MP3", u"", u"", u"收聽人數：", u""}));
}

TEST_F(IcecastParser, ReadsEveryEntryOfALongPage) {
  std::u16string page;
  for (int k = 0; k < 600; ++k) {
    const std::u16string n = ToU16(std::to_string(k));
    page += Entry(n, u"Station " + n, u"/listen/" + n + u"/listen.m3u",
                  ToU16(std::to_string(k % 3 * 64)) + u" kbps", k % 2 ? u"Ogg Vorbis" : u"MP3");
  }
  const auto rows = Parse(page);
  ASSERT_EQ(rows.size(), 600u);
  for (int k = 0; k < 600; ++k) {
    const StationRow& r = rows[static_cast<size_t>(k)];
    const std::u16string n = ToU16(std::to_string(k));
    ASSERT_EQ(r.name, u"Station " + n);
    ASSERT_EQ(r.listeners, u"收聽人數：" + n);
    ASSERT_EQ(r.url, u"http://ice.test/listen/" + n + u"/listen.m3u");
    ASSERT_EQ(r.bitRate, k % 3 == 0 ? u"未知" : ToU16(std::to_string(k % 3 * 64)) + u" kbps");
    ASSERT_EQ(r.type, k % 2 ? u"OGG" : u"MP3");
  }
}

// Rows of ten characters after one description and one link: every row carries them.
TEST_F(IcecastParser, TinyRowsAfterOneEntryCarryItsValues) {
  const std::u16string description(90, u'd');
  const std::u16string path = u"/listen/" + std::u16string(80, u'u') + u".m3u";
  std::u16string page = u"<p class=\"stream-description\">" + description + u"</p><a href=\"" +
                        path + u"\">";
  for (int k = 0; k < 3000; ++k) page += u"streams\"><";
  const std::vector<StationRow> rows = Parse(page);
  ASSERT_EQ(rows.size(), 3000u);
  for (const StationRow& row : rows) {
    EXPECT_EQ(row, (StationRow{description, u"MP3", u"", u"http://ice.test" + path, u"收聽人數：", u""}));
  }
}

}  // namespace
}  // namespace tw
