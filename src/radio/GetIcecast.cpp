// The Icecast search result page: a walk over every position that recognises five markers
// in any letter case, cuts the value after each, and emits a row at each streams marker.
// The values are kept from station to station.
#include <array>

#include "core/Text.h"
#include "radio/DirectoryUrls.h"
#include "radio/Parsers.h"
#include "radio/ReplaceHTML.h"
#include "radio/TextWalk.h"

namespace tw {

using walk::FindInWindow;
using walk::MatchesFolded;
using walk::Mid;
using walk::Pos;

namespace {

std::u16string StreamTypeName(std::u16string_view value) {
  const std::u16string lower = walk::ToLower(value);
  if (lower == u"ogg vorbis") return u"OGG";
  if (lower == u"aac+") return u"AAC+";
  return u"MP3";
}

// For each ASCII character that begins a marker (in either case), the second letter of that
// marker; 0 for every other character.
constexpr std::array<char16_t, 128> kMarkerSecond = [] {
  std::array<char16_t, 128> second{};
  for (const std::u16string_view marker : {u"li", u"-d", u"/l", u"fo", u"st"}) {
    second[marker[0]] = marker[1];
    if (marker[0] >= u'a' && marker[0] <= u'z') second[marker[0] - 32] = marker[1];
  }
  return second;
}();

// The first position from `p` on whose two characters could begin a marker, or n + 1. Only
// an ASCII character can begin one: no other character folds to one of their first letters
// (the parser test checks every code unit). Most of a page is passed over here.
Pos NextMarkerCandidate(const char16_t* text, Pos p, Pos n) {
  for (; p < n; ++p) {
    const char16_t c = text[p - 1];
    if (c < 0x80 && kMarkerSecond[c] != 0 && walk::FoldCase(text[p]) == kMarkerSecond[c]) return p;
  }
  return n + 1;
}

}  // namespace

void GetIcecast(const std::u16string& page, StationList& list) {
  const std::u16string s = ReplaceHTML(page);
  std::u16string listeners, description, url, bitRate;
  const std::u16string listenersLabel = ListenersLabel();
  const std::u16string unknown = UnknownValue();
  std::u16string listenersText = listenersLabel;  // column 4, made again only when the count changes
  const Pos n = static_cast<Pos>(s.size());
  for (Pos p = NextMarkerCandidate(s.data(), 1, n); p <= n;
       p = NextMarkerCandidate(s.data(), p + 1, n)) {
    const char16_t c = walk::FoldCase(s[p - 1]);
    if (c == u'l' && MatchesFolded(s, p, u"listeners\">[")) {
      const Pos start = p + 12;
      if (const Pos q = FindInWindow(s, start, start + 500, u' ')) {
        listeners = Mid(s, start, q - start);
        listenersText = listenersLabel + listeners;
      }
    }
    if (c == u'-' && MatchesFolded(s, p, u"-description\">")) {
      const Pos start = p + 14;
      if (const Pos q = FindInWindow(s, start, start + 100, u'<')) {
        description = Mid(s, start, q - start);
      }
    }
    if (c == u'/' && MatchesFolded(s, p, u"/listen/")) {
      const Pos start = p;
      if (const Pos q = FindInWindow(s, start, start + 100, std::u16string_view(u".m3u"))) {
        url = IcecastDirectoryUrl + TrimSpaces(Mid(s, start, q + 4 - start));
      }
    }
    if (c == u'f' && MatchesFolded(s, p, u"format\" title=\"")) {
      const Pos start = p + 15;
      if (const Pos q = FindInWindow(s, start, start + 20, u'"')) {
        const std::u16string value = Mid(s, start, q - start);
        bitRate = (value.empty() || value == u"0 kbps") ? unknown : value;
      }
    }
    if (c == u's' && MatchesFolded(s, p, u"streams\">")) {
      const Pos start = p + 9;
      if (const Pos q = FindInWindow(s, start, start + 20, u'<')) {
        AppendStationRow(list, description, StreamTypeName(std::u16string_view(s).substr(
                                                static_cast<size_t>(start - 1),
                                                static_cast<size_t>(q - start))),
                         bitRate, url, listenersText);
        if (list.Full()) return;
      }
    }
  }
}

}  // namespace tw
