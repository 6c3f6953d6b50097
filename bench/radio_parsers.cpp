// The directory parsers and the entity decoding over pages of 1 MiB (2^20 UTF-16 code units),
// and over hostile pages of 8 MiB shaped to make a careless walk quadratic or make it keep
// a copy of the same values for every row. Memory is the peak of heap bytes in use during
// one parse above what was in use before it, counted by the operator new below.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/Settings.h"
#include "core/Text.h"
#include "radio/Parsers.h"
#include "radio/RadioSearch.h"
#include "radio/ReplaceHTML.h"
#include "radio/StationRow.h"

namespace {

std::atomic<long long> heap_in_use{0};
std::atomic<long long> heap_peak{0};

void* CountedAlloc(size_t size) {
  void* block = std::malloc(size + 16);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  const long long now = heap_in_use.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
  long long peak = heap_peak.load();
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(block) + 16;
}

void CountedFree(void* p) {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - 16;
  heap_in_use.fetch_sub(static_cast<long long>(*static_cast<size_t*>(block)));
  std::free(block);
}

}  // namespace

void* operator new(size_t size) { return CountedAlloc(size); }
void* operator new[](size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }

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

constexpr size_t kHostileSize = size_t{8} << 20;

// `unit` repeated to 8 MiB, after `head` (which sets the values every row then carries).
std::u16string Repeated(std::u16string_view head, std::u16string_view unit) {
  std::u16string page(head);
  page.reserve(kHostileSize + unit.size());
  while (page.size() < kHostileSize) page += unit;
  return page;
}

// HiNet items with no "<" anywhere after them.
const std::u16string& HostileHinetPage() {
  static const std::u16string page = Repeated(u"", u"item id=\"1\" myTitle=\"x\" ");
  return page;
}
// Icecast rows of ten characters, each carrying the long values set once at the top.
const std::u16string& HostileIcecastPage() {
  static const std::u16string page = Repeated(
      u"<p class=\"stream-description\">" + std::u16string(90, u'd') +
          u"</p><a href=\"/listen/" + std::u16string(80, u'u') + u".m3u\">",
      u"streams\"><");
  return page;
}
// Nothing but ampersands.
const std::u16string& HostileEntityPage() {
  static const std::u16string page = Repeated(u"", u"&");
  return page;
}
// SHOUTcast records that miss every marker after the id, so each search runs to the end.
const std::u16string& HostileShoutcastPage() {
  static const std::u16string page = Repeated(u"", u"id:\"1\"x");
  return page;
}
// LiveDoor rows of 18 characters, each carrying a long link and title set once at the top.
const std::u16string& HostileLiveDoorPage() {
  static const std::u16string page =
      Repeated(u"<li class=\"button\"><a href=\"" + std::u16string(400, u'u') +
                   u"\"><span class=\"細\">" + std::u16string(90, u't') + u"<",
               u"listener\"><span>1<");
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

// One parse of a hostile page per iteration, with the peak of extra heap memory it used.
template <typename Run>
void BM_Hostile(benchmark::State& state, const std::u16string& page, Run run) {
  long long extra = 0;
  size_t rows = 0;
  for (auto _ : state) {
    const long long before = heap_in_use.load();
    heap_peak.store(before);
    rows = run(page);
    extra = std::max(extra, heap_peak.load() - before);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["extra_MiB"] = static_cast<double>(extra) / (1024.0 * 1024.0);
  SetRate(state, page);
}

// Into the compact buffer that a search reads a fetched page into.
template <void (*Parser)(const std::u16string&, tw::StationList&)>
size_t ParseInto(const std::u16string& page) {
  tw::StationRowBuffer rows;
  Parser(page, rows);
  return rows.Size();
}

void BM_HostileHinet(benchmark::State& s) {
  BM_Hostile(s, HostileHinetPage(), ParseInto<tw::GetHinet>);
}
void BM_HostileIcecast(benchmark::State& s) {
  BM_Hostile(s, HostileIcecastPage(), ParseInto<tw::GetIcecast>);
}
void BM_HostileLiveDoor(benchmark::State& s) {
  BM_Hostile(s, HostileLiveDoorPage(), ParseInto<tw::GetLiveDoor>);
}
void BM_HostileShoutcast(benchmark::State& s) {
  BM_Hostile(s, HostileShoutcastPage(), ParseInto<tw::GetShoutcast>);
}
void BM_HostileReplaceHTML(benchmark::State& s) {
  BM_Hostile(s, HostileEntityPage(), [](const std::u16string& page) {
    return tw::ReplaceHTML(page).size();
  });
}

BENCHMARK(BM_ReplaceHTML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetShoutcast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetIcecast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLiveDoor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetHinet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileHinet)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileIcecast)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileLiveDoor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileShoutcast)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileReplaceHTML)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
