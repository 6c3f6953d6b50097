/*
 * Fetches pages with HttpGetText from a TestHttpServer in the same process and checks both the
 * HttpResult and the requests the server recorded. Each test scripts its server with a lambda that
 * turns a request into a response, mostly through Page. A failed fetch is expected to have ok
 * false, an empty text and, where the test looks at it, a fixed message in error. The last test
 * calls DecodeHttpBody directly, with raw bytes and a content type, and needs no server.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "TestHttpServer.h"
#include "core/Text.h"
#include "radio/HttpGetText.h"

namespace tw {
namespace {

using test::HttpRequest;
using test::HttpResponse;
using test::TestHttpServer;

// An empty content_type leaves the header out altogether instead of sending it with an empty
// value.
HttpResponse Page(std::string body, std::string content_type = "text/html", int status = 200) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  if (!content_type.empty()) r.headers.emplace_back("Content-Type", std::move(content_type));
  return r;
}

TEST(HttpGetText, SendsTheUserAgentAndNoHeaderOfItsOwnBesideIt) {
  TestHttpServer server([](const HttpRequest&) { return Page("ok"); });
  const HttpResult r = HttpGetText(server.BaseUrl16() + u"/list/a");
  ASSERT_TRUE(r.ok) << Utf16ToUtf8(r.error);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/list/a");
  EXPECT_EQ(requests[0].Header("User-Agent"),
            "Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-en; rv:1.9.2) Gecko/20100115 "
            "Firefox/3.6");
  // Host and Accept are the client's own; nothing else (no cookies, no encodings, no cache
  // control) is added.
  std::set<std::string> names;
  // Header names are case-insensitive in HTTP, so they are lowered before the comparison. The set
  // makes their order irrelevant.
  for (const auto& [name, value] : requests[0].headers) {
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(c)));
    names.insert(lower);
  }
  EXPECT_EQ(names, (std::set<std::string>{"host", "user-agent", "accept"}));
}

TEST(HttpGetText, FollowsRedirectsWithTheSameUserAgent) {
  for (const int status : {301, 302, 303, 307}) {
    SCOPED_TRACE(status);
    TestHttpServer server([status](const HttpRequest& req) {
      if (req.target == "/start") {
        HttpResponse r = Page("moved", "text/plain", status);
        r.headers.emplace_back("Location", "/final?x=1");
        return r;
      }
      // The query is part of the comparison, so a client that dropped "?x=1" on the way would get
      // "wrong place".
      return Page(req.target == "/final?x=1" ? "arrived" : "wrong place");
    });
    const HttpResult r = HttpGetText(server.BaseUrl16() + u"/start");
    ASSERT_TRUE(r.ok) << Utf16ToUtf8(r.error);
    EXPECT_EQ(r.text, u"arrived");
    const auto requests = server.Requests();
    // One request for /start and one for the new address. The assertion also guards the index on
    // the next line.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("User-Agent"), std::string(kHttpUserAgent));
  }
}

TEST(HttpGetText, DecodesTheBodyByTheDeclaredCharsetAndReturnsErrorPages) {
  struct Case {
    const char* name;
    std::string body;
    std::string content_type;
    int status;
    std::u16string expected;
  };
  // The first two cases spell the same four characters, as 8 bytes in Big5 and as 12 bytes in
  // UTF-8, so only the declared charset can tell how to read them. The 404 case shows that an HTTP
  // error status still counts as a successful fetch and that its page is returned.
  const Case cases[] = {
      {"big5", "\xA4\xA4\xA4\xE5\xB9\x71\xA5\x78", "text/html; charset=big5", 200, u"中文電台"},
      {"utf-8", "\xE4\xB8\xAD\xE6\x96\x87\xE9\x9B\xBB\xE5\x8F\xB0", "text/xml;charset=UTF-8", 200,
       u"中文電台"},
      {"404 body", "<h1>Not here</h1>", "text/html", 404, u"<h1>Not here</h1>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler holds c by reference. That works because the server is destroyed at the end of
    // each round, before c goes away.
    TestHttpServer server(
        [&c](const HttpRequest&) { return Page(c.body, c.content_type, c.status); });
    const HttpResult r = HttpGetText(server.BaseUrl16() + u"/page");
    ASSERT_TRUE(r.ok) << Utf16ToUtf8(r.error);
    EXPECT_EQ(r.text, c.expected);
    EXPECT_TRUE(r.error.empty());
  }
}

TEST(HttpGetText, FailuresComeBackWithAReasonAndNoText) {
  {
    test::RefusingPort closed;
    const HttpResult r =
        HttpGetText(ToU16("http://127.0.0.1:" + std::to_string(closed.port()) + "/"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.text.empty());
    EXPECT_EQ(r.error, u"無法連線到伺服器");
  }
  {
    TestHttpServer server([](const HttpRequest&) {
      HttpResponse r;
      r.hang = true;
      return r;
    });
    // Short limits keep this case from waiting out the default total of 30,000 ms.
    HttpOptions quick;
    quick.connectTimeoutMs = 500;
    quick.totalTimeoutMs = 800;
    const HttpResult r = HttpGetText(server.BaseUrl16() + u"/", quick);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.text.empty());
    EXPECT_EQ(r.error, u"伺服器回應逾時");
  }
  {
    // An address with another scheme gets the message for a malformed address, not the one for a
    // failed connection.
    const HttpResult r = HttpGetText(u"file:///etc/passwd");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.text.empty());
    EXPECT_EQ(r.error, u"網址不正確");
  }
}

// libcurl is opened on the first fetch; without it (or with a file that is not libcurl) a
// fetch fails with its reason instead of ending the program. Each case runs in a fresh copy
// of this test program, since the library is opened once per run.
TEST(HttpGetText, WithoutItsLibraryAFetchFailsWithAReason) {
  // In this style GoogleTest starts the program anew for the death test instead of only forking
  // it. A forked child would inherit a libcurl that an earlier test had already opened, and
  // TW_LIBCURL would come too late.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The first file does not exist, so it cannot be opened at all. The second is the C math
  // library, which opens but has none of libcurl's functions.
  for (const char* file : {"/nonexistent/libcurl.so.4", "libm.so.6"}) {
    SCOPED_TRACE(file);
    // The child reports through its exit code, 0 when the result carries the expected message and
    // the server saw no request. TW_LIBCURL is set before the first fetch, and only in the child,
    // so the parent's environment stays as it was. _Exit ends the child without running static
    // destructors or exit handlers.
    EXPECT_EXIT(
        {
          ::setenv("TW_LIBCURL", file, 1);
          TestHttpServer server([](const HttpRequest&) { return Page("ok"); });
          const HttpResult r = HttpGetText(server.BaseUrl16() + u"/");
          const bool told = !r.ok && r.text.empty() && r.error == u"無法載入網路程式庫 libcurl";
          std::_Exit(told && server.Requests().empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

TEST(HttpGetText, RedirectsToOtherSchemesAreRefused) {
  // The first address is plain http and is accepted, so the refusal must come from checking the
  // redirect's target as well. The wording of the error is left open here.
  TestHttpServer server([](const HttpRequest&) {
    HttpResponse r = Page("moved", "text/plain", 302);
    r.headers.emplace_back("Location", "file:///etc/passwd");
    return r;
  });
  const HttpResult r = HttpGetText(server.BaseUrl16() + u"/");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.text.empty());
}

TEST(HttpGetText, BodiesAreCappedAtEightMebibytes) {
  const HttpOptions defaults;
  EXPECT_EQ(defaults.maxBodyBytes, 8u * 1024 * 1024);
  EXPECT_EQ(defaults.connectTimeoutMs, 10'000);
  EXPECT_EQ(defaults.totalTimeoutMs, 30'000);
  struct Case {
    size_t size;
    bool send_length;
    bool ok;
  };
  // The limit itself is still allowed: 8,388,608 bytes pass and 8,388,609 do not. Both sizes run
  // with and without a declared length, because an oversized body is noticed at a different moment
  // in each.
  const Case cases[] = {
      {defaults.maxBodyBytes, true, true},
      {defaults.maxBodyBytes, false, true},
      {defaults.maxBodyBytes + 1, true, false},   // refused from the declared length
      {defaults.maxBodyBytes + 1, false, false},  // refused while it streams in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.size << (c.send_length ? " with" : " without") << " length");
    TestHttpServer server([&c](const HttpRequest&) {
      HttpResponse r = Page(std::string(c.size, 'x'), "text/plain");
      r.sendLength = c.send_length;
      return r;
    });
    const HttpResult r = HttpGetText(server.BaseUrl16() + u"/big");
    EXPECT_EQ(r.ok, c.ok) << Utf16ToUtf8(r.error);
    if (c.ok) {
      // The body is all "x", and an ASCII byte becomes one UTF-16 unit, so the text length equals
      // the byte count.
      EXPECT_EQ(r.text.size(), c.size);
    } else {
      EXPECT_TRUE(r.text.empty());
      EXPECT_EQ(r.error, u"網頁資料過大");
    }
  }
}

// A known declared charset decides first, then a byte order mark, and UTF-8 is what remains. An
// unknown charset name counts as no declaration, and the mark itself does not appear in the text.
TEST(DecodeHttpBody, DeclaredCharsetThenByteOrderMarkThenUtf8) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string content_type;
    // A std::string keeps zero bytes, which the two UTF-16 bodies contain.
    std::string body;
    std::u16string expected;
  };
  // Some literals are split because a hex escape takes in as many hex digits as follow: "\xFF"
  // directly before "b" would be read as one escape. The s suffix keeps the zero bytes that a
  // plain C string would end at. In the UTF-16 cases F0 53 and 53 F0 are both U+53F0, in little
  // and big byte order. The xcharset case would come out as other characters if the name were
  // matched inside a longer word.
  const Case cases[] = {
      {"big5", "text/html; charset=big5", "\xA4\xA4\xA4\xE5\xB9\x71\xA5\x78", u"中文電台"},
      {"Big5 quoted, upper case", "text/html; Charset=\"Big5\"", "\xB9\x71\xA5\x78", u"電台"},
      {"gbk", "text/html; charset=GBK", "\xD6\xD0\xCE\xC4\xB5\xE7\xCC\xA8", u"中文电台"},
      {"gb2312 read as gbk", "text/html; charset=gb2312", "\xD6\xD0\xCE\xC4", u"中文"},
      {"shift_jis", "text/html; charset=Shift_JIS",
       "\x93\xFA\x96\x7B\x82\xCC\x83\x89\x83\x57\x83\x49", u"日本のラジオ"},
      {"iso-8859-1", "text/html; charset=ISO-8859-1", "caf\xE9 \xA9", u"café ©"},
      {"windows-1252", "text/html; charset=windows-1252", "\x93hi\x94 \x80", u"“hi” €"},
      {"utf-8 with its mark", "text/html; charset=utf-8", "\xEF\xBB\xBFok", u"ok"},
      {"mark: utf-8", "text/html", "\xEF\xBB\xBF\xE5\x8F\xB0", u"台"},
      {"mark: utf-16le", "application/xml",
       "\xFF\xFE\xF0\x53"
       "a\x00"s,
       u"台a"},
      {"mark: utf-16be", "",
       "\xFE\xFF\x53\xF0\x00"
       "a"s,
       u"台a"},
      {"nothing declared", "text/html", "\xE5\x8F\xB0", u"台"},
      {"unknown charset", "text/html; charset=x-no-such-thing", "\xE5\x8F\xB0", u"台"},
      {"bad bytes in big5", "text/html; charset=big5",
       "a\xFF"
       "b",
       u"a\uFFFDb"},
      {"bad bytes in utf-8", "text/html",
       "a\xC0"
       "b",
       u"a\uFFFDb"},
      {"charset as a word in another parameter", "text/html; xcharset=big5", "\xE5\x8F\xB0", u"台"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeHttpBody(c.body, c.content_type), c.expected);
  }
}

}  // namespace
}  // namespace tw
