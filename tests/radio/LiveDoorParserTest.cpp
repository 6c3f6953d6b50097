/*
 * Checks GetLiveDoor with a fixture page and with stations built by Station, and also covers
 * RemoveLiveDoorSpanTags, which has to run on a real list page before it is parsed. Link, title,
 * bit rate, channels and type are remembered as the page is read, and a listener count whose end
 * is found produces the row. What a station lacks is therefore taken from the one before it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "radio/Parsers.h"
#include "radio/RadioSearch.h"

namespace tw {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The addresses come whole from the page, so there is no global setting to prepare and no fixture
// class is needed.
std::vector<StationRow> Parse(const std::u16string& page) {
  StationRowList list;
  GetLiveDoor(page, list);
  return list.Rows();
}

// One station in the shape of the list page.
std::u16string Station(std::u16string_view url, std::u16string_view title, std::u16string_view kbps,
                       std::u16string_view channels, std::u16string_view type,
                       std::u16string_view listeners) {
  std::u16string s = u"<li class=\"button\"><a href=\"" + std::u16string(url) +
                     u"\">聴く</a></li>\n<li class=\"title\"><span class=\"細\">" +
                     std::u16string(title) + u"</a></li>\n<li class=\"info\">";
  // An empty argument leaves its image out, so a test can build a station that never names its bit
  // rate, channels or type.
  if (!kbps.empty()) s += u"<img src=\"/img/tool/kbps_" + std::u16string(kbps) + u".gif\">";
  if (!channels.empty()) s += u"<img src=\"/img/tool/ch_" + std::u16string(channels) + u".gif\">";
  if (!type.empty()) s += u"<img src=\"/img/tool/type_" + std::u16string(type) + u".gif\">";
  return s + u"</li>\n<li class=\"listener\"><span>" + std::u16string(listeners) +
         u"</span></li>\n";
}

TEST(LiveDoorParser, ReadsTheStationListAfterTheSearchRemovedItsSpans) {
  // The tags must be removed first. Parsed as it is, the same page gives rows without their
  // listener counts.
  const std::u16string page = RemoveLiveDoorSpanTags(test::ReadFixture("livedoor_list.html"));
  EXPECT_THAT(
      Parse(page),
      ElementsAre(StationRow{u"アニソン放送局 DJ：太郎", u"MP3", u"128 kbps 雙聲道",
                             u"http://std1.ladio.example:8000/anime.m3u", u"收聽人數：45", u""},
                  // entities are shown as written
                  StationRow{u"雑談 &amp; ラジオ DJ：花子", u"OGG", u"64 kbps 單聲道",
                             u"http://std2.ladio.example:8010/talk.m3u", u"收聽人數：3", u""}));
}

TEST(LiveDoorParser, TheSpanTagsHideTheCountUntilRemoved) {
  const auto rows = Parse(test::ReadFixture("livedoor_list.html"));
  ASSERT_EQ(rows.size(), 2u);
  // The row is still produced, but its listener column holds the label alone.
  EXPECT_EQ(rows[0].listeners, u"收聽人數：");
  // Only the exact lower-case tag is removed; the one spelled "Many" stays.
  EXPECT_EQ(RemoveLiveDoorSpanTags(u"a<span class=\"many\">b<span class=\"Many\">c"),
            u"ab<span class=\"Many\">c");
}

TEST(LiveDoorParser, ChannelsDecideTheBitRateText) {
  struct Case {
    std::u16string_view channels;
    std::u16string_view rate;
  };
  const Case cases[] = {{u"stereo", u"128 kbps 雙聲道"},
                        {u"mono", u"128 kbps 單聲道"},
                        {u"STEREO", u"128 kbps 單聲道"},  // only the exact lower-case word
                        {u"", u"128 kbps 單聲道"}};       // no channels image seen yet
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.channels));
    const auto rows = Parse(Station(u"u", u"t", u"128", c.channels, u"mp3", u"1"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].bitRate, c.rate);
    EXPECT_EQ(rows[0].type, u"MP3");
  }
}

TEST(LiveDoorParser, MarkersMatchInAnyLetterCaseAndValuesAreUpperCased) {
  const std::u16string page =
      u"<LI CLASS=\"BUTTON\"><A HREF=\"http://x.example/a.M3U\">go</A>"
      u"<span class=\"細\">Title</span><IMG SRC=\"TOOL/KBPS_96.gif\"><IMG "
      u"SRC=\"Tool/Ch_stereo.gif\">"
      u"<IMG SRC=\"TOOL/TYPE_aac.gif\"><LI CLASS=\"LISTENER\"><SPAN>n/a</SPAN>";
  // The type and the listener text are put in upper case, so "n/a" becomes "N/A". The title and
  // the link keep the case they have on the page.
  EXPECT_THAT(Parse(page),
              ElementsAre(StationRow{u"Title", u"AAC", u"96 kbps 雙聲道", u"http://x.example/a.M3U",
                                     u"收聽人數：N/A", u""}));
}

TEST(LiveDoorParser, ValuesCarryOverAndOutOfWindowEndsChangeNothing) {
  // The second station's link closes 501 positions after its start, its title has no "<"
  // within 100 positions, and it shows no images: it keeps the first station's values.
  const std::u16string long_url = std::u16string(501, u'x');
  std::u16string second = u"<li class=\"button\"><a href=\"" + long_url +
                          u"\">聴く</a></li><span class=\"細\">" + std::u16string(101, u'y') +
                          u"</li><li class=\"listener\"><span>7</span>";
  // The first station supplies values for the second to fall back on. Without it the second row
  // would have empty columns and the cause would not show.
  const auto rows =
      Parse(Station(u"http://first.example/", u"First", u"32", u"stereo", u"mp3", u"5") + second);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], (StationRow{u"First", u"MP3", u"32 kbps 雙聲道", u"http://first.example/",
                                 u"收聽人數：7", u""}));
}

TEST(LiveDoorParser, AListenerCountWithoutItsEndEmitsNoRow) {
  // There is no "<" after the digits, so the count has no end and no row is made.
  EXPECT_THAT(Parse(u"<li class=\"listener\"><span>" + std::u16string(120, u'9')), IsEmpty());
  EXPECT_THAT(Parse(u"<html>maintenance</html>"), IsEmpty());
}

TEST(LiveDoorParser, ReadsEveryStationOfALongList) {
  std::u16string page;
  for (int k = 0; k < 800; ++k) {
    const std::u16string n = ToU16(std::to_string(k));
    // The title runs on through the closing tags and the user element, which must come out as one
    // space: station 7 reads "局7 DJ7".
    page += Station(u"http://s.example/" + n + u".m3u",
                    u"局" + n + u"</a></li><li class=\"user\"><strong>DJ</strong>" + n,
                    ToU16(std::to_string(16 * (1 + k % 8))), k % 2 ? u"mono" : u"stereo",
                    k % 3 ? u"mp3" : u"ogg", n);
  }
  const auto rows = Parse(page);
  ASSERT_EQ(rows.size(), 800u);
  for (int k = 0; k < 800; ++k) {
    const StationRow& r = rows[static_cast<size_t>(k)];
    const std::u16string n = ToU16(std::to_string(k));
    ASSERT_EQ(r.name, u"局" + n + u" DJ" + n);
    ASSERT_EQ(r.url, u"http://s.example/" + n + u".m3u");
    // The rates go from 16 to 128 in steps of 16. The channel text follows k % 2 separately, so a
    // rate or channel kept from the station before would be noticed.
    ASSERT_EQ(r.bitRate, ToU16(std::to_string(16 * (1 + k % 8))) +
                             (k % 2 ? u" kbps 單聲道" : u" kbps 雙聲道"));
    ASSERT_EQ(r.type, k % 3 ? u"MP3" : u"OGG");
    ASSERT_EQ(r.listeners, u"收聽人數：" + n);
  }
}

// Listener counts of 18 characters after one link and one title: every row carries them.
TEST(LiveDoorParser, TinyRowsAfterOneStationCarryItsValues) {
  const std::u16string url(400, u'u');
  const std::u16string title(90, u't');
  // The 400 and 90 characters fit the windows for link and title. No image appears on the page, so
  // no bit rate, channels or type are ever read.
  std::u16string page = u"<li class=\"button\"><a href=\"" + url + u"\"><span class=\"細\">" + title + u"<";
  for (int k = 0; k < 3000; ++k) page += u"listener\"><span>1<";
  const std::vector<StationRow> rows = Parse(page);
  ASSERT_EQ(rows.size(), 3000u);
  for (const StationRow& row : rows) {
    // With no rate read, the bit rate column starts with the space before "kbps", and channels
    // that were never named count as mono.
    EXPECT_EQ(row, (StationRow{title, u"", u" kbps 單聲道", url, u"收聽人數：1", u""}));
  }
}

}  // namespace
}  // namespace tw
