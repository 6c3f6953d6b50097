// The directory parsers and the entity decoding over pages of 1 MiB (2^20 UTF-16 code units).
#include <benchmark/benchmark.h>

#include <string>

#include "core/Settings.h"
#include "core/Text.h"
#include "radio/Parsers.h"
#include "radio/RadioSearch.h"
#include "radio/ReplaceHTML.h"
#include "radio/StationRow.h"

namespace {

constexpr size_t kPageSize = size_t{1} << 20;

// Repeats entries made by `entry` until the page holds at least 1 MiB of text.
template <typename Entry>
std::u16string PageOf(Entry entry) {
  std::u16string page;
  for (int k = 0; page.size() < kPageSize; ++k) page += entry(tw::ToU16(std::to_string(k)));
  return page;
}

const std::u16string& EntityPage() {
  static const std::u16string page = PageOf([](const std::u16string& n) {
    return u"<tr><td><b>Station " + n +
           u"</b> &amp; friends &#8211; caf&eacute; &nbsp;"
           u"&lt;live&gt; &#039;" +
           n +
           u"&#039; &quot;quoted&quot; &hellip; &copy; "
           u"&amp;lt; plain text without references to fill the line</td></tr>\n";
  });
  return page;
}

const std::u16string& ShoutcastPage() {
  static const std::u16string page = tw::ShoutcastTextChanges(PageOf([](const std::u16string& n) {
    return u"{\"id\":\"" + n + u"\",\"mt\":\"audio/mpeg\",\"name\":\"Station " + n +
           u" &amp; Co\",\"lc\":" + n + u",\"br\":128,\"genre\":\"Pop\",\"ct\":\"Now playing\"},";
  }));
  return page;
}

const std::u16string& IcecastPage() {
  static const std::u16string page = PageOf([](const std::u16string& n) {
    return u"<tr><td class=\"description\"><span class=\"name\"><a href=\"http://s" + n +
           u".example/\">Station " + n + u"</a></span>\n<span class=\"listeners\">[" + n +
           u"&nbsp;listeners]</span>\n<p class=\"stream-description\">Music &amp; talk " + n +
           u"</p></td>\n<td class=\"tune-in\"><p class=\"format\" title=\"128 kbps\">MP3</p>\n"
           u"<p><a href=\"/listen/" +
           n +
           u"/listen.m3u\" title=\"Listen\">M3U</a></p>\n"
           u"<p class=\"streams\">MP3</p></td></tr>\n";
  });
  return page;
}

const std::u16string& LiveDoorPage() {
  static const std::u16string page = tw::RemoveLiveDoorSpanTags(PageOf([](const std::u16string& n) {
    return u"<ul class=\"list\"><li class=\"button\"><a href=\"http://std1.ladio.example:8000/" +
           n + u".m3u\">聴く</a></li>\n<li class=\"title\"><span class=\"細\">放送局" + n +
           u"</a></li><li class=\"user\"><strong>DJ</strong>：太郎</li>\n<li class=\"info\">"
           u"<img src=\"/img/tool/kbps_128.gif\"><img src=\"/img/tool/ch_stereo.gif\">"
           u"<img src=\"/img/tool/type_mp3.gif\"></li>\n<li class=\"listener\"><span><span "
           u"class=\"many\">" +
           n + u"</span></span></li></ul>\n";
  }));
  return page;
}

const std::u16string& HinetPage() {
  static const std::u16string page = PageOf([](const std::u16string& n) {
    return u"<item id=\"" + n + u"\" myTitle=\"電台" + n +
           u"\" category=\"流行\" img=\"http://img.example/" + n + u".png\"/>\n";
  });
  return page;
}

void SetRate(benchmark::State& state, const std::u16string& page) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(page.size() * sizeof(char16_t)));
}

void BM_ReplaceHTML(benchmark::State& state) {
  const std::u16string& page = EntityPage();
  for (auto _ : state) benchmark::DoNotOptimize(tw::ReplaceHTML(page));
  SetRate(state, page);
}

template <void (*Parser)(const std::u16string&, tw::StationList&)>
void BM_Parser(benchmark::State& state, const std::u16string& page) {
  size_t rows = 0;
  for (auto _ : state) {
    tw::StationRowList list;
    Parser(page, list);
    rows = list.Rows().size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
  SetRate(state, page);
}

void BM_GetShoutcast(benchmark::State& s) { BM_Parser<tw::GetShoutcast>(s, ShoutcastPage()); }
void BM_GetIcecast(benchmark::State& s) { BM_Parser<tw::GetIcecast>(s, IcecastPage()); }
void BM_GetLiveDoor(benchmark::State& s) { BM_Parser<tw::GetLiveDoor>(s, LiveDoorPage()); }
void BM_GetHinet(benchmark::State& s) {
  tw::HinetUrl = u"http://play.example/?id=";
  BM_Parser<tw::GetHinet>(s, HinetPage());
}

BENCHMARK(BM_ReplaceHTML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetShoutcast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetIcecast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLiveDoor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetHinet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
