/*
 * Tests the station search of one radio directory at three depths: through RadioSearch against a
 * local HTTP server, through RadioBrowser alone with a fake resolver and fetcher, and through the
 * JSON reader by itself. In the first group the global RadioBrowserUrl names the server; in the
 * second an empty address makes the browser ask the resolver for host names and try them in a
 * seeded random order. A search has to come before a click report, because the report goes to the
 * server that answered and names the station by the uuid kept beside its row.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "TestHttpServer.h"
#include "TestSupport.h"
#include "radio/DirectoryUrls.h"
#include "radio/RadioBrowser.h"
#include "radio/RadioSearch.h"

namespace tw {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// A resolver with a fixed answer that counts its calls.
class FakeResolver : public HostResolver {
 public:
  explicit FakeResolver(std::vector<std::string> names) : names_(std::move(names)) {}
  std::vector<std::string> HostNames(const std::string& name) override {
    // The lock lets a lookup run on another thread than the one that reads Asked(), which hands
    // out a copy so that no reference outlives the lock.
    std::lock_guard lock(mutex_);
    asked_.push_back(name);
    return names_;
  }
  std::vector<std::string> Asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  std::vector<std::string> names_;
  std::mutex mutex_;
  std::vector<std::string> asked_;
};

// The window as the search drives it: the last state of each control and the messages.
class StateView : public RadioSearchView {
 public:
  void SetSearchButtonEnabled(bool e) override { searchButton = e; }
  void SetSearchTextEnabled(bool e) override { searchText = e; }
  void SetListHolderEnabled(bool e) override { listHolder = e; }
  void ProcessPendingMessages() override {}
  void ShowFailure(const std::u16string& message) override {
    messages.push_back(Utf16ToUtf8(message));
  }
  bool searchButton = true, searchText = true, listHolder = true;
  std::vector<std::string> messages;
};

// The arguments are name, type, rate, address, counts and extra, in that order. All six have the
// same type, so swapped ones still compile and show up only as a failed comparison.
StationRow Row(std::u16string name, std::u16string type, std::u16string rate, std::u16string url,
               std::u16string counts, std::u16string extra) {
  return {std::move(name), std::move(type), std::move(rate),
          std::move(url),  std::move(counts), std::move(extra)};
}

test::HttpResponse Json(std::string body, int status = 200) {
  test::HttpResponse r;
  r.status = status;
  r.headers = {{"Content-Type", "application/json; charset=utf-8"}};
  r.body = std::move(body);
  return r;
}

// A search through the window's search flow against one local server named by RadioBrowserUrl.
// Any lookup of the public servers is a fault: the resolver is a fake that answers nothing.
class RadioBrowserSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    test::EnsureCoreApp();
    // The fake must be in place before the first search. The short limits below keep the case of a
    // server that never answers to about 0.8 seconds.
    search.radioBrowser().SetResolver(resolver);
    search.radioBrowser().options().connectTimeoutMs = 500;
    search.radioBrowser().options().totalTimeoutMs = 800;
  }
  void TearDown() override {
    // The address is a global, so leaving it set would point later tests at a server that has
    // already stopped.
    RadioBrowserUrl.clear();
    EXPECT_THAT(resolver->Asked(), IsEmpty());
  }
  void Use(const test::TestHttpServer& server) { RadioBrowserUrl = server.BaseUrl16(); }

  std::shared_ptr<FakeResolver> resolver = std::make_shared<FakeResolver>(std::vector<std::string>{});
  StationRowList list;
  StateView view;
  // Declared last, so the list and the view passed to it are built before it and destroyed after
  // it.
  RadioSearch search{list, view};
};

TEST_F(RadioBrowserSearchTest, NameSearchSendsTheQueryAndGivesTheRowsInOrder) {
  test::TestHttpServer server([](const test::HttpRequest&) {
    return Json(test::ReadFixtureBytes("radiobrowser_name.json"));
  });
  Use(server);
  // The text holds non-ASCII characters and a space to test the encoding: 古 becomes its three
  // UTF-8 bytes %E5%8F%A4, and the space becomes %20, not a plus sign. The genre index 0 must
  // leave no trace in a search by name.
  RadioSearchRequest request{kRadioBrowser, kSearchByName, 0, u"古典 樂"};
  ASSERT_TRUE(search.Search(request));

  ASSERT_EQ(server.Requests().size(), 1u);
  const test::HttpRequest sent = server.Requests()[0];
  EXPECT_EQ(sent.target,
            "/json/stations/search?name=%E5%8F%A4%E5%85%B8%20%E6%A8%82&limit=200"
            "&hidebroken=true&order=votes&reverse=true");
  EXPECT_EQ(sent.Header("User-Agent"), RadioBrowserUserAgent());
  EXPECT_THAT(RadioBrowserUserAgent(), testing::MatchesRegex("Tidewarden/[0-9]+(\\.[0-9]+)*"));

  // The station without an address is left out; the second has no url_resolved.
  EXPECT_THAT(
      list.Rows(),
      ElementsAre(Row(u"古典 樂 Radio & Friends", u"MP3", u"128 kbps",
                      u"http://stream.example.test:8000/classic", u"票數 120 / 點擊 35",
                      u"TW classical,piano"),
                  Row(u"古典 樂 Late Night", u"AAC+", u"未知", u"https://late.example.test/live.aac",
                      u"票數 7 / 點擊 0", u"JP"),
                  Row(u"古典 樂 été", u"未知", u"96 kbps", u"http://ete.example.test/stream.mp3",
                      u"票數 3 / 點擊 2", u"classical")));
  // The uuids follow the rows shown, not the stations received: row 2 has the one ending in c4
  // because a left-out station takes up no index. An index past the end or below zero gives an
  // empty text.
  EXPECT_EQ(search.StationUuid(0), u"9a1e6c52-5b7d-4c1e-9f0a-11aa22bb33c1");
  EXPECT_EQ(search.StationUuid(1), u"9a1e6c52-5b7d-4c1e-9f0a-11aa22bb33c2");
  EXPECT_EQ(search.StationUuid(2), u"9a1e6c52-5b7d-4c1e-9f0a-11aa22bb33c4");
  EXPECT_EQ(search.StationUuid(3), u"");
  EXPECT_EQ(search.StationUuid(-1), u"");
  EXPECT_THAT(view.messages, IsEmpty());
  EXPECT_TRUE(view.searchButton && view.searchText && view.listHolder);
  EXPECT_FALSE(list.Blocked());
}

TEST_F(RadioBrowserSearchTest, GenreSearchSendsTheKeyAsTheTag) {
  test::TestHttpServer server([](const test::HttpRequest&) {
    return Json(test::ReadFixtureBytes("radiobrowser_tag.json"));
  });
  Use(server);
  // The key of genre 18 contains an ampersand, which has to be sent as %26; left as it is, it
  // would end the tag and begin a new query parameter.
  RadioSearchRequest request{kRadioBrowser, kSearchByGenre, 18, u"ignored"};  // R&B
  ASSERT_TRUE(search.Search(request));

  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target,
            "/json/stations/search?tag=R%26B&limit=200&hidebroken=true&order=votes&reverse=true");
  EXPECT_THAT(list.Rows(),
              ElementsAre(Row(u"Soul & R&B Hits", u"MP3", u"192 kbps",
                              u"http://rnb.example.test/hits.mp3", u"票數 5021 / 點擊 812",
                              u"US r&b,soul"),
                          Row(u"Smooth R&B", u"OGG", u"112 kbps", u"https://smooth.example.test/ogg",
                              u"票數 40 / 點擊 6", u"GB r&b")));
  EXPECT_FALSE(view.searchText);  // genre mode leaves the search text locked
  EXPECT_TRUE(view.searchButton && view.listHolder);
}

TEST_F(RadioBrowserSearchTest, AnswersWithoutStationsEndWithTheReasonAndTheControlsBack) {
  struct Case {
    const char* what;
    test::HttpResponse answer;
    // The expected result of Search. An empty list counts as a completed search although it shows
    // a message too; the other answers here make it return false.
    bool searched;
    std::string message;
  };
  test::HttpResponse hang;
  hang.hang = true;
  const std::vector<Case> cases = {
      {"malformed", Json("[{\"name\": \"Cut"), false, "無法取得電台清單：伺服器的回答無法讀取"},
      {"not a list", Json("{\"name\": \"x\"}"), false, "無法取得電台清單：伺服器的回答無法讀取"},
      {"empty list", Json("[]"), true, "Radio Browser 找不到符合的電台。"},
      {"server error", Json("[]", 500), false, "無法取得電台清單：伺服器回應錯誤（500）"},
      {"no answer", hang, false, "無法取得電台清單：伺服器回應逾時"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestHttpServer server([&c](const test::HttpRequest&) { return c.answer; });
    Use(server);
    // Gives the search a row to remove, so that the empty list checked below proves the clearing
    // and not just that nothing was added.
    list.Add(u"left over");
    view = StateView{};
    EXPECT_EQ(search.Search({kRadioBrowser, kSearchByName, 0, u"x"}), c.searched);
    EXPECT_THAT(list.Rows(), IsEmpty());
    EXPECT_THAT(view.messages, ElementsAre(c.message));
    EXPECT_TRUE(view.searchButton && view.searchText && view.listHolder);
    EXPECT_FALSE(list.Blocked());
    EXPECT_EQ(search.StationUuid(0), u"");
  }
  {
    SCOPED_TRACE("refused");
    test::RefusingPort refusing;
    RadioBrowserUrl = u"http://127.0.0.1:" + ToU16(std::to_string(refusing.port()));
    view = StateView{};
    EXPECT_FALSE(search.Search({kRadioBrowser, kSearchByGenre, 0, u""}));
    EXPECT_THAT(list.Rows(), IsEmpty());
    EXPECT_THAT(view.messages, ElementsAre("無法取得電台清單：無法連線到伺服器"));
    // The search text is left out of this check because a genre search keeps it locked.
    EXPECT_TRUE(view.searchButton && view.listHolder);
  }
}

// Waits until `server` has had `count` requests, or `ms` milliseconds.
void AwaitRequests(const test::TestHttpServer& server, size_t count, int ms) {
  // Looks every 10 ms, so 300 ms means at most 30 rounds and anything under 10 ms means no wait.
  // It does not report which of the two ended it; the caller has to check the count itself.
  for (int i = 0; i < ms / 10 && server.Requests().size() < count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST_F(RadioBrowserSearchTest, AChoiceReportsItsClickOnceToTheServerThatAnswered) {
  test::TestHttpServer server([](const test::HttpRequest& r) {
    if (r.target.starts_with("/json/url/")) return Json("{\"ok\": true}");
    return Json(test::ReadFixtureBytes("radiobrowser_name.json"));
  });
  Use(server);
  ASSERT_TRUE(search.Search({kRadioBrowser, kSearchByName, 0, u"古典"}));

  std::shared_future<bool> reported = search.ReportChoice(1);
  // A bounded wait comes before get(), so a report that never finishes fails the test after 5
  // seconds instead of blocking it.
  ASSERT_EQ(reported.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_TRUE(reported.get());
  AwaitRequests(server, 3, 300);  // a second report, were there one, would show here
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].target, "/json/url/9a1e6c52-5b7d-4c1e-9f0a-11aa22bb33c2");
  EXPECT_EQ(server.Requests()[1].Header("User-Agent"), RadioBrowserUserAgent());

  // A row outside the list, or the rows of another directory, send nothing.
  EXPECT_FALSE(search.ReportChoice(7).get());
  search.Search({kRadioShoutcast, -1, 0, u""});  // no option selected: nothing fetched, no rows
  // Row 0 could be reported after the first search; the search of another directory has to make
  // its uuid unavailable.
  EXPECT_FALSE(search.ReportChoice(0).get());
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(RadioBrowserSearchTest, AFailedClickReportIsIgnored) {
  test::TestHttpServer server([](const test::HttpRequest& r) {
    // The failure is confined to the click: the search itself succeeds, and the error status must
    // come back as a false result, with no message and no change to the rows.
    if (r.target.starts_with("/json/url/")) return Json("", 500);
    return Json(test::ReadFixtureBytes("radiobrowser_tag.json"));
  });
  Use(server);
  ASSERT_TRUE(search.Search({kRadioBrowser, kSearchByGenre, 18, u""}));
  std::shared_future<bool> reported = search.ReportChoice(0);
  ASSERT_EQ(reported.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_FALSE(reported.get());
  EXPECT_EQ(list.Rows().size(), 2u);  // the list is as it was
  EXPECT_THAT(view.messages, IsEmpty());
}

// A fetcher for the server-selection tests: answers by host from a table, noting each URL;
// nothing reaches the network.
struct HostTable {
  std::map<std::u16string, HttpResult> answers;  // by "https://host"
  std::vector<std::u16string> asked;
  RadioBrowser::Fetcher Fetcher() {
    // The function keeps a pointer to this table, so the table must live as long as the function
    // may be called. The list of URLs has no lock; the tests read it after Search has returned or
    // the report's future has been waited for.
    return [this](const std::u16string& url) {
      asked.push_back(url);
      for (const auto& [server, answer] : answers) {
        if (url.starts_with(server + u"/")) return answer;
      }
      // A host without an entry acts as unreachable, so a test breaks a server simply by leaving
      // it out of the table.
      HttpResult failed;
      failed.error = u"無法連線到伺服器";
      return failed;
    };
  }
};

HttpResult Answer(std::string json, long status = 200) {
  HttpResult r;
  r.ok = true;
  r.status = status;
  r.text = Utf8ToUtf16(json);
  return r;
}

std::u16string ServerOf(const std::u16string& url) {
  return url.substr(0, url.find(u'/', 8));
}

TEST(RadioBrowserServers, TheConfiguredServerAloneElseEveryNameBehindThePoolOverHttps) {
  auto resolver = std::make_shared<FakeResolver>(
      std::vector<std::string>{"de1.api.test", "nl1.api.test", "at1.api.test", "fr1.api.test"});
  RadioBrowser browser(resolver, 1);
  EXPECT_THAT(browser.Servers(u"http://127.0.0.1:9"), ElementsAre(u"http://127.0.0.1:9"));
  EXPECT_THAT(resolver->Asked(), IsEmpty());

  const std::vector<std::u16string> servers = browser.Servers(u"");
  EXPECT_THAT(resolver->Asked(), ElementsAre(kRadioBrowserPoolName));
  // Compared as a set because the order is shuffled. A set would hide a name given twice, which is
  // why the size is checked separately.
  EXPECT_THAT(std::set<std::u16string>(servers.begin(), servers.end()),
              testing::UnorderedElementsAre(u"https://de1.api.test", u"https://nl1.api.test",
                                            u"https://at1.api.test", u"https://fr1.api.test"));
  EXPECT_EQ(servers.size(), 4u);

  // The order is random: the same seed gives the same order, the seeds between them several.
  std::set<std::vector<std::u16string>> orders;
  for (uint32_t seed = 0; seed < 20; ++seed) {
    // Two browsers with the same seed are compared on their first call, before either generator
    // has moved on. Four names allow 24 orders, so asking 20 seeds for more than 5 different ones
    // leaves wide room for repeats.
    RadioBrowser a(resolver, seed), b(resolver, seed);
    const std::vector<std::u16string> order = a.Servers(u"");
    EXPECT_EQ(order, b.Servers(u""));
    orders.insert(order);
  }
  EXPECT_GT(orders.size(), 5u);
}

TEST(RadioBrowserServers, AFailingServerMovesToTheNext) {
  test::EnsureCoreApp();
  auto resolver = std::make_shared<FakeResolver>(std::vector<std::string>{"a.test", "b.test"});
  RadioBrowser browser(resolver, 7);
  // Finds out which host seed 7 puts first. The loop sets the same seed again before each search,
  // since this call has already advanced the generator.
  const std::vector<std::u16string> order = browser.Servers(u"");
  ASSERT_EQ(order.size(), 2u);

  // Each way the first server can fail: no connection, an error status, an unreadable answer.
  const std::vector<std::optional<HttpResult>> failures = {
      std::nullopt, Answer("[]", 503), Answer("<html>busy</html>")};
  for (const std::optional<HttpResult>& failure : failures) {
    HostTable table;
    // No value means no table entry, which the fetcher turns into a failed connection.
    if (failure) table.answers[order[0]] = *failure;
    table.answers[order[1]] = Answer(test::ReadFixtureBytes("radiobrowser_tag.json"));
    // Replaces the fetcher of the previous round, whose table no longer exists.
    browser.SetFetcher(table.Fetcher());
    browser.SetSeed(7);
    const RadioBrowserAnswer answer = browser.Search(u"", false, u"R&B");
    ASSERT_TRUE(answer.ok) << Utf16ToUtf8(answer.error);
    // Exactly two requests: the failing server is not tried a second time, and the search stops at
    // the first usable answer.
    ASSERT_EQ(table.asked.size(), 2u);
    EXPECT_EQ(ServerOf(table.asked[0]), order[0]);
    EXPECT_EQ(ServerOf(table.asked[1]), order[1]);
    EXPECT_EQ(answer.rows.Size(), 2u);
    EXPECT_EQ(answer.uuids.size(), 2u);

    // The click goes to the server that answered.
    EXPECT_TRUE(browser.ReportStationClick(answer.uuids[0]).get());
    ASSERT_EQ(table.asked.size(), 3u);
    EXPECT_EQ(table.asked[2], order[1] + u"/json/url/b7c0d1e2-0000-4a4a-8b8b-000000000001");
  }
}

TEST(RadioBrowserServers, NoServerAnsweringSaysWhy) {
  {
    RadioBrowser browser(std::make_shared<FakeResolver>(std::vector<std::string>{}), 1);
    HostTable table;
    browser.SetFetcher(table.Fetcher());
    const RadioBrowserAnswer answer = browser.Search(u"", true, u"x");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, u"找不到 Radio Browser 伺服器");
    EXPECT_THAT(table.asked, IsEmpty());
    EXPECT_FALSE(browser.ReportStationClick(u"some-uuid").get());  // no server answered
  }
  {
    RadioBrowser browser(
        std::make_shared<FakeResolver>(std::vector<std::string>{"a.test", "b.test", "c.test"}), 1);
    HostTable table;
    // Two hosts cannot be reached and one answers with an error status, so all three are asked
    // whatever the order. The check of the message stops at the opening bracket and leaves open
    // which failure is quoted inside.
    table.answers[u"https://b.test"] = Answer("[]", 502);
    browser.SetFetcher(table.Fetcher());
    const RadioBrowserAnswer answer = browser.Search(u"", true, u"x");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(table.asked.size(), 3u);
    EXPECT_THAT(Utf16ToUtf8(answer.error), HasSubstr("沒有任何 Radio Browser 伺服器回應（"));
    EXPECT_EQ(answer.rows.Size(), 0u);
  }
}

TEST(RadioBrowserStations, ReadsWhatItCanAndLeavesOutWhatCannotBePlayed) {
  struct Case {
    const char* json;
    // Tells whether the text was a list at all, not whether it held stations: a list of unusable
    // items is readable and gives no rows.
    bool readable;
    std::vector<StationRow> rows;
  };
  const std::vector<Case> cases = {
      {"[]", true, {}},
      {"", false, {}},
      {"null", false, {}},
      {"[1, \"x\", null, []]", true, {}},
      // Counts as texts of digits, a negative click count, a blank name.
      {R"([{"name":"  ","url":"http://a.test/s","bitrate":"64","votes":"12","clickcount":-3}])",
       true,
       {Row(u"http://a.test/s", u"未知", u"64 kbps", u"http://a.test/s", u"票數 12 / 點擊 0", u"")}},
      // Addresses that are not http or https never reach the player.
      {R"([{"name":"a","url":"file:///etc/passwd"},{"name":"b","url_resolved":"lavfi://sine"},
          {"name":"c","url":" HTTPS://c.test/x "}])",
       true,
       {Row(u"c", u"未知", u"未知", u"HTTPS://c.test/x", u"票數 0 / 點擊 0", u"")}},
      // A field of the wrong kind reads as absent.
      {R"([{"name":7,"url":["http://x"],"url_resolved":"http://d.test/","codec":{},"tags":1}])",
       true,
       {Row(u"http://d.test/", u"未知", u"未知", u"http://d.test/", u"票數 0 / 點擊 0", u"")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    StationRowList rows;
    std::vector<std::u16string> uuids;
    EXPECT_EQ(ReadRadioBrowserStations(Utf8ToUtf16(c.json), rows, uuids), c.readable);
    EXPECT_EQ(rows.Rows(), c.rows);
    // None of these texts gives a uuid, yet the two lists must stay the same length, because a
    // row's index is also used to find its uuid.
    EXPECT_EQ(uuids.size(), c.rows.size());
  }
  // Nesting far past what the reader takes is refused, not followed down the stack.
  StationRowList rows;
  std::vector<std::u16string> uuids;
  EXPECT_FALSE(ReadRadioBrowserStations(std::u16string(200'000, u'[') , rows, uuids));
  EXPECT_THAT(rows.Rows(), IsEmpty());
}

}  // namespace
}  // namespace tw
