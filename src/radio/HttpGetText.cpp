#include "radio/HttpGetText.h"

#include <curl/curl.h>
#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "core/DynamicLibrary.h"
#include "core/Text.h"
#include "core/Translate.h"

namespace tw {

namespace {

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The charset parameter of a Content-Type value, in lower case; empty when there is none.
std::string CharsetOf(std::string_view content_type) {
  const std::string lower = LowerAscii(content_type);
  size_t at = 0;
  while ((at = lower.find("charset", at)) != std::string::npos) {
    // Only a parameter name counts: it follows ";" or a blank.
    const bool starts_param =
        at > 0 && (lower[at - 1] == ';' || lower[at - 1] == ' ' || lower[at - 1] == '\t');
    size_t p = at + 7;
    while (p < lower.size() && (lower[p] == ' ' || lower[p] == '\t')) ++p;
    if (!starts_param || p >= lower.size() || lower[p] != '=') {
      at += 7;
      continue;
    }
    ++p;
    while (p < lower.size() && (lower[p] == ' ' || lower[p] == '\t')) ++p;
    std::string value;
    if (p < lower.size() && (lower[p] == '"' || lower[p] == '\'')) {
      const char quote = lower[p++];
      const size_t end = lower.find(quote, p);
      value = lower.substr(p, end == std::string::npos ? std::string::npos : end - p);
    } else {
      const size_t end = lower.find_first_of("; \t", p);
      value = lower.substr(p, end == std::string::npos ? std::string::npos : end - p);
    }
    return value;
  }
  return {};
}

std::u16string Utf16ToText(std::string_view bytes, bool big_endian) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<char16_t>(big_endian ? (a << 8) | b : (b << 8) | a));
  }
  if (bytes.size() % 2 != 0) out.push_back(u'\uFFFD');
  return out;
}

// Decodes through iconv; a byte that does not decode becomes U+FFFD. False when iconv does
// not know the charset.
bool IconvToText(std::string_view bytes, const char* charset, std::u16string& out) {
  iconv_t cd = iconv_open("UTF-16LE", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string utf16;
  utf16.resize(bytes.size() * 4 + 16);
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char* dst = utf16.data();
  size_t dst_left = utf16.size();
  while (in_left > 0) {
    if (iconv(cd, &in, &in_left, &dst, &dst_left) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      const size_t used = utf16.size() - dst_left;
      utf16.resize(utf16.size() * 2);
      dst = utf16.data() + used;
      dst_left = utf16.size() - used;
      continue;
    }
    // An invalid or cut-off sequence: one replacement character, then the next byte.
    if (dst_left < 2) {
      const size_t used = utf16.size() - dst_left;
      utf16.resize(utf16.size() * 2);
      dst = utf16.data() + used;
      dst_left = utf16.size() - used;
    }
    *dst++ = static_cast<char>(0xFD);
    *dst++ = static_cast<char>(0xFF);
    dst_left -= 2;
    ++in;
    --in_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  if (dst_left < 16) {
    const size_t used = utf16.size() - dst_left;
    utf16.resize(utf16.size() + 16);
    dst = utf16.data() + used;
    dst_left = utf16.size() - used;
  }
  iconv(cd, nullptr, nullptr, &dst, &dst_left);  // ends a shifted state
  iconv_close(cd);
  utf16.resize(utf16.size() - dst_left);
  out = Utf16ToText(utf16, false);
  return true;
}

// Web labels for the charsets the directories use, mapped to what iconv calls them; a label
// not listed here goes to iconv as written.
std::string IconvName(const std::string& label) {
  if (label == "big5" || label == "x-x-big5" || label == "cn-big5" || label == "csbig5" ||
      label == "cp950" || label == "x-big5") {
    return "CP950";
  }
  if (label == "big5-hkscs") return "BIG5-HKSCS";
  if (label == "gbk" || label == "gb2312" || label == "x-gbk" || label == "cp936" ||
      label == "gb_2312-80" || label == "csgb2312" || label == "euc-cn") {
    return "GBK";
  }
  if (label == "shift_jis" || label == "shift-jis" || label == "sjis" || label == "x-sjis" ||
      label == "ms_kanji" || label == "csshiftjis" || label == "windows-31j" || label == "cp932") {
    return "CP932";
  }
  std::string upper = label;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool IsUtf8Label(const std::string& l) {
  return l == "utf-8" || l == "utf8" || l == "unicode-1-1-utf-8";
}

// Latin-1 labels are read as Windows-1252, as browsers do: the two differ only in codes
// 128 to 159, which Latin-1 pages use for Windows punctuation when they use them at all.
bool IsWindows1252Label(const std::string& l) {
  return l == "windows-1252" || l == "cp1252" || l == "x-cp1252" || l == "iso-8859-1" ||
         l == "iso8859-1" || l == "iso_8859-1" || l == "latin1" || l == "l1" || l == "us-ascii" ||
         l == "ascii" || l == "iso-ir-100" || l == "cp819";
}

void DropLeadingBom(std::u16string& text) {
  if (!text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);
}

// Extra state of one transfer.
struct Transfer {
  std::string body;
  size_t cap = 0;
  bool too_large = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->body.size() + n > t->cap) {
    t->too_large = true;
    return 0;  // ends the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

// libcurl is opened on the first fetch, not linked: with its TLS, Kerberos and LDAP
// libraries it would be some 26 libraries mapped all day by a program that sits in the tray
// and may never search a directory. Only the header's types and constants are used here.
struct CurlApi {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
};

constexpr char kDefaultCurlLibrary[] = "libcurl.so.4";

// The library, loaded and initialised once for the whole run; null when it cannot be loaded
// or lacks a function. TW_LIBCURL names another file (for tests).
const CurlApi* Curl() {
  static const CurlApi* const api = []() -> const CurlApi* {
    const char* env = std::getenv("TW_LIBCURL");
    const char* file = env != nullptr && *env != '\0' ? env : kDefaultCurlLibrary;
    void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    auto* loaded = new CurlApi;  // kept for the rest of the run, as the library is
    const bool found = FindFunction(library, "curl_global_init", loaded->global_init) &&
                       FindFunction(library, "curl_easy_init", loaded->easy_init) &&
                       FindFunction(library, "curl_easy_cleanup", loaded->easy_cleanup) &&
                       FindFunction(library, "curl_easy_setopt", loaded->easy_setopt) &&
                       FindFunction(library, "curl_easy_perform", loaded->easy_perform) &&
                       FindFunction(library, "curl_easy_getinfo", loaded->easy_getinfo);
    if (!found || loaded->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      delete loaded;
      ::dlclose(library);
      return nullptr;
    }
    return loaded;
  }();
  return api;
}

std::u16string ReasonFor(CURLcode code, bool too_large) {
  if (too_large || code == CURLE_FILESIZE_EXCEEDED) return TW_TR("tw::HttpGetText", "網頁資料過大");
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return TW_TR("tw::HttpGetText", "找不到伺服器");
    case CURLE_COULDNT_CONNECT:
      return TW_TR("tw::HttpGetText", "無法連線到伺服器");
    case CURLE_OPERATION_TIMEDOUT:
      return TW_TR("tw::HttpGetText", "伺服器回應逾時");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return TW_TR("tw::HttpGetText", "網址不正確");
    case CURLE_TOO_MANY_REDIRECTS:
      return TW_TR("tw::HttpGetText", "重新導向次數過多");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return TW_TR("tw::HttpGetText", "安全連線失敗");
    default:
      return TW_TR("tw::HttpGetText", "下載網頁失敗");
  }
}

}  // namespace

std::u16string DecodeHttpBody(std::string_view body, std::string_view content_type) {
  const std::string label = CharsetOf(content_type);
  std::u16string text;
  if (!label.empty()) {
    if (IsUtf8Label(label)) {
      text = Utf8ToUtf16(body);
      DropLeadingBom(text);
      return text;
    }
    if (IsWindows1252Label(label)) return Windows1252ToUtf16(body);
    if (IconvToText(body, IconvName(label).c_str(), text)) {
      DropLeadingBom(text);
      return text;
    }
    // A charset nobody knows: fall through to the byte-order mark and UTF-8.
  }
  if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF") return Utf8ToUtf16(body.substr(3));
  if (body.size() >= 2 && body.substr(0, 2) == "\xFF\xFE")
    return Utf16ToText(body.substr(2), false);
  if (body.size() >= 2 && body.substr(0, 2) == "\xFE\xFF") return Utf16ToText(body.substr(2), true);
  return Utf8ToUtf16(body);
}

HttpResult HttpGetText(const std::u16string& url, const HttpOptions& options) {
  HttpResult result;
  const CurlApi* const api = Curl();
  if (api == nullptr) {
    result.error = TW_TR("tw::HttpGetText", "無法載入網路程式庫 libcurl");
    return result;
  }
  std::unique_ptr<CURL, decltype(api->easy_cleanup)> curl(api->easy_init(), api->easy_cleanup);
  if (!curl) {
    result.error = TW_TR("tw::HttpGetText", "下載網頁失敗");
    return result;
  }
  CURL* h = curl.get();
  Transfer transfer;
  transfer.cap = options.maxBodyBytes;
  const std::string url8 = Utf16ToUtf8(url);
  const std::string agent = options.userAgent.empty() ? std::string(kHttpUserAgent)
                                                      : options.userAgent;
  api->easy_setopt(h, CURLOPT_URL, url8.c_str());
  api->easy_setopt(h, CURLOPT_HTTPGET, 1L);
  api->easy_setopt(h, CURLOPT_USERAGENT, agent.c_str());
  api->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  api->easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api->easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  api->easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  api->easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  api->easy_setopt(h, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
  api->easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
  api->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
  api->easy_setopt(h, CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = api->easy_perform(h);
  if (code != CURLE_OK) {
    result.error = ReasonFor(code, transfer.too_large);
    return result;
  }
  api->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
  const char* content_type = nullptr;
  api->easy_getinfo(h, CURLINFO_CONTENT_TYPE, &content_type);
  result.text = DecodeHttpBody(transfer.body, content_type ? content_type : "");
  result.ok = true;
  return result;
}

}  // namespace tw
