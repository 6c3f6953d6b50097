/*
 * Tests RadioSearch from the request to the finished rows: the address for each directory, the
 * order in which controls are locked and restored, the work done off the caller's thread, the
 * limit on rows, and a window closed in mid-search. The spy list, the spy view and the fake
 * fetcher write into one Recorder, so their calls can be compared as a single sequence. Directory
 * addresses are globals, which the fixture points at made-up hosts before a test and puts back
 * afterwards. The final test uses the real HTTP path against a local server.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "TestHttpServer.h"
#include "TestSupport.h"
#include "core/Settings.h"
#include "radio/DirectoryUrls.h"
#include "radio/RadioSearch.h"

namespace tw {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Every call the search makes on the window, the list and the fetcher, in order.
class Recorder {
 public:
  void Note(std::string what) {
    // The fetcher notes its call from a worker thread while the list and the view are called on
    // the test's thread, so the log needs a lock.
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(what));
  }
  std::vector<std::string> Log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
};

// Notes a call and then passes it to the real list, so the tests can check the order of calls as
// well as the rows and the blocked state that result.
class SpyList : public StationRowList {
 public:
  explicit SpyList(Recorder& r) : r_(r) {}
  void Clear() override {
    r_.Note("list.Clear");
    StationRowList::Clear();
  }
  void Block(bool blocked) override {
    r_.Note(blocked ? "list.Block(true)" : "list.Block(false)");
    StationRowList::Block(blocked);
  }
  void Add(const std::u16string& text) override {
    r_.Note("list.Add " + Utf16ToUtf8(text));
    StationRowList::Add(text);
  }

 private:
  Recorder& r_;
};

class SpyView : public RadioSearchView {
 public:
  explicit SpyView(Recorder& r) : r_(r) {}
  void SetSearchButtonEnabled(bool e) override {
    r_.Note(std::string("cmdSearch=") + (e ? "on" : "off"));
  }
  void SetSearchTextEnabled(bool e) override {
    r_.Note(std::string("txtSearch=") + (e ? "on" : "off"));
  }
  void SetListHolderEnabled(bool e) override {
    r_.Note(std::string("PicListView=") + (e ? "on" : "off"));
  }
  void ProcessPendingMessages() override { r_.Note("events"); }
  void ShowFailure(const std::u16string& message) override {
    r_.Note("failure " + Utf16ToUtf8(message));
  }

 private:
  Recorder& r_;
};

class RadioSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    test::EnsureCoreApp();
    // The made-up hosts differ from each other so that the fake fetcher can tell from the start of
    // a URL which directory's page to return.
    ShoutcastDirectoryUrl = u"http://sc.test";
    ShoutcastTuneInUrl = u"http://tune.test";
    IcecastDirectoryUrl = u"http://ice.test";
    LiveDoorDirectoryUrl = u"http://ld.test";
    HinetDirectoryUrl = u"http://hn.test";
    // This is the text put in front of a station's id to form its address: id 5 becomes "hinet:5".
    HinetUrl = u"hinet:";
  }
  void TearDown() override {
    ShoutcastDirectoryUrl = kDefaultShoutcastDirectoryUrl;
    ShoutcastTuneInUrl = kDefaultShoutcastTuneInUrl;
    IcecastDirectoryUrl = kDefaultIcecastDirectoryUrl;
    LiveDoorDirectoryUrl = kDefaultLiveDoorDirectoryUrl;
    HinetDirectoryUrl = kDefaultHinetDirectoryUrl;
    HinetUrl.clear();
  }

  // A fetcher that notes the URL and answers with one station in the shape of the
  // directory the URL belongs to, or with a failure.
  PageFetcher Fake(bool fail = false) {
    // Called on a worker thread; of the fixture it touches just the recorder, which has its own
    // lock.
    return [this, fail](const std::u16string& url) {
      recorder.Note("fetch " + Utf16ToUtf8(url));
      HttpResult r;
      if (fail) {
        r.error = u"無法連線到伺服器";
        return r;
      }
      r.ok = true;
      if (url.starts_with(u"http://sc.test")) {
        r.text =
            u"[{\"id\":\"9\",\"mt\":\"audio/mpeg\",\"name\":\"SC &amp; "
            u"Co\",\"lc\":1,\"br\":128,\"x\":0}]";
      } else if (url.starts_with(u"http://ice.test")) {
        r.text = u"<p class=\"stream-description\">Ice</p><p class=\"streams\">MP3</p>";
      } else if (url.starts_with(u"http://ld.test")) {
        r.text =
            u"<span class=\"細\">LD</span><li class=\"listener\"><span><span "
            u"class=\"many\">4</span>";
      } else {
        r.text = u"<item id=\"5\" myTitle=\"HN\"/>";
      }
      return r;
    };
  }

  // Must stay ahead of the list and the view, which take a reference to it when they are built.
  Recorder recorder;
  SpyList list{recorder};
  SpyView view{recorder};
};

TEST_F(RadioSearchTest, RequestUrlsOfEveryDirectoryAndKind) {
  struct Case {
    int type, kind, genre;
    std::u16string text;
    std::optional<std::u16string> url;
  };
  const std::u16string sc = u"http://sc.test/embed_module?reqType=";
  // Kind 0 searches by genre and 1 by name. Genre indexes outside 0 to 27 give an empty key and
  // not a missing address. Characters with a meaning in a query are escaped in typed text, so
  // "a&b=c" is sent as a%26b%3Dc and stays one value. Directories 2 and 3 have a fixed address
  // whatever the kind, genre or text.
  const Case cases[] = {
      {0, 0, 0, u"", sc + u"GENRE_SEARCH&cnt=999&s=top"},
      {0, 0, 18, u"", sc + u"GENRE_SEARCH&cnt=999&s=R%26B"},
      {0, 0, 7, u"", sc + u"GENRE_SEARCH&cnt=999&s=new%20age"},
      {0, 0, -1, u"ignored", sc + u"GENRE_SEARCH&cnt=999&s="},
      {0, 0, 28, u"", sc + u"GENRE_SEARCH&cnt=999&s="},
      {0, 1, 3, u"jazz 電台", sc + u"KEYWORD_SEARCH&cnt=999&s=jazz%20%E9%9B%BB%E5%8F%B0"},
      {0, 1, 3, u"", sc + u"KEYWORD_SEARCH&cnt=999&s="},
      {0, 1, 3, u"a&b=c#d+e/f", sc + u"KEYWORD_SEARCH&cnt=999&s=a%26b%3Dc%23d%2Be%2Ff"},
      {1, 0, 0, u"", u"http://ice.test/search?search=top"},
      {1, 0, 18, u"", u"http://ice.test/search?search=R%26B"},
      {1, 0, 7, u"", u"http://ice.test/search?search=new%20age"},
      {1, 0, -1, u"", u"http://ice.test/search?search="},
      {1, 1, 0, u"日本 pop", u"http://ice.test/search?search=%E6%97%A5%E6%9C%AC%20pop"},
      {1, 1, 0, u"", u"http://ice.test/search?search="},
      {2, 0, 5, u"x", u"http://ld.test/list/a"},
      {2, 1, 5, u"x", u"http://ld.test/list/a"},
      {3, 1, -1, u"", u"http://hn.test/xml/radioList.jsp"},
      {0, 2, 0, u"", std::nullopt},  // neither option selected
      {1, -1, 0, u"", std::nullopt},
      {-1, 0, 0, u"", std::nullopt},  // no directory selected
      {4, 0, 0, u"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.type << "/" << c.kind << "/" << c.genre << "/" << Utf16ToUtf8(c.text));
    EXPECT_EQ(DirectoryRequestUrl({c.type, c.kind, c.genre, c.text}), c.url);
  }
}

TEST_F(RadioSearchTest, EveryGenreSendsItsKey) {
  // Listed by genre index and already in encoded form, as they appear in the address.
  const char16_t* keys[] = {u"top",     u"alternative", u"classical", u"contemporary", u"comedy",
                            u"country", u"spiritual",   u"new%20age", u"oldies",       u"jpop",
                            u"dance",   u"ska",         u"funk",      u"jazz",         u"metal",
                            u"mixed",   u"rap",         u"pop",       u"R%26B",        u"rock",
                            u"talk",    u"techno",      u"latin",     u"70s",          u"80s",
                            u"90s",     u"world",       u"game"};
  // Stops the test if the table has another length, since the loop below uses 28 as a fixed bound
  // for both tables.
  ASSERT_EQ(Genres().size(), std::size(keys));
  for (int k = 0; k < 28; ++k) {
    EXPECT_EQ(DirectoryRequestUrl({1, 0, k, u""}),
              u"http://ice.test/search?search=" + std::u16string(keys[k]));
  }
  EXPECT_EQ(Genres()[0].text, u"Top 精選 (Top Streams)");
  EXPECT_EQ(Genres()[18].text, u"節奏藍調 (R&B)");
  EXPECT_EQ(Genres()[23].text, u"70 年代音樂 (The '70s)");
  EXPECT_EQ(Genres()[27].text, u"遊戲音樂 (Game)");
}

TEST_F(RadioSearchTest, LocksAndRestoresTheControlsOfEachDirectory) {
  const std::string failed = "failure 無法取得電台清單：無法連線到伺服器";
  struct Case {
    const char* name;
    RadioSearchRequest request;
    bool fail;
    std::vector<std::string> log;
  };
  // Directories 0 and 1 clear the list first and then lock everything; 2 and 3 switch off just the
  // button, and do so before clearing. A genre search does not switch the search text back on. A
  // failure message comes last, when the controls are usable again. With no option selected the
  // controls are locked and restored without a fetch.
  const std::vector<Case> cases = {
      {"shoutcast by genre",
       {0, 0, 13, u"typed"},
       false,
       {"list.Clear", "PicListView=off", "cmdSearch=off", "txtSearch=off", "list.Block(true)",
        "events", "fetch http://sc.test/embed_module?reqType=GENRE_SEARCH&cnt=999&s=jazz",
        "list.Add SC & Co", "cmdSearch=on", "PicListView=on", "list.Block(false)"}},
      {"icecast by name",
       {1, 1, 0, u"ice"},
       false,
       {"list.Clear", "PicListView=off", "cmdSearch=off", "txtSearch=off", "list.Block(true)",
        "events", "fetch http://ice.test/search?search=ice", "list.Add Ice", "txtSearch=on",
        "cmdSearch=on", "PicListView=on", "list.Block(false)"}},
      {"shoutcast failure",
       {0, 1, 0, u"x"},
       true,
       {"list.Clear", "PicListView=off", "cmdSearch=off", "txtSearch=off", "list.Block(true)",
        "events", "fetch http://sc.test/embed_module?reqType=KEYWORD_SEARCH&cnt=999&s=x",
        "txtSearch=on", "cmdSearch=on", "PicListView=on", "list.Block(false)", failed}},
      {"icecast failure by genre",
       {1, 0, 0, u""},
       true,
       {"list.Clear", "PicListView=off", "cmdSearch=off", "txtSearch=off", "list.Block(true)",
        "events", "fetch http://ice.test/search?search=top", "cmdSearch=on", "PicListView=on",
        "list.Block(false)", failed}},
      {"no option selected",
       {0, 5, 0, u""},
       false,
       {"list.Clear", "PicListView=off", "cmdSearch=off", "txtSearch=off", "list.Block(true)",
        "events", "cmdSearch=on", "PicListView=on", "list.Block(false)"}},
      {"livedoor",
       {2, 0, 0, u""},
       false,
       {"cmdSearch=off", "list.Clear", "events", "fetch http://ld.test/list/a", "list.Add LD",
        "cmdSearch=on"}},
      {"hinet",
       {3, 1, 0, u"x"},
       false,
       {"cmdSearch=off", "list.Clear", "events", "fetch http://hn.test/xml/radioList.jsp",
        "list.Add HN", "cmdSearch=on"}},
      {"livedoor failure",
       {2, 0, 0, u""},
       true,
       {"cmdSearch=off", "list.Clear", "events", "fetch http://ld.test/list/a", "cmdSearch=on",
        failed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadioSearch search(list, view, Fake(c.fail));
    // The recorder is shared by all cases and keeps growing, so the entries from this point on are
    // the ones that belong to this search.
    const size_t before = recorder.Log().size();
    // The case with no option selected also expects true: having nothing to fetch is not a
    // failure.
    EXPECT_EQ(search.Search(c.request), !c.fail);
    const auto log = recorder.Log();
    EXPECT_THAT(std::vector<std::string>(log.begin() + static_cast<long>(before), log.end()),
                ElementsAreArray(c.log));
    EXPECT_FALSE(list.Blocked());
    if (c.fail) {
      EXPECT_THAT(list.Rows(), IsEmpty());
      EXPECT_TRUE(search.PageText().empty());
    }
  }
}

TEST_F(RadioSearchTest, ThePageTextIsWhatTheParserRead) {
  RadioSearch search(list, view, Fake());
  ASSERT_TRUE(search.Search({0, 0, 0, u""}));
  // This is the page after its reshaping, not as fetched: the quote before each colon is gone and
  // a line break stands before id. The entity &amp; is still in the page text, while the row's
  // name has it decoded.
  EXPECT_EQ(search.PageText(),
            u"[{\"\r\nid:\"9\",\"mt:\"audio/mpeg\",\"name:\"SC &amp; Co\",\"lc:1,\"br:128,\"x:0}]");
  EXPECT_THAT(list.Rows(), ElementsAre(StationRow{u"SC & Co", u"audio/mpeg", u"128 kbps",
                                                  u"http://tune.test/sbin/tunein-station.pls?id=9",
                                                  u"收聽人數：1", u""}));
  ASSERT_TRUE(search.Search({2, 0, 0, u""}));
  EXPECT_EQ(search.PageText(),
            u"<span class=\"細\">LD</span><li class=\"listener\"><span>4</span>");
  // A new search empties the list first: only the last search's rows are shown.
  EXPECT_THAT(list.Rows(),
              ElementsAre(StationRow{u"LD", u"", u" kbps 單聲道", u"", u"收聽人數：4", u""}));
  ASSERT_TRUE(search.Search({3, 0, 0, u""}));
  EXPECT_THAT(list.Rows(), ElementsAre(StationRow{u"HN", u"WMA", u"48 kbps", u"hinet:5",
                                                  u"收聽人數：未知", u""}));
}

TEST_F(RadioSearchTest, TheFetchRunsOffTheCallersThreadWhileItsEventsAreProcessed) {
  // Set on the caller's thread and read by the fetching thread, hence atomic. The plain variables
  // written by the fetcher are read after Search has returned.
  std::atomic<bool> timer_fired{false};
  std::thread::id fetch_thread;
  const std::thread::id caller = std::this_thread::get_id();
  int fetches = 0;
  RadioSearch search(list, view, [&](const std::u16string&) {
    ++fetches;
    fetch_thread = std::this_thread::get_id();
    // Answers only once the caller's thread has run its timer, which it can only do if it
    // keeps processing events during the fetch.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!timer_fired && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    HttpResult r;
    // If the caller's thread stood still, the timer could not fire, and after 10 seconds this
    // turns into a failed search instead of a test that hangs.
    r.ok = timer_fired;
    r.error = u"timer never ran";
    return r;
  });
  bool second_search_result = true;
  // Fires from inside the Search call below, while that call processes events.
  QTimer::singleShot(20, [&] {
    // A second press while the first search runs is ignored.
    EXPECT_TRUE(search.Busy());
    // Runs before the flag is set, and the fetch is waiting for that flag, so the first search is
    // certain to be still under way.
    second_search_result = search.Search({3, 0, 0, u""});
    timer_fired = true;
  });
  EXPECT_TRUE(search.Search({2, 0, 0, u""}));
  EXPECT_TRUE(timer_fired);
  EXPECT_FALSE(second_search_result);
  EXPECT_EQ(fetches, 1);
  EXPECT_NE(fetch_thread, caller);
  EXPECT_FALSE(search.Busy());
}

// A large page is read away from the caller's thread too: its timer keeps running after
// the page has arrived and before the rows are in, and the rows are added on its thread.
TEST_F(RadioSearchTest, TheFetchedPageIsReadOffTheCallersThread) {
  // 4 MiB of stations that are left out, then one that is not: a long walk for one row.
  std::u16string page;
  while (page.size() < (size_t{4} << 20)) page += u"item id=\"1\" myTitle=\"警廣\" ";
  // The title differs from that of the filler, so the one expected row can be recognised by its
  // name.
  page += u"item id=\"2\" myTitle=\"x\" ";
  std::atomic<bool> fetched{false};
  RadioSearch search(list, view, [&](const std::u16string&) {
    HttpResult r;
    r.ok = true;
    r.text = page;
    fetched = true;
    return r;
  });
  int ticks_while_reading = 0;
  bool searched = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // Counts timer ticks between the arrival of the page and the first row. If the page were read
    // on this thread, the timer could not fire in that span and the count would stay at 0.
    if (fetched && !searched && list.Rows().empty()) ++ticks_while_reading;
  });
  timer.start(1);
  EXPECT_TRUE(search.Search({kRadioHinet, 0, 0, u""}));
  searched = true;
  EXPECT_GE(ticks_while_reading, 3);
  ASSERT_EQ(list.Rows().size(), 1u);
  EXPECT_EQ(list.Rows()[0].name, u"x");
  // Far more than 2,000 entries were walked, but those left out do not count as stations found.
  EXPECT_FALSE(search.MoreFound());
}

// A page with more stations than the list shows gives the first 2,000 and says so; one with
// exactly 2,000 gives them all and says nothing, and a search that follows forgets it.
TEST_F(RadioSearchTest, ShowsTheFirst2000StationsOfALongerPageAndSaysThatMoreWereFound) {
  // The fetcher holds this by reference, so it has to be set before each search starts.
  size_t stations = 0;
  RadioSearch search(list, view, [&](const std::u16string&) {
    HttpResult r;
    r.ok = true;
    for (size_t i = 0; i < stations; ++i) {
      r.text += u"<item id=\"" + Utf8ToUtf16(std::to_string(i)) + u"\" myTitle=\"s\" />";
    }
    return r;
  });
  for (const auto& [count, more] :
       {std::pair{size_t{2001}, true}, {size_t{2000}, false}, {size_t{5000}, true}, {size_t{3}, false}}) {
    SCOPED_TRACE(count);
    stations = count;
    ASSERT_TRUE(search.Search({kRadioHinet, 0, 0, u""}));
    ASSERT_EQ(list.Rows().size(), std::min<size_t>(count, kMaxShownStations));
    // The ids run from 0, so for 2001 stations the last row must be number 1999; this shows that
    // the first ones are kept and the rest cut off.
    EXPECT_EQ(list.Rows().back().url, u"hinet:" + Utf8ToUtf16(std::to_string(list.Rows().size() - 1)));
    EXPECT_EQ(search.MoreFound(), more);
  }
}

// The same search over real HTTP against a local server.
TEST_F(RadioSearchTest, AWindowClosedDuringTheFetchIsNotTouchedAgain) {
  for (const int radio_type : {kRadioHinet, kRadioShoutcast}) {
    SCOPED_TRACE(radio_type);
    // A recorder, list and view of its own for each round, so that the log starts empty and its
    // last entry belongs to this search.
    Recorder calls;
    SpyList rows{calls};
    SpyView controls{calls};
    // The search belongs to a window that the event loop deletes during the fetch; the list
    // and the view here outlive it, so any later call on them shows up.
    auto* window = new QObject;
    // Captures nothing, so it can run to its end after the window and the search are gone. The 300
    // ms leave ample time for the deletion, which is asked for at 50 ms.
    auto* search = new RadioSearch(rows, controls, [](const std::u16string&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      HttpResult r;
      r.ok = true;
      r.text = u"<item id=\"1\" myTitle=\"One\" />";
      return r;
    });
    // Deletes the search while its own Search call is still waiting further up the stack. After
    // the wait that call must not use its members, and the pointer here must not be used once
    // Search has returned.
    QObject::connect(window, &QObject::destroyed, [search] { delete search; });
    QTimer::singleShot(50, window, [window] { window->deleteLater(); });
    RadioSearchRequest request;
    request.radioType = radio_type;
    request.searchType = kSearchByGenre;
    // A search whose window has gone reports false, even though the fetcher itself delivers a good
    // page.
    EXPECT_FALSE(search->Search(request));
    const std::vector<std::string> log = calls.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "events");  // nothing after the wait for the page began
    EXPECT_TRUE(rows.Rows().empty());
  }
}

TEST_F(RadioSearchTest, SearchesALocalServerAndRestoresTheControlsWhenItNeverAnswers) {
  test::TestHttpServer server([](const test::HttpRequest& req) {
    test::HttpResponse r;
    if (req.target.starts_with("/embed_module")) {
      r.headers.emplace_back("Content-Type", "application/json;charset=UTF-8");
      r.body = test::ReadFixtureBytes("shoutcast_answer.txt");
    } else if (req.target == "/xml/radioList.jsp") {
      r.headers.emplace_back("Content-Type", "text/xml; charset=utf-8");
      r.body = test::ReadFixtureBytes("hinet_radioList.xml");
    } else {
      // Reached by the Icecast request; the connection stays open without an answer until the
      // client's total limit of 800 ms ends it.
      r.hang = true;
    }
    return r;
  });
  // All three directories share one server, which tells them apart by path.
  ShoutcastDirectoryUrl = server.BaseUrl16();
  HinetDirectoryUrl = server.BaseUrl16();
  IcecastDirectoryUrl = server.BaseUrl16();
  // No fetcher is passed, so this search makes real requests and its options, the time limits
  // below, take effect.
  RadioSearch search(list, view);
  search.options().connectTimeoutMs = 500;
  search.options().totalTimeoutMs = 800;

  ASSERT_TRUE(search.Search({0, 0, 18, u""}));
  EXPECT_EQ(list.Rows().size(), 3u);
  EXPECT_EQ(list.Rows()[0].name, u"Jazz & Blues FM");
  ASSERT_TRUE(search.Search({3, 0, 0, u""}));
  EXPECT_EQ(list.Rows().size(), 4u);
  // Taken before the search that gets no answer, so exactly the two successful requests are
  // counted.
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/embed_module?reqType=GENRE_SEARCH&cnt=999&s=R%26B");
  EXPECT_EQ(requests[0].Header("User-Agent"), std::string(kHttpUserAgent));

  const size_t before = recorder.Log().size();
  EXPECT_FALSE(search.Search({1, 1, 0, u"never"}));
  const auto log = recorder.Log();
  // The log has no "fetch" entry here because that note comes from the fake fetcher; the rest
  // matches the order of a failed search by name.
  EXPECT_THAT(
      std::vector<std::string>(log.begin() + static_cast<long>(before), log.end()),
      ElementsAre("list.Clear", "PicListView=off", "cmdSearch=off", "txtSearch=off",
                  "list.Block(true)", "events", "txtSearch=on", "cmdSearch=on", "PicListView=on",
                  "list.Block(false)", "failure 無法取得電台清單：伺服器回應逾時"));
  EXPECT_THAT(list.Rows(), IsEmpty());
  EXPECT_TRUE(search.PageText().empty());
}

}  // namespace
}  // namespace tw
