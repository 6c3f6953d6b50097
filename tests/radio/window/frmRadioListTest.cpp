/*
 * Drives the station directory window through its own controls against a local HTTP server and
 * checks layout, field locking, accessible names, searching, failures, reopening and closing.
 * cmdSearch_Click does not return until the search has ended, but events keep running inside it,
 * so timers and signal handlers are set up before the call and their findings checked after it.
 * The directory addresses are globals that must point at the test server before the search starts.
 * Failure notices collect in failures_, and settings go to a temporary Setting.ini that Stored
 * reads back.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../TestHttpServer.h"
#include "../TestSupport.h"
#include "RadioWindowFixture.h"
#include "core/Ini.h"
#include "core/Settings.h"
#include "radio/DirectoryUrls.h"
#include "radio/frmRadioList.h"
#include "ui/FormRuntime.h"
#include "ui/ModTheme.h"
#include "ui/PictureBox.h"
#include "ui/clsControl.h"
#include "ui/clsLictView.h"

namespace tw {
namespace {

using namespace std::chrono_literals;

class RadioWindowTest : public test::RadioWindowFixture {
 protected:
  // Reads the file afresh on each call, so a test sees what the window has written so far, not
  // what it holds in memory. A key not yet written reads as empty, which the reopening test relies
  // on.
  std::string Stored(std::u16string_view key) const {
    return Utf16ToUtf8(IniRead(IniPath, u"Setting", key));
  }
  // The tests count on this fixture giving three rows, with station 1002 second and 1003 third.
  static test::HttpResponse ShoutcastPage() {
    test::HttpResponse r;
    r.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    r.body = test::ReadFixtureBytes("shoutcast_answer.txt");
    return r;
  }
  // The name option with a search text, as the user would set them.
  static void SearchByName(frmRadioList& w, const QString& text) {
    // A click rather than a set state, so that the option's handler runs: it opens the name field
    // and stores SearchType as 1 before the text goes in.
    w.SearchType(1)->click();
    w.txtSearch()->SetText(text);
  }
};

// Asks both the wrapper and the widget, because a widget also counts as disabled when a parent is.
// A true result needs both open; a false one needs just one of them shut.
bool Enabled(clsControl* c) { return c->Enabled() && c->hwnd()->isEnabled(); }

TEST_F(RadioWindowTest, LoadsWithItsControlsInPlaceAndFollowsTheDirectoryChosen) {
  // Also run at 120 dpi (QT_FONT_DPI, see CMakeLists.txt): the layout follows the screen.
  if (const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI"); dpi > 0) {
    // An inch is 1440 twips, so 120 dpi gives 12 twips per pixel and 96 dpi gives 15. The sizes
    // below are worked out from this ratio, so a wrong one ends the test here.
    ASSERT_EQ(TwipsPerPixel(), static_cast<int>(std::lround(1440.0 / dpi)));
  }
  frmRadioList w;
  w.Load();
  EXPECT_EQ(w.windowTitle(), "Radio List");
  // At 12 twips per pixel this is 728 by 459 pixels.
  EXPECT_EQ(w.size(), QSize(TwipsToPixels(8736), TwipsToPixels(5508)));

  ASSERT_EQ(w.cmbRadioType()->ListCount(), 5);
  const char* const directories[] = {"SHOUTcast", "Icecast", "日本 LiveDoor", "國內電台", "Radio Browser"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.cmbRadioType()->List(i), QString::fromUtf8(directories[i]));
  EXPECT_EQ(w.cmbRadioType()->ListIndex(), 0);
  ASSERT_EQ(w.cmbGenre()->ListCount(), 28);
  EXPECT_EQ(w.cmbGenre()->List(18), "節奏藍調 (R&B)");
  EXPECT_EQ(w.cmbGenre()->ListIndex(), 0);
  EXPECT_EQ(w.cmbRadioType()->ForeColor(), RGB(0, 0, 128));
  EXPECT_EQ(w.cmbGenre()->ForeColor(), RGB(0, 0, 128));
  EXPECT_EQ(w.txtSearch()->ForeColor(), RGB(64, 0, 0));
  EXPECT_EQ(w.cmdSearch()->text(), "搜 尋");
  EXPECT_EQ(w.cmdOk()->text(), "新 增");
  EXPECT_EQ(w.cmdCancel()->text(), "關 閉");
  EXPECT_EQ(w.txtRichEdit()->text(), "");
  // isVisibleTo tells whether the box would appear once the window does; isVisible is false for
  // any child of a window that is not shown.
  EXPECT_FALSE(w.picEdit()->isVisibleTo(&w));

  // The top row is one text line high; the list fills the window below it.
  const int line = TwipsPerPixel() == 12 ? 24 : 21;
  // The four boxes share one top edge, 60 twips down: 4 pixels at 96 dpi, 5 at 120.
  for (PictureBox* box : {w.picRadioType(), w.picGenre(), w.picSearch(), w.picSearch1()}) {
    EXPECT_EQ(box->height(), line);
    EXPECT_EQ(box->y(), TwipsToPixels(60));
  }
  EXPECT_EQ(w.picCancel()->height(), TwipsToPixels(380));
  // The list starts 5 pixels below the top row, so at 96 dpi its top is 4 + 21 + 5 = 30.
  EXPECT_EQ(w.PicListView()->geometry(),
            QRect(0, TwipsToPixels(60) + line + 5, w.width(), w.height() - TwipsToPixels(380) - 45));
  EXPECT_EQ(w.ListView()->ColumnsCount(), 6);
  EXPECT_EQ(w.ListView()->ColumnWidth(0),
            w.PicListView()->width() - 4 - (TwipsPerPixel() == 12 ? 21 : 17));
  // Columns 1 to 5 have no width but still hold texts: the address is read from column 3 and the
  // listeners from column 4. What the user sees of a row is drawn in column 0.
  for (int c = 1; c < 6; ++c) EXPECT_EQ(w.ListView()->ColumnWidth(c), 0);
  EXPECT_EQ(w.ListView()->RowHeight(), 45);

  // The first opening: the genre option, its field open and the name field shut.
  EXPECT_TRUE(w.SearchType(0)->isChecked());
  EXPECT_FALSE(w.SearchType(1)->isChecked());
  EXPECT_TRUE(Enabled(w.cmbGenre()));
  EXPECT_FALSE(Enabled(w.txtSearch()));
  // The settings folder starts empty, so this value was written while the window loaded, without a
  // click.
  EXPECT_EQ(Stored(u"SearchType"), "0");

  // LiveDoor has no search kinds: both options and fields shut, the button open.
  w.cmbRadioType()->SetListIndex(kRadioLiveDoor);
  // The handler is called directly, so the check does not depend on SetListIndex raising it.
  w.cmbRadioType_Click();
  EXPECT_FALSE(w.SearchType(0)->isEnabled());
  EXPECT_FALSE(w.SearchType(1)->isEnabled());
  EXPECT_FALSE(Enabled(w.cmbGenre()));
  EXPECT_FALSE(Enabled(w.txtSearch()));
  EXPECT_TRUE(Enabled(w.cmdSearch()));
  EXPECT_EQ(w.cmbGenre()->BackColor(), kSysButtonFace);
  EXPECT_EQ(w.txtSearch()->BackColor(), kSysButtonFace);

  // Icecast: the selected option decides again; the user then picks the name option.
  w.cmbRadioType()->SetListIndex(kRadioIcecast);
  w.cmbRadioType_Click();
  EXPECT_TRUE(w.SearchType(0)->isEnabled());
  // No option was clicked since LiveDoor: the genre option stayed checked while it was disabled,
  // and that alone reopens its field.
  EXPECT_TRUE(Enabled(w.cmbGenre()));
  EXPECT_FALSE(Enabled(w.txtSearch()));
  EXPECT_EQ(w.cmbGenre()->BackColor(), RGB(255, 255, 255));
  w.SearchType(1)->click();
  EXPECT_FALSE(w.SearchType(0)->isChecked());
  EXPECT_FALSE(Enabled(w.cmbGenre()));
  EXPECT_TRUE(Enabled(w.txtSearch()));
  EXPECT_EQ(w.txtSearch()->BackColor(), RGB(255, 255, 255));
  // The search kind is written at the click itself, unlike the genre and the search text, which
  // wait until the window closes.
  EXPECT_EQ(Stored(u"SearchType"), "1");
}

// The top row has no labels; a screen reader still finds each field by name, the list boxes
// also by their description (they read as their current entry), and the buttons by caption.
TEST_F(RadioWindowTest, AScreenReaderFindsEachFieldByName) {
  frmRadioList w;
  w.Load();
  const struct {
    QWidget* field;
    const char* name;
    QAccessible::Role role;
  } fields[] = {
      {w.cmbRadioType()->hwnd(), "電台目錄", QAccessible::ComboBox},
      {w.SearchType(0), "依音樂類型搜尋", QAccessible::RadioButton},
      {w.cmbGenre()->hwnd(), "音樂類型", QAccessible::ComboBox},
      {w.SearchType(1), "依名稱搜尋", QAccessible::RadioButton},
      {w.txtSearch()->hwnd(), "搜尋名稱", QAccessible::EditableText},
      {w.ListView()->hwnd(), "電台清單", QAccessible::Tree},
      {w.cmdSearch()->hwnd(), "搜 尋", QAccessible::Button},
      {w.cmdOk()->hwnd(), "新 增", QAccessible::Button},
      {w.cmdCancel()->hwnd(), "關 閉", QAccessible::Button},
  };
  for (const auto& f : fields) {
    // Qt owns the interface it returns, so the test does not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(f.field);
    ASSERT_NE(iface, nullptr) << f.name;
    EXPECT_EQ(iface->role(), f.role) << f.name;
    if (f.role == QAccessible::ComboBox) {
      EXPECT_EQ(iface->text(QAccessible::Description), QString::fromUtf8(f.name));
    } else {
      EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(f.name));
    }
  }
}

TEST_F(RadioWindowTest, ASearchLocksItsControlsWhileTheWindowKeepsRunningThenShowsTheRows) {
  // The handler runs on the server's thread, hence the atomics. They are declared before the
  // server so that they outlive it: locals are destroyed in reverse order, and the server stops in
  // its destructor.
  std::atomic<bool> asked{false};
  std::atomic<bool> answer{false};
  test::TestHttpServer server([&](const test::HttpRequest&) {
    asked = true;
    // If the window's events stood still, nothing would set the answer flag; the limit of 10 s
    // lets the test fail instead of hanging.
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (!answer && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(5ms);
    return ShoutcastPage();
  });
  ShoutcastDirectoryUrl = server.BaseUrl16();
  ShoutcastTuneInUrl = u"http://tune.test";

  frmRadioList w;
  w.Show();
  SearchByName(w, QStringLiteral("jazz piano"));

  // While the server holds its answer back, the window's own events go on and its search
  // controls are shut.
  int ticks = 0;
  bool locked = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // Ticks count only once the request has reached the server, so the first one falls in the
    // middle of the fetch.
    if (!asked) return;
    if (++ticks == 1) {
      locked = !Enabled(w.cmdSearch()) && !Enabled(w.txtSearch()) && !w.PicListView()->isEnabled() &&
               Enabled(w.cmdCancel()) && w.ListView()->ListCount() == 0;
      // Paints at once, while the search is still under way and the list is empty and locked.
      w.repaint();
    }
    // The fifth tick releases the answer, so reaching five shows that the event loop kept turning
    // during the fetch.
    if (ticks == 5) answer = true;
  });
  watch.start(10);
  bool ended = false;
  QObject::connect(&w, &frmRadioList::SearchEnded, [&](bool ok) { ended = ok; });
  w.cmdSearch_Click();
  watch.stop();

  EXPECT_TRUE(locked);
  EXPECT_GE(ticks, 5);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(failures_.empty());
  ASSERT_EQ(server.Requests().size(), 1u);
  // The space in the search text is sent as %20.
  EXPECT_EQ(server.Requests()[0].target, "/embed_module?reqType=KEYWORD_SEARCH&cnt=999&s=jazz%20piano");
  ASSERT_EQ(w.ListView()->ListCount(), 3);
  EXPECT_EQ(w.ListView()->text(0, 0), "Jazz & Blues FM");
  EXPECT_EQ(w.ListView()->text(1, 3), "http://tune.test/sbin/tunein-station.pls?id=1002");
  EXPECT_EQ(w.ListView()->text(2, 4), "收聽人數：0");
  EXPECT_TRUE(Enabled(w.cmdSearch()));
  EXPECT_TRUE(Enabled(w.txtSearch()));
  EXPECT_TRUE(w.PicListView()->isEnabled());
  EXPECT_NE(w.Search()->PageText().find(u"\nid:\"1002\""), std::u16string::npos);
  EXPECT_EQ(w.txtRichEdit()->text(), "");  // the page is kept by the search alone

  // The rows reach the screen through the list's custom drawing: a blue name in row 0.
  QApplication::processEvents();
  // Grabs what the viewport really paints. The name lies in the top 19 lines of the row, and the
  // colour limits are loose because anti-aliasing softens the edges of the letters.
  const QImage shot = w.ListView()->hwnd()->viewport()->grab().toImage();
  bool blue = false;
  for (int y = 0; y < 19 && !blue; ++y) {
    for (int x = 0; x < 120 && !blue; ++x) {
      const QRgb p = shot.pixel(x, y);
      blue = qBlue(p) > 200 && qRed(p) < 80 && qGreen(p) < 80;
    }
  }
  EXPECT_TRUE(blue);

  // Choosing: the selected row's column 3 goes back and the window hides.
  w.ListView()->SelectOnly(1);
  w.cmdOk_Click();
  EXPECT_EQ(w.Result().value_or(u""), u"http://tune.test/sbin/tunein-station.pls?id=1002");
  EXPECT_FALSE(w.isVisible());
  // Choosing hides the window but does not unload it, so its rows are still there for another
  // opening.
  EXPECT_TRUE(w.IsLoaded());
}

TEST_F(RadioWindowTest, ARadioBrowserStationIsSearchedByNameAndItsChoiceReported) {
  test::TestHttpServer server([](const test::HttpRequest& request) {
    test::HttpResponse r;
    r.headers = {{"Content-Type", "application/json"}};
    // The same server takes two kinds of request: the search gets the fixture, and the report of
    // the chosen station gets a short confirmation.
    r.body = request.target.starts_with("/json/stations/search?")
                 ? test::ReadFixtureBytes("radiobrowser_name.json")
                 : std::string("{\"ok\":true}");
    return r;
  });
  RadioBrowserUrl = server.BaseUrl16();
  frmRadioList w;
  w.Show();
  w.cmbRadioType()->SetListIndex(kRadioBrowser);
  w.cmbRadioType_Click();
  EXPECT_TRUE(w.SearchType(1)->isEnabled());
  SearchByName(w, QStringLiteral("古典"));
  w.cmdSearch_Click();
  ASSERT_TRUE(failures_.empty()) << Utf16ToUtf8(failures_[0]);
  ASSERT_GE(w.ListView()->ListCount(), 1);
  EXPECT_EQ(w.ListView()->text(0, 3), "http://stream.example.test:8000/classic");
  EXPECT_TRUE(Enabled(w.txtSearch()));

  w.ListView()->SelectOnly(0);
  w.cmdOk_Click();
  EXPECT_EQ(w.Result().value_or(u""), u"http://stream.example.test:8000/classic");
  const std::string click = "/json/url/9a1e6c52-5b7d-4c1e-9f0a-11aa22bb33c1";
  // The report may still be on its way when cmdOk_Click returns, so events run for up to 5 s until
  // the server has recorded it.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Requests() returns a copy, so it is kept in a variable: begin and end must come from the
        // same vector.
        const auto requests = server.Requests();
        return std::any_of(requests.begin(), requests.end(),
                           [&](const test::HttpRequest& r) { return r.target == click; });
      },
      5000));
}

TEST_F(RadioWindowTest, AFailedFetchIsToldAndGivesTheControlsBack) {
  test::TestHttpServer silent([](const test::HttpRequest&) {
    test::HttpResponse r;
    r.hang = true;
    return r;
  });
  test::RefusingPort refusing;
  ShoutcastDirectoryUrl = silent.BaseUrl16();
  LiveDoorDirectoryUrl = u"http://127.0.0.1:" + Utf8ToUtf16(std::to_string(refusing.port()));

  frmRadioList w;
  w.Show();
  // The silent server never answers, so this limit is what ends the first search.
  w.Search()->options().totalTimeoutMs = 400;
  SearchByName(w, QStringLiteral("x"));
  w.cmdSearch_Click();
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_TRUE(failures_[0].starts_with(u"無法取得電台清單：")) << Utf16ToUtf8(failures_[0]);
  // Longer than the fixed opening words, so a reason follows them.
  EXPECT_GT(failures_[0].size(), std::u16string_view(u"無法取得電台清單：").size());
  EXPECT_TRUE(Enabled(w.cmdSearch()));
  EXPECT_TRUE(Enabled(w.txtSearch()));
  EXPECT_TRUE(w.PicListView()->isEnabled());
  EXPECT_EQ(w.ListView()->ListCount(), 0);

  w.cmbRadioType()->SetListIndex(kRadioLiveDoor);
  w.cmbRadioType_Click();
  w.cmdSearch_Click();
  // The refused connection adds exactly one more notice, and no leftover of the first failure is
  // reported again.
  ASSERT_EQ(failures_.size(), 2u);
  EXPECT_TRUE(Enabled(w.cmdSearch()));
  EXPECT_FALSE(Enabled(w.txtSearch()));  // as LiveDoor leaves it

  // Nothing to choose: the window just hides.
  w.cmdOk_Click();
  EXPECT_FALSE(w.Result().has_value());
  EXPECT_FALSE(w.isVisible());
}

TEST_F(RadioWindowTest, TheChooserReopensAsItWasLeftAndWritesGenreAndTextOnlyAtTheEnd) {
  test::TestHttpServer server([](const test::HttpRequest&) { return ShoutcastPage(); });
  ShoutcastDirectoryUrl = server.BaseUrl16();
  ShoutcastTuneInUrl = u"http://tune.test";
  QWidget editor;
  editor.resize(400, 300);
  editor.show();
  ASSERT_EQ(frmRadioList::Instance(), nullptr);

  // First opening: a name search, then a double click on the third row.
  QTimer::singleShot(0, [&] {
    frmRadioList* w = frmRadioList::Instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isModal());
    w->cmbGenre()->SetListIndex(5);
    SearchByName(*w, QStringLiteral("blues"));
    w->cmdSearch_Click();
    QTreeView* view = w->ListView()->hwnd();
    const QRect row = w->ListView()->GetItemRect(2);
    // Mouse events at the row's own position take the path a user's would, through the view's hit
    // testing to the double click that chooses.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    if (w->isVisible()) w->Hide();  // a failed double click must not leave the test waiting
  });
  // The fallback "none" differs from both the current address "old" and the expected one, so a
  // dialog closed without a choice shows up clearly in the failure message.
  EXPECT_EQ(frmRadioList::ChooseStation(&editor, u"old").value_or(u"none"),
            u"http://tune.test/sbin/tunein-station.pls?id=1003");
  frmRadioList* w = frmRadioList::Instance();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Stored(u"SearchType"), "1");
  // Genre 5 and the text "blues" were set above, yet neither is in the file while the window is
  // merely hidden.
  EXPECT_EQ(Stored(u"Genre"), "");
  EXPECT_EQ(Stored(u"SearchName"), "");

  // Second opening: the same window, rows, selection, option and text; closed with "關 閉".
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(frmRadioList::Instance(), w);
    EXPECT_EQ(w->ListView()->ListCount(), 3);
    EXPECT_TRUE(w->ListView()->Selected(2));
    EXPECT_TRUE(w->SearchType(1)->isChecked());
    EXPECT_EQ(w->txtSearch()->text(), "blues");
    EXPECT_EQ(w->cmbGenre()->ListIndex(), 5);
    qobject_cast<QPushButton*>(w->cmdCancel()->hwnd())->click();
  });
  // Row 2 is still selected here, yet closing with this button gives back no station.
  EXPECT_FALSE(frmRadioList::ChooseStation(&editor, u"old").has_value());

  // Third: "新 增" with no row selected changes nothing.
  QTimer::singleShot(0, [&] {
    // Clears the selection left over from the first opening; otherwise the button would choose row
    // 2 again.
    w->ListView()->SetSelectList(false);
    qobject_cast<QPushButton*>(w->cmdOk()->hwnd())->click();
  });
  EXPECT_FALSE(frmRadioList::ChooseStation(&editor, u"old").has_value());
  // Three openings made one request: reopening shows the kept rows without fetching again.
  EXPECT_EQ(server.Requests().size(), 1u);

  // The program's end closes every window: only now are the genre and the text written.
  w->close();
  EXPECT_EQ(Stored(u"Genre"), "5");
  EXPECT_EQ(Stored(u"SearchName"), "blues");
  EXPECT_TRUE(QTest::qWaitFor([] { return frmRadioList::Instance() == nullptr; }, 2000));
}

TEST_F(RadioWindowTest, UnloadingDuringAFetchEndsTheSearchQuietly) {
  std::atomic<bool> asked{false};
  test::TestHttpServer silent([&](const test::HttpRequest&) {
    asked = true;
    test::HttpResponse r;
    r.hang = true;
    return r;
  });
  ShoutcastDirectoryUrl = silent.BaseUrl16();
  {
    // The genre list has 28 entries, so the stored 40 fits none of them and nothing is selected;
    // the file then holds -1 after closing. The temporary stream is closed at the end of the
    // statement, before the window reads the file.
    std::ofstream(IniPath, std::ios::binary) << "[Setting]\r\nGenre=40\r\n";
  }

  frmRadioList w;
  w.Show();
  // A backstop: if closing did not end the search, this limit would, and the failure it raised
  // would show in failures_.
  w.Search()->options().totalTimeoutMs = 1500;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    // Waits until the fetch is under way, and the IsLoaded test keeps later ticks from closing the
    // window again.
    if (asked && w.IsLoaded()) w.close();
  });
  closer.start(10);
  const auto started = std::chrono::steady_clock::now();
  w.cmdSearch_Click();
  closer.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

  // The window object is a local, so it can still be asked after unloading, although its controls
  // are gone and ListView gives null.
  EXPECT_FALSE(w.IsLoaded());
  EXPECT_EQ(w.ListView(), nullptr);
  EXPECT_TRUE(failures_.empty());
  EXPECT_EQ(Stored(u"Genre"), "-1");  // no genre selected
  EXPECT_EQ(Stored(u"SearchName"), "");
}

}  // namespace
}  // namespace tw
