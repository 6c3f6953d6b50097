#pragma once
// The Radio Browser directory (radio-browser.info): its search request, the reading of its JSON
// answer into station rows, the choice of server, and the click report of a chosen station.
//
// The radio window reaches it through RadioSearch: cmbRadioType index kRadioBrowser searches
// it as SHOUTcast and Icecast are searched (by genre, the genre's key as the tag, or by name),
// and when the user chooses a row, RadioSearch::ReportChoice(row) reports the station's
// click. The stationuuid of each row is kept beside the list (RadioSearch::StationUuid), not in
// a column.
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "radio/HttpGetText.h"
#include "radio/StationRow.h"

namespace tw {

// The DNS name behind which the public servers stand.
inline constexpr char kRadioBrowserPoolName[] = "all.api.radio-browser.info";
// The most stations one search asks for.
inline constexpr int kRadioBrowserLimit = 200;

// "Tidewarden/<version>": the directory asks its clients to name themselves.
std::string RadioBrowserUserAgent();

// Host names of the servers behind a DNS name.
class HostResolver {
 public:
  virtual ~HostResolver() = default;
  // The host name of each address `name` resolves to, looked up back from the address, without
  // repeats; empty when nothing resolves. Called on a worker thread; blocks.
  virtual std::vector<std::string> HostNames(const std::string& name) = 0;
};

// getaddrinfo, then getnameinfo with NI_NAMEREQD for each address; an address without a
// name is left out.
class DnsHostResolver : public HostResolver {
 public:
  std::vector<std::string> HostNames(const std::string& name) override;
};

// The search request on `server` (scheme and host, no trailing slash): by name or by tag, with
// the key percent-encoded.
std::u16string RadioBrowserSearchUrl(std::u16string_view server, bool byName,
                                     std::u16string_view key);

// Reads a search answer (a JSON array of stations) into rows, appending each station's
// stationuuid to `uuids` in row order, until the list is Full. A station without an http or
// https address is left out. False when the text is not a JSON array; no rows are added then.
bool ReadRadioBrowserStations(std::u16string_view json, StationList& rows,
                              std::vector<std::u16string>& uuids);

// What one search brought back.
struct RadioBrowserAnswer {
  bool ok = false;        // a server answered with a readable list (possibly empty)
  std::u16string error;   // when not ok: why, for the user
  std::u16string text;    // the answer of the server that answered
  StationRowBuffer rows;
  std::vector<std::u16string> uuids;  // stationuuid of each row
};

class RadioBrowser {
 public:
  using Fetcher = std::function<HttpResult(const std::u16string& url)>;

  // Without a resolver the real DNS is used; without a fetcher, HttpGetText with `options`
  // and the program's own User-Agent.
  explicit RadioBrowser(std::shared_ptr<HostResolver> resolver = nullptr,
                        uint32_t seed = std::random_device{}());

  void SetFetcher(Fetcher fetcher) { fetcher_ = std::move(fetcher); }
  void SetResolver(std::shared_ptr<HostResolver> resolver) { resolver_ = std::move(resolver); }
  void SetSeed(uint32_t seed);
  HttpOptions& options() { return options_; }

  // The servers to try, in order: `configured` (the RadioBrowserUrl setting) alone when it is
  // set; else https:// and each host name behind kRadioBrowserPoolName, in a random order.
  std::vector<std::u16string> Servers(const std::u16string& configured);

  // Asks the servers in turn until one answers with a readable list: a failed fetch, an
  // error status or an unreadable answer moves to the next. Blocks; safe on a worker thread.
  RadioBrowserAnswer Search(const std::u16string& configured, bool byName,
                            const std::u16string& key);

  // Reports that the user chose the station, once, to /json/url/<uuid> on the server that
  // answered the last search, on a thread of its own; a failure is ignored. The future says
  // whether the server took it (callers may drop it). Nothing is sent without such a server
  // or without a uuid.
  std::shared_future<bool> ReportStationClick(const std::u16string& uuid);

 private:
  Fetcher FetcherOrDefault() const;

  std::shared_ptr<HostResolver> resolver_;
  Fetcher fetcher_;
  HttpOptions options_;
  std::mutex mutex_;  // guards the two below: searches run on workers
  std::mt19937 random_;
  std::u16string answered_;  // the server of the last answered search
};

}  // namespace tw
