/*
 * Runs one search of a radio directory and puts the stations found into the window's list. Search
 * takes one of two paths by directory; both clear the last result, lock controls, leave fetching
 * and parsing to a worker, and fill the list back on the calling thread. While it waits,
 * RunOffThread runs an event loop, so the window stays live and may even be closed. For that
 * reason busy_ turns away a second search, and after the wait the code checks its own copy of
 * alive_ before it touches a member. Station uuids are kept in row order for the click report.
 */
#include "radio/RadioSearch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <mutex>
#include <thread>

#include "core/Text.h"
#include "core/Translate.h"
#include "radio/DirectoryUrls.h"
#include "radio/Parsers.h"
#include "radio/TextWalk.h"

namespace tw {

namespace {

// The source text is both what is shown and the lookup key for its translation; the key is what a
// directory is asked for and is not translated.
struct GenreEntry {
  const char* source;
  std::u16string_view key;
};

// The position in this table is the genre index that requests carry and the settings file stores,
// so moving or inserting an entry changes what a stored index means. QT_TRANSLATE_NOOP only marks
// the text for extraction; the translation happens where it is shown.
constexpr std::array<GenreEntry, 28> kGenres = {{
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "Top 精選 (Top Streams)"), u"top"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "另類音樂 (Alternative)"), u"alternative"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "古典音樂 (Classical)"), u"classical"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "當代音樂 (Contemporary)"), u"contemporary"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "喜劇音樂 (Comedy)"), u"comedy"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "鄉村音樂 (Country)"), u"country"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "心靈音樂 (Spiritual)"), u"spiritual"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "新世紀音樂 (New Age)"), u"new age"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "懷舊音樂 (Oldies)"), u"oldies"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "日本音樂 (Japan)"), u"jpop"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "舞曲音樂 (Dance/House)"), u"dance"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "斯卡音樂 (Ska)"), u"ska"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "瘋克音樂 (Funk)"), u"funk"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "爵士音樂 (Jazz)"), u"jazz"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "重金屬音樂 (Metal)"), u"metal"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "混合音樂 (Mixed)"), u"mixed"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "饒舌音樂 (Rap)"), u"rap"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "流行音樂 (Pop)"), u"pop"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "節奏藍調 (R&B)"), u"R&B"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "搖滾音樂 (Rock)"), u"rock"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "說唱音樂 (Talk)"), u"talk"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "數位音樂 (Techno)"), u"techno"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "拉丁音樂 (Latin)"), u"latin"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "70 年代音樂 (The '70s)"), u"70s"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "80 年代音樂 (The '80s)"), u"80s"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "90 年代音樂 (The '90s)"), u"90s"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "國家音樂 (World)"), u"world"},
    {QT_TRANSLATE_NOOP("tw::RadioSearch", "遊戲音樂 (Game)"), u"game"},
}};

constexpr const char* kFailure = QT_TRANSLATE_NOOP("tw::RadioSearch", "無法取得電台清單：%1");
constexpr const char* kNothingFound = QT_TRANSLATE_NOOP("tw::RadioSearch", "Radio Browser 找不到符合的電台。");
std::u16string T(const char* source) { return Translate("tw::RadioSearch", source); }

}  // namespace

// Built on the first call and kept until the program ends, so the returned span stays valid. The
// texts are the untranslated ones, converted to UTF-16, with the source beside them for a later
// Translate.
std::span<const Genre> Genres() {
  static const std::vector<Genre> genres = [] {
    std::vector<Genre> built;
    for (const GenreEntry& e : kGenres) built.push_back({Utf8ToUtf16(e.source), e.key, e.source});
    return built;
  }();
  return genres;
}

// Index 18 gives "R&B"; an index outside the table, such as -1 for no genre, gives an empty key,
// and the search is then sent with that empty key.
std::u16string GenreKey(int index) {
  if (index < 0 || index >= static_cast<int>(kGenres.size())) return {};
  return std::u16string(kGenres[static_cast<size_t>(index)].key);
}

// Works on the UTF-8 bytes, so one character outside ASCII becomes several escapes. Letters,
// digits and - . _ ~ pass unchanged: "new age" becomes "new%20age" and "R&B" becomes "R%26B",
// which keeps the & from starting another query parameter.
std::u16string PercentEncode(std::u16string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string out;
  for (const char ch : Utf16ToUtf8(value)) {
    // Where char is signed, a byte such as 0xE6 would be negative and b >> 4 would index before
    // kHex; as unsigned it gives 14 and 6, so "%E6".
    const auto b = static_cast<unsigned char>(ch);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_' || b == '~') {
      out.push_back(static_cast<char16_t>(b));
    } else {
      out.push_back(u'%');
      out.push_back(static_cast<char16_t>(kHex[b >> 4]));
      out.push_back(static_cast<char16_t>(kHex[b & 0xF]));
    }
  }
  return out;
}

// The inner replacement must run first, as the outer one removes the quote it looks for.
// {"id":12,"name":"x"} first has its id moved to a new line, after a quote and CR LF, and then
// "name": loses its closing quote, leaving id:12,"name:"x"} on that line.
std::u16string ShoutcastTextChanges(std::u16string_view page) {
  // The id field is matched with its quotes and colon, so that a value ending in "id"
  // ("Radio Madrid") keeps the quote that closes it.
  return walk::ReplaceAll(walk::ReplaceAll(page, u"\"id\":", u"\"\r\nid:"), u"\":", u":");
}

std::u16string RemoveLiveDoorSpanTags(std::u16string_view page) {
  return walk::ReplaceAll(page, u"<span class=\"many\">", u"");
}

// LiveDoor and HiNet have one fixed address and ignore the search type and key. Radio Browser and
// unknown directories give nullopt, as does a SHOUTcast or Icecast request with no option
// selected.
std::optional<std::u16string> DirectoryRequestUrl(const RadioSearchRequest& request) {
  switch (request.radioType) {
    case kRadioLiveDoor:
      return LiveDoorDirectoryUrl + u"/list/a";
    case kRadioHinet:
      return HinetDirectoryUrl + u"/xml/radioList.jsp";
    case kRadioShoutcast:
    case kRadioIcecast:
      break;
    default:
      return std::nullopt;
  }
  std::u16string key;
  if (request.searchType == kSearchByGenre) {
    key = GenreKey(request.genreIndex);
  } else if (request.searchType == kSearchByName) {
    key = request.searchText;
  } else {
    return std::nullopt;
  }
  if (request.radioType == kRadioShoutcast) {
    const std::u16string_view kind =
        request.searchType == kSearchByGenre ? u"GENRE_SEARCH" : u"KEYWORD_SEARCH";
    return ShoutcastDirectoryUrl + u"/embed_module?reqType=" + std::u16string(kind) +
           u"&cnt=999&s=" + PercentEncode(key);
  }
  // Icecast has a single search, so a genre key and a typed name go out in the same form.
  return IcecastDirectoryUrl + u"/search?search=" + PercentEncode(key);
}

RadioSearch::RadioSearch(StationList& list, RadioSearchView& view, PageFetcher fetcher)
    : list_(list), view_(view), fetcher_(std::move(fetcher)) {
  // The member is tested, not the parameter, which has been moved from. Radio Browser gets the
  // same fetcher, so a replaced one serves all directories.
  if (fetcher_) browser_->SetFetcher(fetcher_);
}

// A search still waiting in its event loop holds a copy of this pointer and sees the change once
// it resumes.
RadioSearch::~RadioSearch() { *alive_ = false; }

bool RadioSearch::Search(const RadioSearchRequest& request) {
  if (busy_) return false;
  busy_ = true;
  // A copy of the pointer, because alive_ itself is gone if the object is destroyed during the
  // search.
  const std::shared_ptr<bool> alive = alive_;
  const bool ok = (request.radioType == kRadioLiveDoor || request.radioType == kRadioHinet)
                      ? SearchWholeList(request)
                      : SearchThreadRadio(request);
  if (!*alive) return false;  // gone while the page was fetched
  busy_ = false;
  return ok;
}

// LiveDoor and HiNet: the whole list, with only the search button locked.
bool RadioSearch::SearchWholeList(const RadioSearchRequest& request) {
  view_.SetSearchButtonEnabled(false);
  list_.Clear();
  view_.ProcessPendingMessages();
  page_.clear();
  uuids_.clear();
  more_found_ = false;

  const std::shared_ptr<bool> alive = alive_;
  // The dereference relies on Search, which sends only LiveDoor and HiNet here; for those two an
  // address is always returned.
  PageRead read = ReadOffThread(*DirectoryRequestUrl(request), request.radioType);
  if (!*alive) return false;
  if (!read.fetched.ok) {
    view_.SetSearchButtonEnabled(true);
    view_.ShowFailure(Arg(T(kFailure), {read.fetched.error}));
    return false;
  }
  page_ = std::move(read.page);
  more_found_ = read.rows.MoreFound();
  // The worker filled a buffer of its own; the list is touched only here, on the calling thread.
  read.rows.AppendTo(list_);
  view_.SetSearchButtonEnabled(true);
  return true;
}

// SHOUTcast and Icecast: the list holder and the search text are locked too, and the list
// does not redraw while the rows go in.
bool RadioSearch::SearchThreadRadio(const RadioSearchRequest& request) {
  list_.Clear();
  page_.clear();
  uuids_.clear();
  more_found_ = false;
  view_.SetListHolderEnabled(false);
  view_.SetSearchButtonEnabled(false);
  view_.SetSearchTextEnabled(false);
  list_.Block(true);
  view_.ProcessPendingMessages();

  // Stays empty when nothing was fetched, which counts as a search that worked: Radio Browser with
  // no option selected returns true with an empty list.
  std::optional<PageRead> read;
  const std::shared_ptr<bool> alive = alive_;
  if (request.radioType == kRadioBrowser) {
    if (request.searchType == kSearchByGenre || request.searchType == kSearchByName) {
      const bool byName = request.searchType == kSearchByName;
      read = ReadRadioBrowserOffThread(byName,
                                       byName ? request.searchText : GenreKey(request.genreIndex));
    }
  } else if (const std::optional<std::u16string> url = DirectoryRequestUrl(request)) {
    read = ReadOffThread(*url, request.radioType);
  } else if (request.radioType == kRadioShoutcast) {
    GetShoutcast(page_, list_);  // no page requested: the parser reads the empty text
  } else if (request.radioType == kRadioIcecast) {
    GetIcecast(page_, list_);
  }
  if (!*alive) return false;

  bool ok = true;
  std::u16string failure;
  std::u16string notice;  // shown although the search worked
  // After a failure the list, the page and the uuids stay empty, as they were cleared at the
  // start.
  if (read && !read->fetched.ok) {
    ok = false;
    failure = read->fetched.error;
  } else if (read) {
    page_ = std::move(read->page);
    uuids_ = std::move(read->uuids);
    more_found_ = read->rows.MoreFound();
    read->rows.AppendTo(list_);
    if (request.radioType == kRadioBrowser && read->rows.Size() == 0) notice = T(kNothingFound);
  }

  // After a genre search the text field stays locked, as it belongs to the name option only.
  if (request.searchType == kSearchByName) view_.SetSearchTextEnabled(true);
  view_.SetSearchButtonEnabled(true);
  view_.SetListHolderEnabled(true);
  // Drawing resumes and the controls are free before a message is shown, so a view that blocks in
  // ShowFailure does not hold them locked.
  list_.Block(false);
  if (!ok) view_.ShowFailure(Arg(T(kFailure), {failure}));
  if (!notice.empty()) view_.ShowFailure(notice);
  return ok;
}

// The uuids are filled only by a Radio Browser search. For rows of other directories, or row -1,
// the result is empty, and ReportStationClick then sends nothing.
std::u16string RadioSearch::StationUuid(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= uuids_.size()) return {};
  return uuids_[static_cast<size_t>(row)];
}

std::shared_future<bool> RadioSearch::ReportChoice(int row) {
  return browser_->ReportStationClick(StationUuid(row));
}

RadioSearch::PageRead RadioSearch::ReadRadioBrowserOffThread(bool byName,
                                                             const std::u16string& key) {
  // The setting is copied here, on the calling thread, and the browser is captured by itself, so
  // the worker reads neither the global nor this object.
  return RunOffThread([browser = browser_, configured = RadioBrowserUrl, byName, key] {
    RadioBrowserAnswer answer = browser->Search(configured, byName, key);
    PageRead result;
    result.fetched.ok = answer.ok;
    result.fetched.error = std::move(answer.error);
    result.page = std::move(answer.text);
    result.rows = std::move(answer.rows);
    result.uuids = std::move(answer.uuids);
    return result;
  });
}

RadioSearch::PageRead RadioSearch::ReadOffThread(const std::u16string& url, int radioType) {
  PageFetcher fetch = fetcher_;
  if (!fetch) {
    fetch = [options = options_](const std::u16string& u) { return HttpGetText(u, options); };
  }
  return RunOffThread([fetch = std::move(fetch), url, radioType] {
    // The page's text changes and its parser, all on plain values: nothing here touches the
    // window, its list or this object.
    PageRead result;
    result.fetched = fetch(url);
    // A failed fetch goes back with its error, without a page or rows.
    if (!result.fetched.ok) return result;
    std::u16string& page = result.page;
    {
      // The fetched text goes before the parser runs: of a large page, every copy counts.
      std::u16string fetched = std::move(result.fetched.text);
      if (radioType == kRadioShoutcast) {
        // The change has to come before GetShoutcast, which is given the changed text; that same
        // text goes back as the page.
        page = ShoutcastTextChanges(fetched);
      } else if (radioType == kRadioLiveDoor) {
        page = RemoveLiveDoorSpanTags(fetched);
      } else {
        page = std::move(fetched);
      }
    }
    switch (radioType) {
      case kRadioShoutcast:
        GetShoutcast(page, result.rows);
        break;
      case kRadioIcecast:
        GetIcecast(page, result.rows);
        break;
      case kRadioLiveDoor:
        GetLiveDoor(page, result.rows);
        break;
      default:
        GetHinet(page, result.rows);
        break;
    }
    return result;
  });
}

// Runs the work on a thread and returns its result, keeping the caller's event loop turning
// meanwhile. The work must own all it uses: if the loop is ended early, the thread is detached and
// goes on after this call has returned.
RadioSearch::PageRead RadioSearch::RunOffThread(std::function<PageRead()> work) {
  // Shared with the worker, which may outlive this call if the event loop is ended from
  // outside (the application quitting).
  struct Shared {
    std::mutex mutex;
    bool done = false;
    PageRead result;
    QEventLoop* loop = nullptr;
  };
  auto shared = std::make_shared<Shared>();

  std::thread worker([shared, work = std::move(work)] {
    // Done outside the lock, or the caller would block on the mutex for the whole fetch instead of
    // reaching its event loop.
    PageRead result = work();
    std::lock_guard lock(shared->mutex);
    shared->result = std::move(result);
    shared->done = true;
    // Posted to the loop's thread; a loop already gone takes its posted events with it.
    if (shared->loop) {
      // The lock is still held, so the caller cannot clear the pointer and destroy its loop in the
      // middle of this call. The quit is queued because the worker may finish after the pointer is
      // set but before exec starts: a direct quit would then be lost, while a posted one is
      // handled once the loop runs.
      QMetaObject::invokeMethod(
          shared->loop, [loop = shared->loop] { loop->quit(); }, Qt::QueuedConnection);
    }
  });

  // Without an application object there is no event loop to keep alive, so the call simply blocks.
  // The join also makes the result readable without the lock.
  if (QCoreApplication::instance() == nullptr) {
    worker.join();
    return std::move(shared->result);
  }

  QEventLoop loop;
  bool wait;
  {
    std::lock_guard lock(shared->mutex);
    // If the worker has already finished, it saw no loop and posted no quit, so exec would wait
    // for an end that never comes.
    wait = !shared->done;
    if (wait) shared->loop = &loop;
  }
  if (wait) loop.exec();
  {
    std::lock_guard lock(shared->mutex);
    // Cleared under the lock, because the loop is a local: a worker that finishes later must not
    // post to it.
    shared->loop = nullptr;
    if (!shared->done) {
      // The loop ended before the work did. A thread still joinable when destroyed would terminate
      // the program, and a join would hold up quitting until the fetch ends; the shared state
      // lives on through the worker's own pointer.
      worker.detach();
      PageRead cancelled;
      cancelled.fetched.error = TW_TR("tw::RadioSearch", "搜尋已中斷");
      return cancelled;
    }
  }
  // Done is set, so this waits only for the worker's last steps, and the result can then be moved
  // out without the lock.
  worker.join();
  return std::move(shared->result);
}

}  // namespace tw
