#pragma once
// The program's one HTTP access: a synchronous GET of a directory page.
#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

// Sent with every request unless the options name another, and no other header of the
// program's own.
inline constexpr std::string_view kHttpUserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-en; rv:1.9.2) Gecko/20100115 Firefox/3.6";

struct HttpOptions {
  long connectTimeoutMs = 10'000;         // to make the connection
  long totalTimeoutMs = 30'000;           // for the whole transfer, redirects included
  size_t maxBodyBytes = 8 * 1024 * 1024;  // a longer body is a failure
  std::string userAgent;                  // empty: kHttpUserAgent
};

struct HttpResult {
  bool ok = false;
  std::u16string text;   // the body as text, whatever the status; empty on failure
  std::u16string error;  // on failure, a short reason for the user
  long status = 0;       // the HTTP status of the last response; 0 when none arrived
};

// Redirects are followed and the status code is not examined. The body is decoded by the
// charset the response declares, else by its byte-order mark, else as UTF-8. A connection
// that fails, a host that does not resolve, a time-out or a body over the cap is a failure.
HttpResult HttpGetText(const std::u16string& url, const HttpOptions& options = {});

// The decoding rule of HttpGetText: `content_type` is the Content-Type header's value.
std::u16string DecodeHttpBody(std::string_view body, std::string_view content_type);

}  // namespace tw
