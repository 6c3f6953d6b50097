#pragma once
// Position-based text helpers for the directory parsers. Positions count UTF-16 code units
// from 1, and 0 means "not found", as the page walks are written in those terms.
#include <QChar>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw::walk {

using Pos = long long;

inline char16_t FoldCase(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return static_cast<char16_t>(QChar::toLower(static_cast<char32_t>(c)));
}

inline char16_t UpperCase(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  return static_cast<char16_t>(QChar::toUpper(static_cast<char32_t>(c)));
}

inline std::u16string ToUpper(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = UpperCase(c);
  return out;
}

inline std::u16string ToLower(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = FoldCase(c);
  return out;
}

// True when the text at position p, folded to lower case, equals `lower_marker`.
inline bool MatchesFolded(std::u16string_view s, Pos p, std::u16string_view lower_marker) {
  if (p < 1 || static_cast<size_t>(p - 1) + lower_marker.size() > s.size()) return false;
  const char16_t* at = s.data() + (p - 1);
  for (size_t k = 0; k < lower_marker.size(); ++k) {
    if (FoldCase(at[k]) != lower_marker[k]) return false;
  }
  return true;
}

// The first occurrence of `what` that begins at `start` or later; 0 when there is none.
// `start` must be 1 or more.
inline Pos InStr(std::u16string_view s, Pos start, std::u16string_view what) {
  if (start > static_cast<Pos>(s.size())) return 0;
  const size_t at = s.find(what, static_cast<size_t>(start - 1));
  return at == std::u16string_view::npos ? 0 : static_cast<Pos>(at) + 1;
}

// As InStr, with letter case ignored; `lower_what` is given in lower case.
inline Pos InStrFolded(std::u16string_view s, Pos start, std::u16string_view lower_what) {
  const Pos last = static_cast<Pos>(s.size()) - static_cast<Pos>(lower_what.size()) + 1;
  const char16_t first = lower_what.front();
  for (Pos p = start; p <= last; ++p) {
    if (FoldCase(s[p - 1]) == first && MatchesFolded(s, p, lower_what)) return p;
  }
  return 0;
}

// InStr of one text and one marker asked many times from starts that go back and forth: the
// positions of the marker are gathered in one pass at the first question, and each question
// is then a binary search. Costs four bytes per occurrence.
class Occurrences {
 public:
  // `what` is matched exactly, or with letter case ignored when `folded` (then given in
  // lower case).
  Occurrences(std::u16string_view s, std::u16string_view what, bool folded = false)
      : s_(s), what_(what), folded_(folded) {}

  // As InStr(s, start, what).
  Pos From(Pos start) {
    if (s_.size() >= UINT32_MAX) return folded_ ? InStrFolded(s_, start, what_) : InStr(s_, start, what_);
    if (!gathered_) Gather();
    const auto at = std::lower_bound(positions_.begin(), positions_.end(), static_cast<uint32_t>(std::max<Pos>(start, 1)));
    return at == positions_.end() ? 0 : static_cast<Pos>(*at);
  }

 private:
  void Gather() {
    gathered_ = true;
    for (Pos p = 1; (p = folded_ ? InStrFolded(s_, p, what_) : InStr(s_, p, what_)) != 0; ++p) {
      positions_.push_back(static_cast<uint32_t>(p));
    }
  }

  std::u16string_view s_;
  std::u16string_view what_;
  bool folded_;
  bool gathered_ = false;
  std::vector<uint32_t> positions_;
};

// `length` characters from `start` (fewer at the end of the text, none past it).
// `start` must be 1 or more and `length` 0 or more.
inline std::u16string Mid(std::u16string_view s, Pos start, Pos length) {
  if (start > static_cast<Pos>(s.size())) return {};
  return std::u16string(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

// The first position from `from` to `to` (both included) that holds `c`; 0 when none does.
inline Pos FindInWindow(std::u16string_view s, Pos from, Pos to, char16_t c) {
  const Pos last = std::min<Pos>(to, static_cast<Pos>(s.size()));
  for (Pos p = from; p <= last; ++p) {
    if (s[p - 1] == c) return p;
  }
  return 0;
}

// The first position from `from` to `to` (both included) where `seq` begins; 0 when none.
inline Pos FindInWindow(std::u16string_view s, Pos from, Pos to, std::u16string_view seq) {
  const Pos last = std::min<Pos>(to, static_cast<Pos>(s.size()) - static_cast<Pos>(seq.size()) + 1);
  for (Pos p = from; p <= last; ++p) {
    if (s.compare(static_cast<size_t>(p - 1), seq.size(), seq) == 0) return p;
  }
  return 0;
}

// Every occurrence of `from` replaced by `to`, scanning left to right without rescanning
// what was put in.
inline std::u16string ReplaceAll(std::u16string_view s, std::u16string_view from,
                                 std::u16string_view to) {
  std::u16string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (true) {
    const size_t at = s.find(from, pos);
    if (at == std::u16string_view::npos) break;
    out.append(s.substr(pos, at - pos));
    out.append(to);
    pos = at + from.size();
  }
  out.append(s.substr(pos));
  return out;
}

}  // namespace tw::walk
