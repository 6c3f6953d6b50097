// The LiveDoor station list: each station's DJ line is joined to its title, then a walk over
// every position recognises six markers in any letter case and emits a row at each listener
// count. Values are kept from station to station; entities are left as written.
#include <utility>

#include "core/Translate.h"
#include "radio/Parsers.h"
#include "radio/TextWalk.h"

namespace tw {

using walk::FindInWindow;
using walk::MatchesFolded;
using walk::Mid;
using walk::Pos;

void GetLiveDoor(const std::u16string& page, StationList& list) {
  const std::u16string listenersLabel = ListenersLabel();
  const std::u16string stereo = TW_TR("tw::GetLiveDoor", "雙聲道");
  const std::u16string mono = TW_TR("tw::GetLiveDoor", "單聲道");
  std::u16string s = walk::ReplaceAll(page, u"</a></li><li class=\"user\"><strong>DJ", u" DJ");
  s = walk::ReplaceAll(s, u"</strong>", u"");

  std::u16string url, name, rate, channels, type, listeners, bitRate;
  std::pair<std::u16string, std::u16string> bitRateFor;  // what bitRate was made from
  bool bitRateMade = false;
  const std::u16string_view gif = u".gif";
  const Pos n = static_cast<Pos>(s.size());
  for (Pos p = 1; p <= n; ++p) {
    const char16_t c = walk::FoldCase(s[p - 1]);
    if (c == u'b' && MatchesFolded(s, p, u"button\"><a href=\"")) {
      const Pos start = p + 17;
      if (const Pos q = FindInWindow(s, start, start + 500, u'"')) url = Mid(s, start, q - start);
    }
    if (c == u'細' && MatchesFolded(s, p, u"細\">")) {
      const Pos start = p + 3;
      if (const Pos q = FindInWindow(s, start, start + 100, u'<')) name = Mid(s, start, q - start);
    }
    if (c == u't') {
      if (MatchesFolded(s, p, u"tool/kbps_")) {
        const Pos start = p + 10;
        if (const Pos q = FindInWindow(s, start, start + 100, gif)) rate = Mid(s, start, q - start);
      }
      if (MatchesFolded(s, p, u"tool/ch_")) {
        const Pos start = p + 8;
        if (const Pos q = FindInWindow(s, start, start + 100, gif)) {
          channels = Mid(s, start, q - start);
        }
      }
      if (MatchesFolded(s, p, u"tool/type_")) {
        const Pos start = p + 10;
        if (const Pos q = FindInWindow(s, start, start + 100, gif)) {
          type = walk::ToUpper(Mid(s, start, q - start));
        }
      }
    }
    if (c == u'l' && MatchesFolded(s, p, u"listener\"><span>")) {
      const Pos start = p + 16;
      if (const Pos q = FindInWindow(s, start, start + 100, u'<')) {
        listeners = walk::ToUpper(Mid(s, start, q - start));
        // Column 2 is made again only when the rate or the channels changed.
        if (!bitRateMade || bitRateFor.first != rate || bitRateFor.second != channels) {
          bitRateMade = true;
          bitRateFor = {rate, channels};
          bitRate = rate + u" kbps " + (channels == u"stereo" ? stereo : mono);
        }
        AppendStationRow(list, name, type, bitRate, url, listenersLabel + listeners);
        if (list.Full()) return;
      }
    }
  }
}

}  // namespace tw
