// A hostile page of each directory, served at the body cap of 8 MiB and shaped to give as many
// rows as the walk can make, each carrying long values: the window keeps running while the page
// is fetched, read and shown (a 10 ms timer never waits 100 ms), its resident memory never
// peaks 100 MiB above what it was just before the search, and the list shows the first 2,000
// rows with the line that says more were found. Each case runs in a process of its own under
// ctest, so that one case's freed memory does not make room for the next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../TestHttpServer.h"
#include "RadioWindowFixture.h"
#include "core/Settings.h"
#include "radio/DirectoryUrls.h"
#include "radio/frmRadioList.h"
#include "ui/clsControl.h"
#include "ui/clsLictView.h"

namespace tw {
namespace {

using namespace std::chrono_literals;

constexpr size_t kPageBytes = size_t{8} << 20;  // the fetch's body cap

// `unit` repeated after `head` up to the cap, then `tail`; the rest filled with line breaks.
std::string Page(const std::string& head, const std::string& unit, const std::string& tail = "") {
  std::string page = head;
  page.reserve(kPageBytes);
  while (page.size() + unit.size() + tail.size() <= kPageBytes) page += unit;
  page += tail;
  page.resize(kPageBytes, '\n');
  return page;
}

struct Hostile {
  const char* name;
  int radioType;
  std::string (*body)();
  const char* contentType;
  size_t rows;      // shown
  bool more;        // the line saying more were found
  int nameLength;   // of the last row's name, all of
  char nameLetter;  // this letter
};

const Hostile kPages[] = {
    // Records without a name of their own before one name that fills the page: every row
    // takes that name, cut in the list to what a cell keeps.
    {"Shoutcast", kRadioShoutcast,
     [] {
       std::string records = "[";
       for (int i = 0; i < 1000; ++i) {
         records += "{\"id\":\"" + std::to_string(i) + "\",\"mt\":\"audio/mpeg\"},\n";
       }
       return Page(records + "{\"name\":\"", "n", "\"}]");
     },
     "application/json; charset=utf-8", 200, false, 259, 'n'},
    // Rows of ten characters, each carrying the long description and address set at the top.
    {"Icecast", kRadioIcecast,
     [] {
       return Page("<p class=\"stream-description\">" + std::string(90, 'd') +
                       "</p><a href=\"/listen/" + std::string(80, 'u') + ".m3u\">",
                   "streams\"><\n");
     },
     "text/html; charset=utf-8", kMaxShownStations, true, 90, 'd'},
    // Rows of 18 characters, each carrying a long link and title set at the top.
    {"LiveDoor", kRadioLiveDoor,
     [] {
       return Page("<li class=\"button\"><a href=\"" + std::string(400, 'u') +
                       "\"><span class=\"\xE7\xB4\xB0\">" + std::string(90, 't') + "<",
                   "listener\"><span>1<\n");
     },
     "text/html; charset=utf-8", kMaxShownStations, true, 90, 't'},
    // Items of 25 characters with no "<" after them.
    {"Hinet", kRadioHinet, [] { return Page("", "item id=\"1\" myTitle=\"x\"\n"); },
     "text/xml; charset=utf-8", kMaxShownStations, true, 1, 'x'},
    // Stations of 33 characters: far more than the 200 asked for.
    {"RadioBrowser", kRadioBrowser,
     [] { return Page("[{\"url\":\"http://a/\"}", ",\n{\"name\":\"n\",\"url\":\"http://a/\"}", "]"); },
     "application/json", kMaxShownStations, true, 1, 'n'},
};

void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM").
long long StatusKiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(key + ":")) return std::stoll(line.substr(key.size() + 1));
  }
  return -1;
}

class HostilePageTest : public test::RadioWindowFixture,
                        public testing::WithParamInterface<Hostile> {};

TEST_P(HostilePageTest, KeepsTheWindowRunningAndItsMemoryBoundedAndShowsTheFirstRows) {
  const Hostile& c = GetParam();
  // The page is made before the idle figure is taken, and handed to the server without a copy.
  std::string body = c.body();
  ASSERT_EQ(body.size(), kPageBytes);
  test::TestHttpServer server([&body, &c](const test::HttpRequest&) {
    test::HttpResponse r;
    r.headers = {{"Content-Type", c.contentType}};
    r.body = std::move(body);
    return r;
  });
  for (std::u16string* url : {&ShoutcastDirectoryUrl, &IcecastDirectoryUrl, &LiveDoorDirectoryUrl,
                              &HinetDirectoryUrl, &RadioBrowserUrl}) {
    *url = server.BaseUrl16();
  }

  frmRadioList w;
  w.Show();
  w.cmbRadioType()->SetListIndex(c.radioType);
  w.cmbRadioType_Click();
  if (c.radioType == kRadioShoutcast || c.radioType == kRadioIcecast ||
      c.radioType == kRadioBrowser) {
    w.SearchType(1)->click();
    w.txtSearch()->SetText(QStringLiteral("x"));
  }
  w.Search()->options().totalTimeoutMs = 120'000;
  bool painted = false;
  QTreeView* view = w.ListView()->hwnd();
  struct PaintWatch : QObject {
    bool* painted;
    bool armed = false;
    explicit PaintWatch(bool* p) : painted(p) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (armed && e->type() == QEvent::Paint) *painted = true;
      return false;
    }
  } watch(&painted);
  view->viewport()->installEventFilter(&watch);
  QApplication::processEvents();

  // The peak is counted from here (writing 5 to clear_refs resets VmHWM to the present size).
  const long long idle = StatusKiB("VmRSS");
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.flush();
    ASSERT_TRUE(reset.good()) << "cannot reset the peak of resident memory";
  }
  ASSERT_LE(StatusKiB("VmHWM"), idle + 1024);

  auto last = std::chrono::steady_clock::now();
  const auto started = last;
  std::chrono::steady_clock::duration longest{};
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const auto now = std::chrono::steady_clock::now();
    longest = std::max(longest, now - last);
    last = now;
  });
  ticker.start(10);
  bool ended = false;
  QObject::connect(&w, &frmRadioList::SearchEnded, [&](bool ok) { ended = ok; });
  w.cmdSearch_Click();
  // Until the list has drawn its rows once.
  watch.armed = true;
  view->viewport()->update();
  EXPECT_TRUE(QTest::qWaitFor([&] { return painted; }, 10'000));
  const auto took = std::chrono::steady_clock::now() - started;
  ticker.stop();
  const long long peak = StatusKiB("VmHWM");
  // The tick that ends the wait may not have come yet.
  longest = std::max(longest, std::chrono::steady_clock::now() - last);

  const auto ms = [](auto d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  };
  std::printf("%s: %d rows in %lld ms; longest wait of the 10 ms timer %lld ms; resident "
              "memory idle %.1f MiB, peak %.1f MiB (+%.1f MiB)\n",
              c.name, w.ListView()->ListCount(), static_cast<long long>(ms(took)),
              static_cast<long long>(ms(longest)), idle / 1024.0, peak / 1024.0,
              (peak - idle) / 1024.0);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(failures_.empty());
  EXPECT_LT(longest, 100ms);
  EXPECT_LT(peak - idle, 100 * 1024);

  ASSERT_EQ(static_cast<size_t>(w.ListView()->ListCount()), c.rows);
  EXPECT_EQ(w.lblMore()->text(), c.more ? QStringLiteral("只顯示前 2000 筆電台。") : QString());
  EXPECT_EQ(w.ListView()->text(static_cast<int>(c.rows) - 1, 0),
            QString(c.nameLength, QLatin1Char(c.nameLetter)));
}

INSTANTIATE_TEST_SUITE_P(EachDirectory, HostilePageTest, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<Hostile>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tw
