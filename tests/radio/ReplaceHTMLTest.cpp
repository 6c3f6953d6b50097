/*
 * Checks how ReplaceHTML decodes references and drops bold tags, once against written pairs of
 * input and output and once against test::PlainReplaceHTML on generated texts. The expected table
 * serves two tests: one compares it with NamedEntities position by position, the other decodes
 * each name in a small text. Together the cases pin down an order of work: numeric references
 * first, then the bold tags, then the named entries one after another, each going over the text
 * once. That order decides which references made by an earlier replacement are still decoded.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/Text.h"
#include "radio/PlainReplaceHTML.h"
#include "radio/ReplaceHTML.h"

namespace tw {
namespace {

// The name includes the ampersand and the semicolon and views a string literal, so it stays valid
// for the whole run. One char16_t is enough, since no expected character needs a surrogate pair.
struct Expected {
  std::u16string_view name;
  char16_t character;
};

// The named references in their order of replacement, each with the Unicode character it
// stands for.
const std::vector<Expected> kExpectedEntities = {
    {u"&sp;", 0x0020},     {u"&excl;", 0x0021},    {u"&quot;", 0x0022},   {u"&num;", 0x0023},
    {u"&dollar;", 0x0024}, {u"&percent;", 0x0025}, {u"&amp;", 0x0026},    {u"&apos;", 0x0027},
    {u"&#039;", 0x0027},   {u"&lpar;", 0x0028},    {u"&rpar;", 0x0029},   {u"&ast;", 0x002A},
    {u"&plus;", 0x002B},   {u"&comma;", 0x002C},   {u"&hyphen;", 0x002D}, {u"&minus;", 0x002D},
    {u"&period;", 0x002E}, {u"&sol;", 0x002F},     {u"&colon;", 0x003A},  {u"&semi;", 0x003B},
    {u"&lt;", 0x003C},     {u"&equals;", 0x003D},  {u"&gt;", 0x003E},     {u"&quest;", 0x003F},
    {u"&commat;", 0x0040}, {u"&lsqb;", 0x005B},    {u"&bsol;", 0x005C},   {u"&rsqb;", 0x005D},
    {u"&circ;", 0x005E},   {u"&lowbar;", 0x005F},  {u"&horbar;", 0x005F}, {u"&grave;", 0x0060},
    {u"&lcub;", 0x007B},   {u"&verbar;", 0x007C},  {u"&rcub;", 0x007D},   {u"&tilde;", 0x007E},
    {u"&lsquor;", 0x201A}, {u"&fnof;", 0x0192},    {u"&ldquor;", 0x201E}, {u"&hellip;", 0x2026},
    {u"&ldots;", 0x2026},  {u"&dagger;", 0x2020},  {u"&Dagger;", 0x2021}, {u"&permil;", 0x2030},
    {u"&Scaron;", 0x0160}, {u"&lsaquo;", 0x2039},  {u"&OElig;", 0x0152},  {u"&lsquo;", 0x2018},
    {u"&rsquor;", 0x2018}, {u"&rsquo;", 0x2019},   {u"&ldquo;", 0x201C},  {u"&rdquor;", 0x201D},
    {u"&bull;", 0x2022},   {u"&ndash;", 0x2013},   {u"&endash;", 0x2013}, {u"&mdash;", 0x2014},
    {u"&emdash;", 0x2014}, {u"&trade;", 0x2122},   {u"&scaron;", 0x0161}, {u"&rsaquo;", 0x203A},
    {u"&oelig;", 0x0153},  {u"&Yuml;", 0x0178},    {u"&nbsp;", 0x0020},   {u"&iexcl;", 0x00A1},
    {u"&cent;", 0x00A2},   {u"&pound;", 0x00A3},   {u"&curren;", 0x00A4}, {u"&yen;", 0x00A5},
    {u"&brvbar;", 0x00A6}, {u"&brkbar;", 0x00A6},  {u"&sect;", 0x00A7},   {u"&uml;", 0x00A8},
    {u"&die;", 0x00A8},    {u"&copy;", 0x00A9},    {u"&ordf;", 0x00AA},   {u"&laquo;", 0x00AB},
    {u"&not;", 0x00AC},    {u"&shy;", 0x00AD},     {u"&reg;", 0x00AE},    {u"&macr;", 0x00AF},
    {u"&hibar;", 0x00AF},  {u"&deg;", 0x00B0},     {u"&plusmn;", 0x00B1}, {u"&sup2;", 0x00B2},
    {u"&sup3;", 0x00B3},   {u"&acute;", 0x00B4},   {u"&micro;", 0x00B5},  {u"&para;", 0x00B6},
    {u"&middot;", 0x00B7}, {u"&cedil;", 0x00B8},   {u"&sup1;", 0x00B9},   {u"&ordm;", 0x00BA},
    {u"&raquo;", 0x00BB},  {u"&frac14;", 0x00BC},  {u"&frac12;", 0x00BD}, {u"&half;", 0x00BD},
    {u"&frac34;", 0x00BE}, {u"&iquest;", 0x00BF},  {u"&Agrave;", 0x00C0}, {u"&Aacute;", 0x00C1},
    {u"&Acirc;", 0x00C2},  {u"&Atilde;", 0x00C3},  {u"&Auml;", 0x00C4},   {u"&Aring;", 0x00C5},
    {u"&AElig;", 0x00C6},  {u"&Ccedil;", 0x00C7},  {u"&Egrave;", 0x00C8}, {u"&Eacute;", 0x00C9},
    {u"&Ecirc;", 0x00CA},  {u"&Euml;", 0x00CB},    {u"&Igrave;", 0x00CC}, {u"&Iacute;", 0x00CD},
    {u"&Icirc;", 0x00CE},  {u"&Iuml;", 0x00CF},    {u"&ETH;", 0x00D0},    {u"&Ntilde;", 0x00D1},
    {u"&Ograve;", 0x00D2}, {u"&Oacute;", 0x00D3},  {u"&Ocirc;", 0x00D4},  {u"&Otilde;", 0x00D5},
    {u"&Ouml;", 0x00D6},   {u"&times;", 0x00D7},   {u"&Oslash;", 0x00D8}, {u"&Ugrave;", 0x00D9},
    {u"&Uacute;", 0x00DA}, {u"&Ucirc;", 0x00DB},   {u"&Uuml;", 0x00DC},   {u"&Yacute;", 0x00DD},
    {u"&THORN;", 0x00DE},  {u"&szlig;", 0x00DF},   {u"&agrave;", 0x00E0}, {u"&aacute;", 0x00E1},
    {u"&acirc;", 0x00E2},  {u"&atilde;", 0x00E3},  {u"&auml;", 0x00E4},   {u"&aring;", 0x00E5},
    {u"&aelig;", 0x00E6},  {u"&ccedil;", 0x00E7},  {u"&egrave;", 0x00E8}, {u"&eacute;", 0x00E9},
    {u"&ecirc;", 0x00EA},  {u"&euml;", 0x00EB},    {u"&igrave;", 0x00EC}, {u"&iacute;", 0x00ED},
    {u"&icirc;", 0x00EE},  {u"&iuml;", 0x00EF},    {u"&eth;", 0x00F0},    {u"&ntilde;", 0x00F1},
    {u"&ograve;", 0x00F2}, {u"&oacute;", 0x00F3},  {u"&ocirc;", 0x00F4},  {u"&otilde;", 0x00F5},
    {u"&ouml;", 0x00F6},   {u"&divide;", 0x00F7},  {u"&oslash;", 0x00F8}, {u"&ugrave;", 0x00F9},
    {u"&uacute;", 0x00FA}, {u"&ucirc;", 0x00FB},   {u"&uuml;", 0x00FC},   {u"&yacute;", 0x00FD},
    {u"&thorn;", 0x00FE},  {u"&yuml;", 0x00FF},
};

// Trace and failure messages are narrow text, so UTF-16 has to become UTF-8 before it goes into
// them.
std::string Show(std::u16string_view s) { return Utf16ToUtf8(s); }

// Positions matter as much as contents, because an entry can only decode what earlier entries have
// made. &quot; is 3rd, &amp; 7th, &semi; 20th and &lt; 21st: moving &amp; behind &lt; would leave
// &amp;lt; as &lt; instead of giving <.
TEST(ReplaceHTML, NamedTableHasEveryEntryInOrder) {
  const auto table = NamedEntities();
  // A fatal check, because the loop indexes both tables with the same k and would read past the
  // end of a shorter expected table.
  ASSERT_EQ(table.size(), kExpectedEntities.size());
  for (size_t k = 0; k < table.size(); ++k) {
    SCOPED_TRACE(Show(kExpectedEntities[k].name));
    EXPECT_EQ(table[k].name, kExpectedEntities[k].name) << "entry " << k + 1;
    // Compared as integers, so that a mismatch is reported as two code values even where the
    // characters look alike or are invisible.
    EXPECT_EQ(static_cast<int>(table[k].character),
              static_cast<int>(kExpectedEntities[k].character));
  }
}

TEST(ReplaceHTML, EveryNamedEntryDecodesToItsCharacter) {
  for (const Expected& e : kExpectedEntities) {
    SCOPED_TRACE(Show(e.name));
    // The name stands twice, once inside the text and once at its very end, so replacing just the
    // first occurrence or missing the last characters fails. The x and y show that the neighbours
    // survive: &lt; gives x<y<.
    const std::u16string in = u"x" + std::u16string(e.name) + u"y" + std::u16string(e.name);
    const std::u16string out = std::u16string(u"x") + e.character + u"y" + e.character;
    EXPECT_EQ(ReplaceHTML(in), out);
  }
}

TEST(ReplaceHTML, NumericReferences) {
  struct Case {
    std::u16string_view in;
    std::u16string_view out;
  };
  // Decimal values up to 255 decode, and leading zeros do not count against them. Codes from 128
  // go through the code page, so 128 gives U+20AC, while 129 has no printable character there and
  // gives U+0081. 2147483648 is one more than a signed 32-bit integer holds and the twenty-digit
  // number exceeds 64 bits, so a value that wrapped while its digits were summed must not pass for
  // a small one. The NUL case gives its length explicitly, since a view built from the pointer
  // alone would end at the NUL and be empty.
  const Case cases[] = {
      {u"&#65;", u"A"},
      {u"x&#039;y", u"x'y"},
      {u"&#0000065;", u"A"},
      {u"&#65;&#66;&#67;", u"ABC"},
      {u"&#65", u"&#65"},  // no semicolon
      {u"&#65 ;", u"&#65 ;"},
      {u"&#x41;", u"&#x41;"},  // hexadecimal forms are not read
      {u"&#;", u"&#;"},
      {u"&#;;", u"&#;;"},
      {u"&#a;", u"&#a;"},
      {u"tab&#9;", u"tab\t"},  // in the last four characters of the text
      {u"&#9;", u"\t"},
      {u"&#0;", std::u16string_view(u"\0", 1)},
      {u"&#128;", u"\u20AC"},  // Windows-1252 codes
      {u"&#150;&#151;", u"\u2013\u2014"},
      {u"&#129;", u"\u0081"},
      {u"&#160;&#255;", u"\u00A0\u00FF"},
      {u"&#256;", u"&#256;"},  // above the code page: left as written
      {u"&#8211;", u"&#8211;"},
      {u"&#2147483648;", u"&#2147483648;"},
      {u"&#99999999999999999999;", u"&#99999999999999999999;"},
      {u"&#38;#65;", u"&#65;"},  // the ampersand put in is not read again
      {u"&&#65;", u"&A"},
      {u"&#60;b&#62;bold", u"bold"},  // the bold tags go after the numbers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.in));
    EXPECT_EQ(ReplaceHTML(c.in), c.out);
  }
}

TEST(ReplaceHTML, TagsAndNamedReferencesInOrder) {
  struct Case {
    std::u16string_view in;
    std::u16string_view out;
  };
  // In &amp;lt; the 7th entry leaves &lt;, which the 21st turns into <. The number in &#38;#039;
  // leaves &#039;, which the numeric step does not read again but the 9th named entry does;
  // &#38;#65; in the test above stays &#65; because no named entry matches it. Names are
  // case-sensitive and need their semicolon, and only the lower-case bold tags are removed.
  const Case cases[] = {
      {u"&amp;lt;", u"<"},         // &amp; makes &lt;, which a later entry decodes
      {u"&#38;lt;", u"<"},         // the number makes &lt; for the named table
      {u"&amp;quot;", u"&quot;"},  // &quot; has already been replaced when &amp; runs
      {u"&amp;amp;", u"&amp;"},    // no entry runs twice
      {u"&#38;#039;", u"'"},       // &#039; is also a named entry, after &amp;
      {u"&lt&semi;", u"<"},        // &semi; completes an entity of a later entry
      {u"&AMP; &Amp;", u"&AMP; &Amp;"},
      {u"&amp &nbsp &foo;", u"&amp &nbsp &foo;"},
      {u"a&nbsp;b", u"a b"},  // a plain space
      {u"wait&hellip;", u"wait\u2026"},
      {u"<b>Bold</b> <B>Caps</B>", u"Bold <B>Caps</B>"},
      {u"&lt;b&gt;x&lt;/b&gt;", u"<b>x</b>"},  // tags made by the named table stay
      {u"Caf&eacute; &copy; 2024 &ndash; &trade;", u"Caf\u00E9 \u00A9 2024 \u2013 \u2122"},
      {u"", u""},
      {u"plain text", u"plain text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.in));
    EXPECT_EQ(ReplaceHTML(c.in), c.out);
  }
}

// The fixed tables cover chosen cascades; this one looks for combinations nobody listed, taking
// the plain decoder's answer as the expected one.
TEST(ReplaceHTMLTest, AgreesWithThePlainStepByStepDecodingOnGeneratedTexts) {
  // Pieces that make references, pieces of references and the characters that cascades
  // produce, so that the texts hit every way one replacement can make another.
  const std::vector<std::u16string_view> pieces = {
      u"&",      u"&amp;",   u"&lt;",    u"&gt;",      u"&quot;",  u"&semi;",   u"&num;",
      u"&#039;", u"&#38;",   u"&#59;",   u"&#35;",     u"&#",      u"#",        u";",
      u"amp;",   u"amp",     u"lt",      u"lt;",       u"semi;",   u"num;",     u"039;",
      u"039",    u"&nbsp;",  u"&eacute;", u"&hellip;", u"&yuml;",  u"&Yuml;",   u"&AMP;",
      u"&sp;",   u"&#65;",   u"&#256;",  u"&#9",       u"<b>",     u"</b>",     u"<",
      u"b>",     u"/b>",     u"x",       u" ",         u"9",       u"&#99999999999;",
      u"&percent;", u"&per",  u"cent;",   u"&frac12;",  u"&half;",  u"é",        u"&&",
  };
  // A fixed seed repeats the same texts on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(20261218);
  // Both bounds are inclusive, hence the minus one; without it the index could be one past the
  // last piece.
  std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
  // Zero pieces is allowed, so the empty text is compared too.
  std::uniform_int_distribution<int> count(0, 24);
  for (int n = 0; n < 40000; ++n) {
    std::u16string text;
    // The count is drawn once, in the loop's initialiser, while a new piece is drawn on every
    // pass.
    for (int k = count(random); k > 0; --k) text += pieces[piece(random)];
    // Stops at the first difference and prints the text that caused it, rather than reporting
    // thousands of related failures.
    ASSERT_EQ(Utf16ToUtf8(ReplaceHTML(text)), Utf16ToUtf8(test::PlainReplaceHTML(text)))
        << "text: " << Utf16ToUtf8(text);
  }
}

// Both decoders are held to written answers here, so a mistake they shared, which the generated
// comparison cannot see, would still fail. In &&num;039; the 4th entry makes &#039; and the 9th
// makes the apostrophe. In &&num;039&semi; the semicolon arrives only with the 20th entry, after
// the 9th has run, so &#039; remains. In &l<b>t; removing the tag joins the two halves into &lt;
// in time for the named entries.
TEST(ReplaceHTMLTest, CascadesThroughMadeCharactersDecodeAsStepByStep) {
  const struct {
    std::u16string_view text;
    std::u16string_view decoded;
  } cases[] = {
      {u"&amp;lt;", u"<"},           {u"&#38;lt;", u"<"},        {u"&amp;quot;", u"&quot;"},
      {u"&amp;amp;", u"&amp;"},      {u"&lt&semi;", u"<"},       {u"&lt&amp;semi;", u"<"},
      {u"&&num;039;", u"'"},         {u"&amp;&num;039;", u"'"},  {u"&&num;039&semi;", u"&#039;"},
      {u"&amp;num;", u"&num;"},      {u"&l<b>t;", u"<"},         {u"&amp;semi;", u";"},
      {u"&&&&amp;&&", u"&&&&&&"},
  };
  for (const auto& c : cases) {
    // The input is repeated in the message because this loop sets no trace.
    EXPECT_EQ(Utf16ToUtf8(ReplaceHTML(c.text)), Utf16ToUtf8(c.decoded)) << Utf16ToUtf8(c.text);
    EXPECT_EQ(Utf16ToUtf8(test::PlainReplaceHTML(c.text)), Utf16ToUtf8(c.decoded)) << Utf16ToUtf8(c.text);
  }
}

// Every character could start a reference and none is ever completed. A decoder that searched to
// the end of the text from each ampersand would take about five billion steps here, so such a
// change shows up as a very slow test.
TEST(ReplaceHTMLTest, AmpersandsAloneStayAsWritten) {
  const std::u16string text(100000, u'&');
  EXPECT_EQ(ReplaceHTML(text), text);
}

}  // namespace
}  // namespace tw
