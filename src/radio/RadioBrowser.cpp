#include "radio/RadioBrowser.h"

#include <netdb.h>
#include <sys/socket.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <algorithm>
#include <cmath>
#include <thread>

#include "core/Text.h"
#include "radio/RadioSearch.h"
#include "radio/ReplaceHTML.h"

#ifndef TW_VERSION
#define TW_VERSION "0"
#endif

namespace tw {

namespace {

constexpr std::u16string_view kNoServer = u"找不到 Radio Browser 伺服器";
constexpr std::u16string_view kUnreadable = u"伺服器的回答無法讀取";

std::u16string ToText(const QString& s) { return s.toStdU16String(); }

// A text field, trimmed and with its character references decoded; empty when absent or not
// a text.
std::u16string TextField(const QJsonObject& station, const char* key) {
  const QJsonValue v = station.value(QLatin1String(key));
  if (!v.isString()) return {};
  return TrimBlanks(ReplaceHTML(TrimBlanks(ToText(v.toString()))));
}

// An address field, trimmed; empty when absent or not a text.
std::u16string AddressField(const QJsonObject& station, const char* key) {
  const QJsonValue v = station.value(QLatin1String(key));
  return v.isString() ? TrimBlanks(ToText(v.toString())) : std::u16string();
}

// A count: a JSON number or a text of digits; 0 when absent, negative or not a number.
long long CountField(const QJsonObject& station, const char* key) {
  const QJsonValue v = station.value(QLatin1String(key));
  double d = 0;
  if (v.isDouble()) {
    d = v.toDouble();
  } else if (v.isString()) {
    bool ok = false;
    d = v.toString().trimmed().toDouble(&ok);
    if (!ok) d = 0;
  }
  if (!std::isfinite(d) || d < 0) return 0;
  return static_cast<long long>(std::min(d, 1e15));
}

std::u16string Number(long long n) { return ToU16(std::to_string(n)); }

bool IsStreamAddress(std::u16string_view url) {
  const std::u16string lower = ToText(QString::fromStdU16String(std::u16string(url)).toLower());
  return lower.starts_with(u"http://") || lower.starts_with(u"https://");
}

}  // namespace

std::string RadioBrowserUserAgent() { return std::string("Tidewarden/") + TW_VERSION; }

std::vector<std::string> DnsHostResolver::HostNames(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), "443", &hints, &found) != 0) return {};
  std::vector<std::string> names;
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    char host[NI_MAXHOST];
    if (getnameinfo(a->ai_addr, a->ai_addrlen, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0) {
      continue;
    }
    if (std::find(names.begin(), names.end(), host) == names.end()) names.emplace_back(host);
  }
  freeaddrinfo(found);
  return names;
}

std::u16string RadioBrowserSearchUrl(std::u16string_view server, bool byName,
                                     std::u16string_view key) {
  return std::u16string(server) + u"/json/stations/search?" + (byName ? u"name=" : u"tag=") +
         PercentEncode(key) + u"&limit=" + Number(kRadioBrowserLimit) +
         u"&hidebroken=true&order=votes&reverse=true";
}

bool ReadRadioBrowserStations(std::u16string_view json, StationList& rows,
                              std::vector<std::u16string>& uuids) {
  const QByteArray bytes = QByteArray::fromStdString(Utf16ToUtf8(json));
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray()) return false;
  for (const QJsonValue& entry : doc.array()) {
    if (!entry.isObject()) continue;
    const QJsonObject station = entry.toObject();
    std::u16string url = AddressField(station, "url_resolved");
    if (url.empty()) url = AddressField(station, "url");
    if (url.empty() || !IsStreamAddress(url)) continue;

    std::u16string name = TextField(station, "name");
    if (name.empty()) name = url;
    std::u16string codec = TextField(station, "codec");
    if (codec.empty()) codec = u"未知";
    const long long kbps = CountField(station, "bitrate");
    const std::u16string bitRate = kbps > 0 ? Number(kbps) + u" kbps" : u"未知";
    const std::u16string counts = u"票數 " + Number(CountField(station, "votes")) + u" / 點擊 " +
                                  Number(CountField(station, "clickcount"));
    const std::u16string country = TextField(station, "countrycode");
    const std::u16string tags = TextField(station, "tags");
    std::u16string place = country;
    if (!country.empty() && !tags.empty()) place += u" ";
    place += tags;

    AppendStationRow(rows, name, codec, bitRate, url, counts, place);
    uuids.push_back(AddressField(station, "stationuuid"));
  }
  return true;
}

RadioBrowser::RadioBrowser(std::shared_ptr<HostResolver> resolver, uint32_t seed)
    : resolver_(resolver ? std::move(resolver) : std::make_shared<DnsHostResolver>()),
      random_(seed) {}

void RadioBrowser::SetSeed(uint32_t seed) {
  std::lock_guard lock(mutex_);
  random_.seed(seed);
}

RadioBrowser::Fetcher RadioBrowser::FetcherOrDefault() const {
  if (fetcher_) return fetcher_;
  HttpOptions options = options_;
  options.userAgent = RadioBrowserUserAgent();
  return [options](const std::u16string& url) { return HttpGetText(url, options); };
}

std::vector<std::u16string> RadioBrowser::Servers(const std::u16string& configured) {
  if (!configured.empty()) return {configured};
  std::vector<std::u16string> servers;
  for (const std::string& host : resolver_->HostNames(kRadioBrowserPoolName)) {
    if (host.empty()) continue;
    servers.push_back(u"https://" + Utf8ToUtf16(host));
  }
  std::lock_guard lock(mutex_);
  std::shuffle(servers.begin(), servers.end(), random_);
  return servers;
}

RadioBrowserAnswer RadioBrowser::Search(const std::u16string& configured, bool byName,
                                        const std::u16string& key) {
  RadioBrowserAnswer answer;
  const std::vector<std::u16string> servers = Servers(configured);
  if (servers.empty()) {
    answer.error = std::u16string(kNoServer);
    return answer;
  }
  const Fetcher fetch = FetcherOrDefault();
  std::u16string reason;
  for (const std::u16string& server : servers) {
    HttpResult got = fetch(RadioBrowserSearchUrl(server, byName, key));
    if (!got.ok) {
      reason = got.error;
      continue;
    }
    if (got.status >= 400) {
      reason = u"伺服器回應錯誤（" + Number(got.status) + u"）";
      continue;
    }
    StationRowBuffer rows;
    std::vector<std::u16string> uuids;
    if (!ReadRadioBrowserStations(got.text, rows, uuids)) {
      reason = std::u16string(kUnreadable);
      continue;
    }
    {
      std::lock_guard lock(mutex_);
      answered_ = server;
    }
    answer.ok = true;
    answer.text = std::move(got.text);
    answer.rows = std::move(rows);
    answer.uuids = std::move(uuids);
    return answer;
  }
  answer.error = servers.size() > 1 ? u"沒有任何 Radio Browser 伺服器回應（" + reason + u"）"
                                    : reason;
  return answer;
}

std::shared_future<bool> RadioBrowser::ReportStationClick(const std::u16string& uuid) {
  std::promise<bool> promise;
  std::shared_future<bool> done = promise.get_future().share();
  std::u16string server;
  {
    std::lock_guard lock(mutex_);
    server = answered_;
  }
  if (server.empty() || uuid.empty()) {
    promise.set_value(false);
    return done;
  }
  const std::u16string url = server + u"/json/url/" + PercentEncode(uuid);
  std::thread([fetch = FetcherOrDefault(), url, promise = std::move(promise)]() mutable {
    const HttpResult got = fetch(url);
    promise.set_value(got.ok && got.status < 400);
  }).detach();
  return done;
}

}  // namespace tw
