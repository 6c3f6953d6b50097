#include "radio/ReplaceHTML.h"

#include <array>
#include <cstdint>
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
  const char byte = static_cast<char>(code);
  return Windows1252ToUtf16(std::string_view(&byte, 1))[0];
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
    if (n - i >= 4 && s[i] == u'&' && s[i + 1] == u'#') {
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
  return out;
}

void RemoveAll(std::u16string& s, std::u16string_view what) {
  size_t at = s.find(what);
  if (at == std::u16string::npos) return;
  size_t write = at;
  size_t read = at;
  while (read < s.size()) {
    if (s.compare(read, what.size(), what) == 0) {
      read += what.size();
    } else {
      s[write++] = s[read++];
    }
  }
  s.resize(write);
}

std::vector<size_t> AmpersandPositions(const std::u16string& s) {
  std::vector<size_t> at;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&') at.push_back(i);
  }
  return at;
}

// Each named reference in turn over the whole text, as left by the ones before it. Every
// name begins with "&" and holds no other "&", so only the ampersands need looking at; the
// text is rebuilt only for a name that occurs.
void DecodeNamedReferences(std::u16string& s) {
  std::vector<size_t> amps = AmpersandPositions(s);
  for (const NamedEntity& e : EntityTable()) {
    if (amps.empty()) return;
    const auto occurs = [&](size_t at) { return s.compare(at, e.name.size(), e.name) == 0; };
    size_t first = 0;
    while (first < amps.size() && !occurs(amps[first])) ++first;
    if (first == amps.size()) continue;
    std::u16string out;
    out.reserve(s.size());
    size_t copied = 0;
    for (size_t k = first; k < amps.size(); ++k) {
      const size_t at = amps[k];
      if (at < copied || !occurs(at)) continue;
      out.append(s, copied, at - copied);
      out.push_back(e.character);
      copied = at + e.name.size();
    }
    out.append(s, copied, std::u16string::npos);
    s.swap(out);
    amps = AmpersandPositions(s);
  }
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
