/*
 * Converts text between UTF-8, Windows-1252, UTF-16 and UTF-16LE bytes, and trims or filters it
 * for use and display. One strict decoder serves both the UTF-8 check and the conversion, so the
 * two agree on what is valid: the check stops at the first bad byte, the conversion puts in a
 * replacement and goes on. The byte conversions copy memory directly where the machine is
 * little-endian and build each unit by hand elsewhere. No state is kept between calls.
 */
#include "Text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tw {

namespace {

void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // Splits the remaining 20 bits into two tens: U+1F600 leaves 0xF600, whose upper bits 0x3D
    // give D83D and lower bits 0x200 give DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Decodes one UTF-8 sequence at pos; returns its length, or 0 when it is not valid.
size_t DecodeUtf8(std::string_view s, size_t pos, char32_t& cp) {
  // Unsigned, because a byte of 0x80 or more in a signed char would be negative and pass the ASCII
  // test below.
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t len;
  char32_t min;
  // The lead byte's high bits give the length and its low bits the first part of the value; min is
  // the smallest value that needs this length. E4 B8 80 starts with 4, becomes 0x138 and ends as
  // U+4E00.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this also keeps the loop within the
  // view.
  if (pos + len > s.size()) return 0;
  for (size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses values written longer than needed (C0 80 gives 0, below 0x80), values past the Unicode
  // range (F4 90 80 80 gives 0x110000) and surrogates. cp has been changed by then, so callers
  // must look at the length first.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// A fixed set that does not depend on the locale; the full-width space U+3000 and the no-break
// space U+00A0 are not in it.
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for the whole result: no sequence gives more units than it has bytes.
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = 0;
    const size_t len = DecodeUtf8(utf8, pos, cp);
    if (len == 0) {
      out.push_back(u'\uFFFD');
      // Moves on by one byte only, so a good character after a broken sequence is not lost: E4 B8
      // 41 gives two U+FFFD and then "A".
      ++pos;
    } else {
      AppendCodePoint(out, cp);
      pos += len;
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  // The worst case: a single unit takes up to three bytes, while a surrogate pair takes four for
  // two units.
  out.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // The reverse of AppendCodePoint: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      // The low half is used up here; left for the next round it would count as a lone surrogate.
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t pos = 0; pos < bytes.size();) {
    char32_t cp = 0;
    const size_t len = DecodeUtf8(bytes, pos, cp);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::u16string Windows1252ToUtf16(std::string_view bytes) {
  // 0x80-0x9F differ from Latin-1; the five undefined positions map to the C1 controls,
  // as the system conversion does.
  static constexpr std::array<char16_t, 32> kHigh = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::u16string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    // Only 0x80 to 0x9F need the table; other bytes equal their code point, so 0xE9 becomes
    // U+00E9.
    out.push_back(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b));
  }
  return out;
}

void AppendUtf16Le(std::string& out, std::u16string_view text) {
  if constexpr (std::endian::native == std::endian::little) {
    out.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  } else {
    const size_t at = out.size();
    out.resize(at + text.size() * 2);
    // Taken after the resize, which may move the storage.
    char* p = out.data() + at;
    for (const char16_t c : text) {
      *p++ = static_cast<char>(c & 0xFF);
      *p++ = static_cast<char>(c >> 8);
    }
  }
}

void AppendUtf16LeUnits(std::u16string& out, std::string_view bytes) {
  const size_t count = bytes.size() / 2;
  if constexpr (std::endian::native == std::endian::little) {
    // Units can be read in place only from an aligned address; a view that starts at an odd one
    // takes the memcpy below.
    if (reinterpret_cast<uintptr_t>(bytes.data()) % alignof(char16_t) == 0) {
      out.append(reinterpret_cast<const char16_t*>(bytes.data()), count);
      return;
    }
  }
  const size_t at = out.size();
  out.resize(at + count);
  char16_t* units = out.data() + at;
  if constexpr (std::endian::native == std::endian::little) {
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (count != 0) std::memcpy(units, bytes.data(), count * 2);
  } else {
    for (size_t i = 0; i < count; ++i) {
      // Without the unsigned casts a low byte of 0x80 or more could be sign-extended and overwrite
      // the high byte.
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
  }
}

std::u16string Utf16LeToUnits(std::string_view bytes) {
  std::u16string units;
  AppendUtf16LeUnits(units, bytes);
  return units;
}

bool HasUtf16LeBom(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xFE;
}

std::u16string TrimSpaces(std::u16string_view text) {
  // The end never passes begin, so a text of spaces alone gives an empty result.
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  return std::u16string(text.substr(begin, end - begin));
}

std::u16string TrimBlanks(std::u16string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

std::u16string ToU16(std::string_view ascii_or_utf8) { return Utf8ToUtf16(ascii_or_utf8); }

std::u16string WithoutBidiControls(std::u16string_view text) {
  std::u16string shown;
  shown.reserve(text.size());
  for (const char16_t c : text) {
    // These controls are single units outside the surrogate range, so testing unit by unit cannot
    // split a pair.
    const bool control = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
                         c == 0x200E || c == 0x200F || c == 0x061C;
    if (!control) shown.push_back(c);
  }
  return shown;
}

}  // namespace tw
