#pragma once
// The directory search behind the radio directory window's search button: which page is
// requested, how its text is prepared, which parser reads it, and which controls are locked
// meanwhile. The fetch and the reading of the page run on a worker thread while the window
// keeps processing events; the rows reach the list on the window's thread.
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "radio/HttpGetText.h"
#include "radio/RadioBrowser.h"
#include "radio/StationRow.h"

namespace tw {

// The entries of cmbRadioType, by index.
inline constexpr int kRadioShoutcast = 0;
inline constexpr int kRadioIcecast = 1;
inline constexpr int kRadioLiveDoor = 2;
inline constexpr int kRadioHinet = 3;
// Source texts, for the translation lookup in context "tw::RadioSearch".
inline constexpr std::array<const char*, 4> kRadioTypeNames = {
    "SHOUTcast", "Icecast", QT_TRANSLATE_NOOP("tw::RadioSearch", "日本 LiveDoor"),
    QT_TRANSLATE_NOOP("tw::RadioSearch", "國內電台")};
// The fifth entry, after the four: searched as SHOUTcast and Icecast are (RadioBrowser.h).
inline constexpr int kRadioBrowser = 4;
inline constexpr std::u16string_view kRadioBrowserName = u"Radio Browser";

// The line under the list when a page held more stations than the list shows.
// Source text, for the translation lookup in context "tw::RadioSearch".
inline constexpr const char* kMoreStationsNotice = QT_TRANSLATE_NOOP("tw::RadioSearch", "只顯示前 2000 筆電台。");
static_assert(kMaxShownStations == 2000, "the notice names the number of rows shown");

// The SearchType options.
inline constexpr int kSearchByGenre = 0;
inline constexpr int kSearchByName = 1;

struct Genre {
  std::u16string text;       // the entry of cmbGenre (its source text)
  std::u16string_view key;   // what a genre search sends
  const char* source;        // the same text for the translation lookup ("tw::RadioSearch")
};
// The 28 entries of cmbGenre in order.
std::span<const Genre> Genres();
// The key of a cmbGenre index; empty when the index is outside the table (none selected).
std::u16string GenreKey(int index);

// UTF-8 percent-encoding of a query value: letters, digits and "-._~" stay, every other
// byte becomes %XX, so that "R&B" or a typed "&" cannot add a parameter.
std::u16string PercentEncode(std::u16string_view value);

// Puts each SHOUTcast record on a line of its own and drops the quote closing each field
// name: the field name "id": becomes " CR LF id:, then every ": becomes :.
std::u16string ShoutcastTextChanges(std::u16string_view page);
// Removes every <span class="many"> of the LiveDoor list.
std::u16string RemoveLiveDoorSpanTags(std::u16string_view page);

// What the window's controls hold when the search button is pressed.
struct RadioSearchRequest {
  int radioType = kRadioShoutcast;  // cmbRadioType's ListIndex
  int searchType = kSearchByGenre;  // the selected SearchType option
  int genreIndex = 0;               // cmbGenre's ListIndex
  std::u16string searchText;        // txtSearch
};

// The page a search requests; none when it requests none (a SHOUTcast or Icecast search
// with neither option selected, or no directory selected). Radio Browser searches are
// built by RadioBrowser, one request per server tried, and have none here either.
std::optional<std::u16string> DirectoryRequestUrl(const RadioSearchRequest& request);

// The window as the search drives it.
class RadioSearchView {
 public:
  virtual ~RadioSearchView() = default;
  virtual void SetSearchButtonEnabled(bool enabled) = 0;  // cmdSearch
  virtual void SetSearchTextEnabled(bool enabled) = 0;    // txtSearch
  virtual void SetListHolderEnabled(bool enabled) = 0;    // PicListView
  // Lets the window process its pending messages once.
  virtual void ProcessPendingMessages() = 0;
  // A fetch failed; the controls are already restored.
  virtual void ShowFailure(const std::u16string& message) = 0;
};

// Fetches one page; called on the worker thread.
using PageFetcher = std::function<HttpResult(const std::u16string& url)>;

class RadioSearch {
 public:
  // The fetcher defaults to HttpGetText with options(); one given here also serves the
  // Radio Browser searches.
  RadioSearch(StationList& list, RadioSearchView& view, PageFetcher fetcher = {});
  // A search under way when the object goes (its window closed meanwhile) ends without
  // touching it or its list and view again.
  ~RadioSearch();
  RadioSearch(const RadioSearch&) = delete;
  RadioSearch& operator=(const RadioSearch&) = delete;

  // Time-outs and body cap of the built-in fetcher.
  HttpOptions& options() { return options_; }

  // The search button. Returns once the list is filled (the window's events are processed
  // meanwhile); false when the fetch failed, after the failure was shown, or when a search
  // is already running.
  bool Search(const RadioSearchRequest& request);
  bool Busy() const { return busy_; }

  // The text of the last fetched page as the parser received it. It is kept here only, not
  // in the window's hidden txtRichEdit: a text field handed megabytes of text would hold the
  // window up for seconds and take a gigabyte.
  const std::u16string& PageText() const { return page_; }
  // The last search found more stations than the list shows (kMaxShownStations).
  bool MoreFound() const { return more_found_; }

  // The Radio Browser directory the searches of kRadioBrowser use: its server choice,
  // resolver, time-outs and fetcher. Set up before the first search.
  RadioBrowser& radioBrowser() { return *browser_; }
  // The stationuuid of a row of the last search; empty for rows of other directories and
  // for a row outside the list.
  std::u16string StationUuid(int row) const;
  // The user chose `row` (cmdOk_Click and the list's double click): a Radio Browser station
  // has its click reported, once, off the window's thread; other rows send nothing.
  std::shared_future<bool> ReportChoice(int row);

 private:
  // A page fetched, its text as the parser received it, and the rows read from it.
  struct PageRead {
    HttpResult fetched;  // its text moved to `page`
    std::u16string page;
    StationRowBuffer rows;
    std::vector<std::u16string> uuids;  // Radio Browser: the stationuuid of each row
  };

  bool SearchThreadRadio(const RadioSearchRequest& request);
  bool SearchWholeList(const RadioSearchRequest& request);
  // Fetches `url`, prepares its text and reads it with the parser of `radioType` on a worker
  // thread, waiting for it in a local event loop.
  PageRead ReadOffThread(const std::u16string& url, int radioType);
  // Asks Radio Browser on a worker thread in the same way.
  PageRead ReadRadioBrowserOffThread(bool byName, const std::u16string& key);
  PageRead RunOffThread(std::function<PageRead()> work);

  StationList& list_;
  RadioSearchView& view_;
  PageFetcher fetcher_;
  HttpOptions options_;
  std::u16string page_;
  std::shared_ptr<RadioBrowser> browser_ = std::make_shared<RadioBrowser>();
  std::vector<std::u16string> uuids_;  // of the rows of the last search
  bool busy_ = false;
  bool more_found_ = false;
  // Cleared when the object goes; a search checks it once its fetch returns.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tw
