#pragma once
// The entity decoding written the plain way, for the tests and the fuzz harness to hold the
// fast decoder to.
#include <string>
#include <string_view>

#include "core/Text.h"
#include "radio/ReplaceHTML.h"

namespace tw::test {

// The decoding written the plain way, step by step over the whole text: the reference that
// the fast decoder must agree with.
inline std::u16string PlainReplaceHTML(std::u16string_view text) {
  std::u16string s(text);
  // Decimal references, walking positions 1 to the starting length while the text shrinks.
  const size_t start_length = s.size();
  for (size_t p = 1; p <= start_length; ++p) {
    if (s.size() < p + 3) continue;
    const size_t i = p - 1;
    if (s[i] != u'&' || s[i + 1] != u'#') continue;
    size_t j = i + 2;
    bool moved = false;
    while (j < s.size() && s[j] >= u'0' && s[j] <= u'9') {
      ++j;
      moved = true;
    }
    if (moved) --j;
    if (j + 1 >= s.size() || s[j + 1] != u';') continue;
    const std::u16string number = s.substr(i + 2, j - i - 1);
    long long value = 0;
    bool ok = !number.empty();
    for (const char16_t c : number) {
      if (c < u'0' || c > u'9' || value > 255) {
        ok = false;
        break;
      }
      value = value * 10 + (c - u'0');
    }
    if (!ok || value > 255) continue;
    const char byte = static_cast<char>(value);
    s.replace(i, j + 2 - i, Windows1252ToUtf16(std::string_view(&byte, 1)));
  }
  const auto replace_all = [&s](std::u16string_view from, std::u16string_view to) {
    std::u16string out;
    size_t at = 0;
    while (true) {
      const size_t found = s.find(from, at);
      if (found == std::u16string::npos) break;
      out.append(s, at, found - at);
      out.append(to);
      at = found + from.size();
    }
    out.append(s, at, std::u16string::npos);
    s = out;
  };
  replace_all(u"<b>", u"");
  replace_all(u"</b>", u"");
  for (const NamedEntity& e : NamedEntities()) replace_all(e.name, std::u16string(1, e.character));
  return s;
}

}  // namespace tw::test
