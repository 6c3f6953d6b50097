/*
 * Searches the Radio Browser station directory and reports station clicks back to it. A search
 * takes the configured server, or the shuffled host names found behind the pool's DNS name, and
 * asks one after another until an answer can be read into rows and uuids. The server that answered
 * is remembered, and a later click report goes to that one, so a report needs an earlier
 * successful search. The mutex guards the remembered server and the random generator; lookups and
 * fetches run outside it because they can block for long.
 */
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
#include <functional>
#include <optional>
#include <thread>

#include "core/Text.h"
#include "core/Translate.h"
#include "radio/RadioSearch.h"
#include "radio/ReplaceHTML.h"

#ifndef TW_VERSION
#define TW_VERSION "0"
#endif

namespace tw {

namespace {

// The macro only marks the text for the translation tools; the lookup happens in T each time the
// message is needed.
constexpr const char* kNoServer = QT_TRANSLATE_NOOP("tw::RadioBrowser", "找不到 Radio Browser 伺服器");
constexpr const char* kUnreadable = QT_TRANSLATE_NOOP("tw::RadioBrowser", "伺服器的回答無法讀取");
std::u16string T(const char* source) { return Translate("tw::RadioBrowser", source); }

std::u16string ToText(const QString& s) { return s.toStdU16String(); }

// A text field, trimmed and with its character references decoded; empty when absent or not
// a text.
std::u16string TextField(const QJsonObject& station, const char* key) {
  const QJsonValue v = station.value(QLatin1String(key));
  if (!v.isString()) return {};
  // Trimmed again after decoding, since a reference can turn into a blank at either end.
  return TrimBlanks(ReplaceHTML(TrimBlanks(ToText(v.toString()))));
}

// An address field, trimmed; empty when absent or not a text.
std::u16string AddressField(const QJsonObject& station, const char* key) {
  // Unlike in TextField, no character references are decoded: an ampersand in a query string
  // belongs to the address.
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
  // A text such as "nan" or "inf" can convert successfully, so finiteness is tested as well as the
  // sign.
  if (!std::isfinite(d) || d < 0) return 0;
  // The cap keeps the cast in range, as converting a double too large for long long is undefined.
  // The fraction is dropped: 127.9 gives 127.
  return static_cast<long long>(std::min(d, 1e15));
}

std::u16string Number(long long n) { return ToU16(std::to_string(n)); }

// Calls `each` with the text of every value of the JSON array `json`, in order, until it
// answers false. The walk follows only the brackets, the strings and the commas between the
// values; `each` reads and checks each value itself. False when the text is not an array so
// far as the walk can tell, or when `each` answered false.
bool ForEachArrayValue(std::string_view json, const std::function<bool(std::string_view)>& each) {
  const size_t n = json.size();
  size_t p = 0;
  const auto skipBlanks = [&] {
    while (p < n && (json[p] == ' ' || json[p] == '\t' || json[p] == '\n' || json[p] == '\r')) ++p;
  };
  skipBlanks();
  if (p == n || json[p] != '[') return false;
  ++p;
  skipBlanks();
  if (p < n && json[p] == ']') {
    ++p;
    skipBlanks();
    return p == n;
  }
  while (true) {
    const size_t start = p;
    // Counts the brackets opened inside the current value, so only a comma or closing bracket at
    // depth 0 ends it. In [{"a":[1,2]},3] the comma between 1 and 2 is at depth 2 and is passed
    // over, giving the values {"a":[1,2]} and 3.
    size_t depth = 0;
    bool inString = false;
    for (; p < n; ++p) {
      const char c = json[p];
      if (inString) {
        if (c == '\\') {
          // Skips the escaped character, so that \" does not end the string. A backslash at the
          // very end moves p past n, which is why the test after the loop is p >= n.
          ++p;
        } else if (c == '"') {
          inString = false;
        }
      } else if (c == '"') {
        inString = true;
      } else if (c == '[' || c == '{') {
        ++depth;
      } else if (c == ']' || c == '}') {
        if (depth == 0) break;
        --depth;
      } else if (c == ',' && depth == 0) {
        break;
      }
    }
    if (p >= n || json[p] == '}') return false;
    // A trailing comma, as in [1,], hands over an empty text here; it is up to the callback to
    // refuse it.
    if (!each(json.substr(start, p - start))) return false;
    // Steps past the delimiter in both cases: after a bracket only blanks may follow, after a
    // comma the next value starts.
    if (json[p++] == ']') {
      skipBlanks();
      return p == n;
    }
  }
}

// One value of an array, read on its own; none when its text is not exactly one JSON value.
std::optional<QJsonValue> ReadArrayValue(std::string_view text) {
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(text.size()) + 2);
  // The brackets let a bare number or string be parsed, since fromJson expects an array or object
  // at the top. An empty text becomes [] and fails the size check below.
  bytes.append('[').append(text.data(), static_cast<qsizetype>(text.size())).append(']');
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
    return std::nullopt;
  }
  return doc.array().at(0);
}

bool IsStreamAddress(std::u16string_view url) {
  const std::u16string lower = ToText(QString::fromStdU16String(std::u16string(url)).toLower());
  return lower.starts_with(u"http://") || lower.starts_with(u"https://");
}

}  // namespace

std::string RadioBrowserUserAgent() { return std::string("Tidewarden/") + TW_VERSION; }

std::vector<std::string> DnsHostResolver::HostNames(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo would list each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), "443", &hints, &found) != 0) return {};
  std::vector<std::string> names;
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    char host[NI_MAXHOST];
    // NI_NAMEREQD makes an address without a name fail instead of coming back as digits; the https
    // addresses are built from these names.
    if (getnameinfo(a->ai_addr, a->ai_addrlen, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0) {
      continue;
    }
    // One host often has both an IPv4 and an IPv6 address, and must be asked only once.
    if (std::find(names.begin(), names.end(), host) == names.end()) names.emplace_back(host);
  }
  freeaddrinfo(found);
  return names;
}

std::u16string RadioBrowserSearchUrl(std::u16string_view server, bool byName,
                                     std::u16string_view key) {
  // The server carries no trailing slash, and the key is encoded so that a "&" in it cannot start
  // another parameter.
  return std::u16string(server) + u"/json/stations/search?" + (byName ? u"name=" : u"tag=") +
         PercentEncode(key) + u"&limit=" + Number(kRadioBrowserLimit) +
         u"&hidebroken=true&order=votes&reverse=true";
}

bool ReadRadioBrowserStations(std::u16string_view json, StationList& rows,
                              std::vector<std::u16string>& uuids) {
  // Every value is checked before a row is added, so that an unreadable answer adds none;
  // and each is read on its own, so that a long answer never stands in memory as a document.
  const std::string bytes = Utf16ToUtf8(json);
  if (!ForEachArrayValue(bytes, [](std::string_view v) { return ReadArrayValue(v).has_value(); })) {
    return false;
  }
  const std::u16string unknown = UnknownValue();
  const std::u16string countsForm = TW_TR("tw::RadioBrowser", "票數 %1 / 點擊 %2");
  // Second pass over the same bytes: each value is known to be readable, so the optional is
  // dereferenced unchecked. Returning true without adding a row skips that entry; false only stops
  // the walk at a full list, so the result is ignored.
  ForEachArrayValue(bytes, [&](std::string_view value) {
    const QJsonValue entry = *ReadArrayValue(value);
    if (!entry.isObject()) return true;
    const QJsonObject station = entry.toObject();
    std::u16string url = AddressField(station, "url_resolved");
    if (url.empty()) url = AddressField(station, "url");
    if (url.empty() || !IsStreamAddress(url)) return true;

    std::u16string name = TextField(station, "name");
    if (name.empty()) name = url;
    std::u16string codec = TextField(station, "codec");
    if (codec.empty()) codec = unknown;
    const long long kbps = CountField(station, "bitrate");
    const std::u16string bitRate = kbps > 0 ? Number(kbps) + u" kbps" : unknown;
    const std::u16string counts =
        Arg(countsForm, {Number(CountField(station, "votes")), Number(CountField(station, "clickcount"))});
    const std::u16string country = TextField(station, "countrycode");
    const std::u16string tags = TextField(station, "tags");
    std::u16string place = country;
    if (!country.empty() && !tags.empty()) place += u" ";
    place += tags;

    AppendStationRow(rows, name, codec, bitRate, url, counts, place);
    if (rows.Full()) return false;
    uuids.push_back(AddressField(station, "stationuuid"));
    return true;
  });
  return true;
}

// A null resolver is replaced by the DNS one, so Servers can use resolver_ without a check.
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
  // Replaces whatever user agent the options held. The lambda owns its copy of the options and
  // does not refer to this object.
  options.userAgent = RadioBrowserUserAgent();
  return [options](const std::u16string& url) { return HttpGetText(url, options); };
}

std::vector<std::u16string> RadioBrowser::Servers(const std::u16string& configured) {
  // A configured server is the only candidate: there is no lookup and no fallback to the pool.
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
    answer.error = T(kNoServer);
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
    // HttpGetText reports success whatever the status, so an error page has to be turned away
    // here.
    if (got.status >= 400) {
      reason = Arg(TW_TR("tw::RadioBrowser", "伺服器回應錯誤（%1）"), {Number(got.status)});
      continue;
    }
    // Fresh for each server, so a failed answer leaves nothing behind in the result.
    StationRowBuffer rows;
    std::vector<std::u16string> uuids;
    if (!ReadRadioBrowserStations(got.text, rows, uuids)) {
      reason = T(kUnreadable);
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
  // Only the last server's reason is kept. It is wrapped in the general message when several were
  // tried, and shown as it is for a single one.
  answer.error =
      servers.size() > 1 ? Arg(TW_TR("tw::RadioBrowser", "沒有任何 Radio Browser 伺服器回應（%1）"), {reason}) : reason;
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
  // The thread captures everything by value and the fetcher is made before it starts, so it does
  // not touch this object and may outlive it. A future obtained from a promise does not block when
  // destroyed, so the caller may drop it.
  std::thread([fetch = FetcherOrDefault(), url, promise = std::move(promise)]() mutable {
    const HttpResult got = fetch(url);
    promise.set_value(got.ok && got.status < 400);
  }).detach();
  return done;
}

}  // namespace tw
