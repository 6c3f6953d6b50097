// The HiNet station list: an XML document of item elements, each with an id and a myTitle
// attribute. Stations whose title starts with one of thirteen prefixes are left out.
#include <array>

#include "core/Settings.h"
#include "radio/Parsers.h"
#include "radio/TextWalk.h"

namespace tw {

using walk::InStr;
using walk::InStrFolded;
using walk::Mid;
using walk::Pos;

namespace {

constexpr std::array<std::u16string_view, 13> kLeftOutPrefixes = {
    u"警廣", u"全國", u"Br",   u"ne",   u"大愛", u"古都", u"真心",
    u"臺北", u"台灣", u"正義", u"快樂", u"非凡", u"新客"};

bool LeftOut(std::u16string_view title) {
  const std::u16string_view head = title.substr(0, 2);
  for (const std::u16string_view prefix : kLeftOutPrefixes) {
    if (head == prefix) return true;
  }
  return false;
}

// True when only blanks and one "=" stand between the attribute name and its opening quote.
bool OnlyEqualsBetween(std::u16string_view s, Pos from, Pos to) {
  int equals = 0;
  for (Pos p = from; p < to; ++p) {
    const char16_t c = s[p - 1];
    if (c == u'=') {
      ++equals;
    } else if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') {
      return false;
    }
  }
  return equals == 1;
}

}  // namespace

void GetHinet(const std::u16string& page, StationList& list) {
  const std::u16string listeners = ListenersLabel() + UnknownValue();
  const std::u16string_view s = page;
  constexpr std::u16string_view kItem = u"item id";
  Pos end = 0;
  // The first "<" at or after the current item, found again only once the walk has passed
  // it, so that a page without "<" is still read in one pass.
  Pos next_lt = 0;
  bool lt_searched = false;
  while (true) {
    const Pos item = InStrFolded(s, end + 1, kItem);
    if (item == 0) break;
    // The id is the double-quoted value of the attribute; an item without one ends the walk.
    const Pos open = InStr(s, item + static_cast<Pos>(kItem.size()), u"\"");
    if (open == 0 || !OnlyEqualsBetween(s, item + static_cast<Pos>(kItem.size()), open)) break;
    // Both values lie inside this item's element: no attribute value holds a "<", so a
    // closing quote found only beyond the next one belongs to a later item, and the walk ends
    // rather than giving this station a value cut across items.
    if (!lt_searched || (next_lt != 0 && next_lt < item)) {
      next_lt = InStr(s, item, u"<");
      lt_searched = true;
    }
    const Pos element_end = next_lt;
    const auto inside = [element_end](Pos p) { return p != 0 && (element_end == 0 || p < element_end); };
    const Pos close = InStr(s, open + 1, u"\"");
    if (!inside(close)) break;
    const std::u16string id = Mid(s, open + 1, close - open - 1);
    // The title must belong to this item: a myTitle only after the next item's marker (or
    // none at all) ends the walk, rather than giving this station the next one's title.
    const Pos title_at = InStr(s, close, u"myTitle=");
    const Pos next_item = InStrFolded(s, close + 1, kItem);
    if (!inside(title_at) || (next_item != 0 && title_at > next_item)) break;
    if (title_at + 8 > static_cast<Pos>(s.size()) || s[title_at + 7] != u'"') break;
    const Pos title_end = InStr(s, title_at + 9, u"\"");
    if (!inside(title_end)) break;
    const std::u16string title = Mid(s, title_at + 9, title_end - title_at - 9);
    end = title_end;
    if (!LeftOut(title)) {
      AppendStationRow(
          list, StationRow{title, u"WMA", u"48 kbps", HinetUrl + id, listeners, u""});
      if (list.Full()) break;
    }
  }
}

}  // namespace tw
