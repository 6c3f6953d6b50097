/*
 * Checks GetIcecast with a fixture page, hand-built entries and random pages. The parser walks a
 * page once and remembers the latest description, address, bit rate and listener count; a streams
 * marker whose end is found turns them into a row. The values are not reset afterwards, so an
 * entry that lacks one shows that of the entry before. PlainWalkRows spells out the same rules in
 * a slow, direct form, and the random test holds the parser to it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "TestSupport.h"
#include "radio/DirectoryUrls.h"
#include "radio/Parsers.h"
#include "radio/ReplaceHTML.h"
#include "radio/TextWalk.h"

namespace tw {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class IcecastParser : public testing::Test {
 protected:
  void SetUp() override { IcecastDirectoryUrl = u"http://ice.test"; }
  // Puts the built-in address back, since the variable is global and outlives the test.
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
    // The streams paragraph comes last because it is what produces the row. A value placed after
    // it would show up only in the following row.
    return u"<span class=\"listeners\">[" + std::u16string(listeners) +
           u"&nbsp;listeners]</span>\n<p class=\"stream-description\">" +
           std::u16string(description) + u"</p>\n<p class=\"format\" title=\"" +
           std::u16string(format) + u"\">x</p>\n<a href=\"" + std::u16string(listen) +
           u"\">M3U</a>\n<p class=\"streams\">" + std::u16string(streams) + u"</p>\n";
  }
};

// The dash in the third entry stays as &#8211; because numeric references are decoded only up to
// 255.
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
  // Only the whole words "ogg vorbis" and "aac+" are recognised, in any letter case. Other texts,
  // plain "AAC" and an empty one among them, are listed as MP3.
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
  // The unknown rate is chosen by comparing text, not numbers: "0 kbps" and an empty title count
  // as unknown, while "00 kbps" is kept as it stands.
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
  // Only the markers ignore case. The address keeps the page's own "/LISTEN/" spelling.
  EXPECT_THAT(Parse(page),
              ElementsAre(StationRow{u"Loud", u"AAC+", u"64 kbps", u"http://ice.test/LISTEN/x.m3u",
                                     u"收聽人數：42", u""}));
}

// The walk looks at a character only when it is ASCII; that loses nothing as long as no
// other character folds to the first letter of a marker ("listeners", "-description",
// "/listen/", "format", "streams").
TEST_F(IcecastParser, OnlyAsciiCharactersBeginAMarker) {
  // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop. A char16_t
  // would wrap round to 0 and run for ever.
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    // FoldCase has to be narrower than Unicode's full case folding, which turns U+017F, the long
    // s, into a plain "s".
    const char16_t folded = walk::FoldCase(static_cast<char16_t>(c));
    ASSERT_EQ(std::u16string_view(u"l-/fs").find(folded), std::u16string_view::npos)
        << "U+" << std::hex << static_cast<uint32_t>(c);
  }
}

TEST_F(IcecastParser, ValuesWhoseEndIsOutsideTheirWindowKeepThePreviousOne) {
  // ".m3u" may begin at most 100 positions after the listen marker; 95 is taken.
  const std::u16string near = u"/listen/" + std::u16string(87, u'n');  // ".m3u" at +95
  // The marker has 8 characters, so 8 + 93 puts ".m3u" one position beyond the window.
  const std::u16string far = u"/listen/" + std::u16string(93, u'f');   // ".m3u" at +101
  ASSERT_EQ(near.size(), 95u);
  const std::u16string page = Entry(u"1", u"First", near + u".m3u", u"32 kbps", u"MP3") +
                              Entry(u"2", u"Second", far + u".m3u", u"48 kbps", u"MP3");
  const auto rows = Parse(page);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].url, u"http://ice.test" + near + u".m3u");
  // The second entry's link is passed over as if it were absent, so the first address stays in
  // place while the name is already the second entry's own.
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
  // The closing "<" is looked for up to 20 characters after the marker. Thirty letters push it out
  // of reach, so only the complete entry before gives a row.
  const std::u16string page = Entry(u"1", u"A", u"/listen/a.m3u", u"8 kbps", u"MP3") +
                              u"<p class=\"streams\">" + std::u16string(30, u'x') + u"</p>";
  EXPECT_EQ(Parse(page).size(), 1u);
}

TEST_F(IcecastParser, BeforeAnyValueTheColumnsAreEmpty) {
  // The bit rate is empty and not "未知", because that word is set only when a format marker is
  // read. The listener column holds its label from the start.
  EXPECT_THAT(Parse(u"<p class=\"streams\">MP3</p>"),
              ElementsAre(StationRow{u"", u"MP3", u"", u"", u"收聽人數：", u""}));
}

TEST_F(IcecastParser, ReadsEveryEntryOfALongPage) {
  std::u16string page;
  for (int k = 0; k < 600; ++k) {
    const std::u16string n = ToU16(std::to_string(k));
    // k % 3 * 64 gives 0, 64 and 128 in turn, so every third station has "0 kbps" and must show
    // the unknown rate.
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
  // Nothing stands between the marker and "<", so the stream type is empty and the row is listed
  // as MP3.
  for (int k = 0; k < 3000; ++k) page += u"streams\"><";
  const std::vector<StationRow> rows = Parse(page);
  ASSERT_EQ(rows.size(), 3000u);
  for (const StationRow& row : rows) {
    EXPECT_EQ(row, (StationRow{description, u"MP3", u"", u"http://ice.test" + path, u"收聽人數：", u""}));
  }
}

// The walk as first written, for comparison: every position of the decoded page is tried
// against each marker.
std::vector<StationRow> PlainWalkRows(const std::u16string& page) {
  using walk::FindInWindow;
  using walk::MatchesFolded;
  using walk::Mid;
  // Entities are decoded before the walk, so the windows below count decoded characters.
  const std::u16string s = ReplaceHTML(page);
  std::u16string description, url, bit_rate, listeners = u"收聽人數：";
  std::vector<StationRow> rows;
  const auto n = static_cast<walk::Pos>(s.size());
  // Positions count from 1, which leaves 0 free to mean "not found" in the results of
  // FindInWindow.
  for (walk::Pos p = 1; p <= n; ++p) {
    if (MatchesFolded(s, p, u"listeners\">[")) {
      // The marker is 12 characters long and the count ends at the space that &nbsp; was decoded
      // to. For a marker at 1 followed by "42 ", the space is at 15 and the length is 15 - 1 - 12
      // = 2.
      if (const auto q = FindInWindow(s, p + 12, p + 512, u' ')) {
        listeners = u"收聽人數：" + Mid(s, p + 12, q - p - 12);
      }
    }
    if (MatchesFolded(s, p, u"-description\">")) {
      if (const auto q = FindInWindow(s, p + 14, p + 114, u'<')) description = Mid(s, p + 14, q - p - 14);
    }
    if (MatchesFolded(s, p, u"/listen/")) {
      // The search starts at the marker itself, as "/listen/" belongs to the address, and q + 4
      // takes in ".m3u". For "/listen/a.m3u" at 1, q is 10 and the length is 13.
      if (const auto q = FindInWindow(s, p, p + 100, std::u16string_view(u".m3u"))) {
        url = IcecastDirectoryUrl + TrimSpaces(Mid(s, p, q + 4 - p));
      }
    }
    if (MatchesFolded(s, p, u"format\" title=\"")) {
      if (const auto q = FindInWindow(s, p + 15, p + 35, u'"')) {
        const std::u16string value = Mid(s, p + 15, q - p - 15);
        bit_rate = value.empty() || value == u"0 kbps" ? u"未知" : value;
      }
    }
    if (MatchesFolded(s, p, u"streams\">")) {
      if (const auto q = FindInWindow(s, p + 9, p + 29, u'<')) {
        const std::u16string type = walk::ToLower(Mid(s, p + 9, q - p - 9));
        // The values are copied and not cleared, which is how they carry over to later rows.
        rows.push_back(StationRow{description,
                                  type == u"ogg vorbis" ? u"OGG" : type == u"aac+" ? u"AAC+" : u"MP3",
                                  bit_rate, url, listeners, u""});
      }
    }
  }
  return rows;
}

// Pages of marker pieces, their look-alikes and stray letters in random order and case.
TEST_F(IcecastParser, GivesTheRowsOfAWalkOverEveryPosition) {
  // U+212A and U+0130 are not ASCII but have the lower-case forms "k" and "i", which tests the
  // folding. "<b>" vanishes in decoding, so the halves of a marker on either side of it can join
  // up.
  const std::vector<std::u16string> pieces = {
      u"listeners\">[", u"-description\">", u"/listen/", u"format\" title=\"", u"streams\">",
      u"12 ", u"Talk<", u"a.m3u", u".m3u", u"128 kbps\"", u"0 kbps\"", u"\"", u"MP3<",
      u"Ogg Vorbis<", u"aac+<", u"l", u"s", u"f", u"-", u"/", u"li", u"st", u"fo", u"-d", u"/l",
      u"\u212A", u"\u0130", u"電台", u" ", u"<", u"&amp;", u"&nbsp;", u"<b>", u"listen", u"stream"};
  // With a fixed seed, and the remainder taken directly from the generator, the same pages come up
  // on each run and platform.
  std::mt19937 random(19);
  for (int round = 0; round < 3000; ++round) {
    std::u16string page;
    const int count = 1 + static_cast<int>(random() % 60);
    for (int k = 0; k < count; ++k) {
      std::u16string piece = pieces[random() % pieces.size()];
      if (random() % 3 == 0) piece = walk::ToUpper(piece);
      page += piece;
    }
    // The page itself is the failure message, so a mismatch can be replayed on its own.
    ASSERT_EQ(Parse(page), PlainWalkRows(page)) << Utf16ToUtf8(page);
  }
}

}  // namespace
}  // namespace tw
