#include "radio/ReplaceHTML.h"

#include <algorithm>
#include <cassert>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "core/Text.h"

namespace tw {

namespace {

struct EntityCode {
  std::u16string_view name;
  uint8_t code;  // a Windows-1252 code
};

// Characters, then the Windows-1252 punctuation, then the no-break space as a plain space,
// then the Latin-1 names (with four older spellings beside the names they share a code with).
constexpr EntityCode kEntityCodes[] = {
    {u"&sp;", 32},      {u"&excl;", 33},    {u"&quot;", 34},    {u"&num;", 35},
    {u"&dollar;", 36},  {u"&percent;", 37}, {u"&amp;", 38},     {u"&apos;", 39},
    {u"&#039;", 39},    {u"&lpar;", 40},    {u"&rpar;", 41},    {u"&ast;", 42},
    {u"&plus;", 43},    {u"&comma;", 44},   {u"&hyphen;", 45},  {u"&minus;", 45},
    {u"&period;", 46},  {u"&sol;", 47},     {u"&colon;", 58},   {u"&semi;", 59},
    {u"&lt;", 60},      {u"&equals;", 61},  {u"&gt;", 62},      {u"&quest;", 63},
    {u"&commat;", 64},  {u"&lsqb;", 91},    {u"&bsol;", 92},    {u"&rsqb;", 93},
    {u"&circ;", 94},    {u"&lowbar;", 95},  {u"&horbar;", 95},  {u"&grave;", 96},
    {u"&lcub;", 123},   {u"&verbar;", 124}, {u"&rcub;", 125},   {u"&tilde;", 126},
    {u"&lsquor;", 130}, {u"&fnof;", 131},   {u"&ldquor;", 132}, {u"&hellip;", 133},
    {u"&ldots;", 133},  {u"&dagger;", 134}, {u"&Dagger;", 135}, {u"&permil;", 137},
    {u"&Scaron;", 138}, {u"&lsaquo;", 139}, {u"&OElig;", 140},  {u"&lsquo;", 145},
    {u"&rsquor;", 145}, {u"&rsquo;", 146},  {u"&ldquo;", 147},  {u"&rdquor;", 148},
    {u"&bull;", 149},   {u"&ndash;", 150},  {u"&endash;", 150}, {u"&mdash;", 151},
    {u"&emdash;", 151}, {u"&trade;", 153},  {u"&scaron;", 154}, {u"&rsaquo;", 155},
    {u"&oelig;", 156},  {u"&Yuml;", 159},   {u"&nbsp;", 32},    {u"&iexcl;", 161},
    {u"&cent;", 162},   {u"&pound;", 163},  {u"&curren;", 164}, {u"&yen;", 165},
    {u"&brvbar;", 166}, {u"&brkbar;", 166}, {u"&sect;", 167},   {u"&uml;", 168},
    {u"&die;", 168},    {u"&copy;", 169},   {u"&ordf;", 170},   {u"&laquo;", 171},
    {u"&not;", 172},    {u"&shy;", 173},    {u"&reg;", 174},    {u"&macr;", 175},
    {u"&hibar;", 175},  {u"&deg;", 176},    {u"&plusmn;", 177}, {u"&sup2;", 178},
    {u"&sup3;", 179},   {u"&acute;", 180},  {u"&micro;", 181},  {u"&para;", 182},
    {u"&middot;", 183}, {u"&cedil;", 184},  {u"&sup1;", 185},   {u"&ordm;", 186},
    {u"&raquo;", 187},  {u"&frac14;", 188}, {u"&frac12;", 189}, {u"&half;", 189},
    {u"&frac34;", 190}, {u"&iquest;", 191}, {u"&Agrave;", 192}, {u"&Aacute;", 193},
    {u"&Acirc;", 194},  {u"&Atilde;", 195}, {u"&Auml;", 196},   {u"&Aring;", 197},
    {u"&AElig;", 198},  {u"&Ccedil;", 199}, {u"&Egrave;", 200}, {u"&Eacute;", 201},
    {u"&Ecirc;", 202},  {u"&Euml;", 203},   {u"&Igrave;", 204}, {u"&Iacute;", 205},
    {u"&Icirc;", 206},  {u"&Iuml;", 207},   {u"&ETH;", 208},    {u"&Ntilde;", 209},
    {u"&Ograve;", 210}, {u"&Oacute;", 211}, {u"&Ocirc;", 212},  {u"&Otilde;", 213},
    {u"&Ouml;", 214},   {u"&times;", 215},  {u"&Oslash;", 216}, {u"&Ugrave;", 217},
    {u"&Uacute;", 218}, {u"&Ucirc;", 219},  {u"&Uuml;", 220},   {u"&Yacute;", 221},
    {u"&THORN;", 222},  {u"&szlig;", 223},  {u"&agrave;", 224}, {u"&aacute;", 225},
    {u"&acirc;", 226},  {u"&atilde;", 227}, {u"&auml;", 228},   {u"&aring;", 229},
    {u"&aelig;", 230},  {u"&ccedil;", 231}, {u"&egrave;", 232}, {u"&eacute;", 233},
    {u"&ecirc;", 234},  {u"&euml;", 235},   {u"&igrave;", 236}, {u"&iacute;", 237},
    {u"&icirc;", 238},  {u"&iuml;", 239},   {u"&eth;", 240},    {u"&ntilde;", 241},
    {u"&ograve;", 242}, {u"&oacute;", 243}, {u"&ocirc;", 244},  {u"&otilde;", 245},
    {u"&ouml;", 246},   {u"&divide;", 247}, {u"&oslash;", 248}, {u"&ugrave;", 249},
    {u"&uacute;", 250}, {u"&ucirc;", 251},  {u"&uuml;", 252},   {u"&yacute;", 253},
    {u"&thorn;", 254},  {u"&yuml;", 255},
};
static_assert(std::size(kEntityCodes) == 162);

char16_t CodeToChar(uint8_t code) {
  static const std::array<char16_t, 256> characters = [] {
    std::array<char16_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const char byte = static_cast<char>(c);
      t[static_cast<size_t>(c)] = Windows1252ToUtf16(std::string_view(&byte, 1))[0];
    }
    return t;
  }();
  return characters[code];
}

const std::vector<NamedEntity>& EntityTable() {
  static const std::vector<NamedEntity> table = [] {
    std::vector<NamedEntity> t;
    t.reserve(std::size(kEntityCodes));
    for (const EntityCode& e : kEntityCodes) t.push_back({e.name, CodeToChar(e.code)});
    return t;
  }();
  return table;
}

// The first position from `from` that holds `c`, or the end of the text: four characters at
// a time.
size_t FindChar(std::u16string_view s, size_t from, char16_t c) {
  constexpr uint64_t kOnes = 0x0001000100010001ull;
  constexpr uint64_t kHigh = 0x8000800080008000ull;
  const uint64_t pattern = kOnes * c;
  size_t i = from;
  for (; i + 4 <= s.size(); i += 4) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, sizeof word);
    const uint64_t x = word ^ pattern;
    if (((x - kOnes) & ~x & kHigh) != 0) break;
  }
  while (i < s.size() && s[i] != c) ++i;
  return i;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Decimal references: "&#", digits, ";" becomes the character of that Windows-1252 code.
// The character put in is not looked at again. A reference whose number is above 255 (or
// does not fit 32 bits) is left as written.
std::u16string DecodeNumericReferences(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const size_t amp = FindChar(s, i, u'&');
    if (amp == n) break;
    out.append(s.substr(i, amp - i));
    i = amp;
    if (n - i >= 4 && s[i + 1] == u'#') {
      size_t j = i + 2;
      while (j < n && IsDigit(s[j])) ++j;
      const size_t digits = j - (i + 2);
      if (digits > 0 && j < n && s[j] == u';') {
        int64_t value = 0;
        bool fits = true;
        for (size_t k = i + 2; k < j && fits; ++k) {
          value = value * 10 + (s[k] - u'0');
          if (value > INT32_MAX) fits = false;
        }
        if (fits && value <= 255) {
          out.push_back(CodeToChar(static_cast<uint8_t>(value)));
          i = j + 1;
          continue;
        }
      }
    }
    out.push_back(s[i]);
    ++i;
  }
  if (i < n) out.append(s.substr(i));
  return out;
}

// Every `what` (which starts with "<") removed, left to right.
void RemoveAll(std::u16string& s, std::u16string_view what) {
  const std::u16string_view in = s;
  size_t read = 0;
  size_t write = 0;
  size_t at = FindChar(in, 0, what[0]);
  while (at < in.size()) {
    if (!in.substr(at).starts_with(what)) {
      at = FindChar(in, at + 1, what[0]);
      continue;
    }
    std::copy(in.begin() + static_cast<std::ptrdiff_t>(read),
              in.begin() + static_cast<std::ptrdiff_t>(at),
              s.begin() + static_cast<std::ptrdiff_t>(write));
    write += at - read;
    read = at + what.size();
    at = FindChar(in, read, what[0]);
  }
  if (read == 0) return;
  std::copy(in.begin() + static_cast<std::ptrdiff_t>(read), in.end(),
            s.begin() + static_cast<std::ptrdiff_t>(write));
  write += in.size() - read;
  s.resize(write);
}

// The table position (1 for the first entry) and replacement of each name.
struct EntityEntry {
  int order;
  char16_t character;
};

// Longer than every name in the table.
constexpr size_t kLongestName = 12;

// The names by an open-addressed hash table: one probe or two for each "&" of a page.
class EntityIndex {
 public:
  static const EntityIndex& Get() {
    static const EntityIndex index;
    return index;
  }
  const EntityEntry* Find(std::u16string_view name) const {
    for (size_t slot = Hash(name) % kSlots;; slot = (slot + 1) % kSlots) {
      const Slot& at = slots_[slot];
      if (at.entry.order == 0) return nullptr;
      if (at.name == name) return &at.entry;
    }
  }

 private:
  static constexpr size_t kSlots = 1024;
  struct Slot {
    std::u16string_view name;
    EntityEntry entry{0, 0};
  };
  static size_t Hash(std::u16string_view name) {
    uint32_t h = 2166136261u;
    for (const char16_t c : name) h = (h ^ c) * 16777619u;
    return h;
  }
  EntityIndex() {
    int order = 0;
    for (const NamedEntity& e : EntityTable()) {
      assert(e.name.size() < kLongestName);
      size_t slot = Hash(e.name) % kSlots;
      while (slots_[slot].entry.order != 0) slot = (slot + 1) % kSlots;
      slots_[slot] = Slot{e.name, EntityEntry{++order, e.character}};
    }
  }
  std::array<Slot, kSlots> slots_{};
};

// Entries whose replacement can become part of a later entry's name (with "&amp;", whose
// "&" is looked at again).
constexpr int kNumOrder = 4;    // "&num;" gives "#", as in "&#039;"
constexpr int kSemiOrder = 20;  // "&semi;" gives ";", the end of every name
static_assert(kEntityCodes[kNumOrder - 1].name == u"&num;");
static_assert(kEntityCodes[kSemiOrder - 1].name == u"&semi;");

// What the text at `at` (an "&") becomes when it is one of the three forms that yield a "#"
// or a ";": the character, the entry that makes it, and the end of the form. Nothing else
// that starts at an "&" ever yields a "#" or a ";", since the names those entries match
// can only be put together from text that was there from the start and an "&" made by
// "&amp;".
struct Produced {
  char16_t character = 0;
  int order = 0;
  size_t end = 0;
};
std::optional<Produced> NameCharacterAt(std::u16string_view s, size_t at) {
  const std::u16string_view rest = s.substr(at);
  if (rest.starts_with(u"&num;")) return Produced{u'#', kNumOrder, at + 5};
  if (rest.starts_with(u"&semi;")) return Produced{u';', kSemiOrder, at + 6};
  if (rest.starts_with(u"&amp;semi;")) return Produced{u';', kSemiOrder, at + 10};
  return std::nullopt;
}

bool IsNameCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'#';
}

// The reference that begins with an "&" made by entry `made_by` (0 for one of the text
// itself) and goes on at `from`: the entry that replaces it and where it ends, or none.
// An entry replaces it when it spells the entry's name once every entry before that one has
// run, that is when each piece of it was there or made by an earlier entry.
struct Match {
  EntityEntry entry;
  size_t end;
};
std::optional<Match> ReferenceAt(std::u16string_view s, size_t from, int made_by) {
  char16_t name[kLongestName];
  size_t length = 0;
  name[length++] = u'&';
  int latest = made_by;
  size_t at = from;
  while (length < kLongestName && at < s.size()) {
    char16_t c = s[at];
    if (c == u'&') {
      // Another reference inside: it can only carry this one on by becoming "#" or ";".
      const std::optional<Produced> inner = NameCharacterAt(s, at);
      if (!inner) return std::nullopt;
      c = inner->character;
      latest = std::max(latest, inner->order);
      at = inner->end;
    } else {
      ++at;
    }
    name[length++] = c;
    if (c == u';') {
      const EntityEntry* found = EntityIndex::Get().Find(std::u16string_view(name, length));
      if (found == nullptr || found->order <= latest) return std::nullopt;
      return Match{*found, at};
    }
    if (!IsNameCharacter(c)) return std::nullopt;
  }
  return std::nullopt;
}

// The named references in one pass, giving what replacing each entry's name in table order
// over the whole text gives: every "&" is looked up once (with a few characters of
// look-ahead), and an "&" that "&amp;" makes is looked up again for the entries after it.
void DecodeNamedReferences(std::u16string& s) {
  const std::u16string_view in = s;
  size_t read = FindChar(in, 0, u'&');
  if (read == in.size()) return;
  size_t write = read;
  while (read < in.size()) {
    if (in[read] != u'&') {
      const size_t next = FindChar(in, read, u'&');
      std::copy(in.begin() + static_cast<std::ptrdiff_t>(read),
                in.begin() + static_cast<std::ptrdiff_t>(next),
                s.begin() + static_cast<std::ptrdiff_t>(write));
      write += next - read;
      read = next;
      continue;
    }
    size_t from = read + 1;
    int made_by = 0;
    while (true) {
      const std::optional<Match> match = ReferenceAt(in, from, made_by);
      if (!match) break;
      from = match->end;
      if (match->entry.character != u'&') {
        made_by = -1;
        s[write++] = match->entry.character;
        break;
      }
      made_by = match->entry.order;  // an "&" again, for the entries after this one
    }
    if (made_by != -1) s[write++] = u'&';
    read = from;
  }
  s.resize(write);
}

}  // namespace

std::u16string ReplaceHTML(std::u16string_view text) {
  std::u16string s = DecodeNumericReferences(text);
  RemoveAll(s, u"<b>");
  RemoveAll(s, u"</b>");
  DecodeNamedReferences(s);
  return s;
}

std::span<const NamedEntity> NamedEntities() { return EntityTable(); }

}  // namespace tw
