/*
 * Tests the rules behind the radio list's choices, meaning which directory, genre, search kind and
 * text are selected and which controls that enables, against a real Setting.ini in a temporary
 * folder. A typical test writes the file, calls Load, then clicks or sets values and compares both
 * the control states and what the file now holds. The search kind reaches the file as soon as it
 * is selected, while genre and text wait for Unload. The last test covers the number reader used
 * for stored values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Ini.h"
#include "core/Text.h"
#include "radio/RadioListRules.h"

namespace tw {
namespace {

class RadioListRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tw-radio-rules-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ini_ = folder_ + "/Setting.ini";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void Store(const std::string& lines) {
    // Replaces the whole file, so keys written by an earlier case are gone. The temporary stream
    // closes at the end of the statement, which puts the text on disk before Load reads it.
    std::ofstream(ini_, std::ios::binary) << "[Setting]\r\n" << lines;
  }
  std::string Stored(std::u16string_view key) const {
    return Utf16ToUtf8(IniRead(ini_, u"Setting", key));
  }
  // Searches the raw text, which tells a missing key from one stored empty. It is a plain
  // substring match, so a longer key with the same ending would match too.
  bool HasKey(std::u16string_view key) const {
    std::ifstream in(ini_, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    return text.find(Utf16ToUtf8(key) + "=") != std::string::npos;
  }

  std::string folder_;
  std::string ini_;
};

// The state of the controls the enabling rules set, for one comparison per case.
struct Enabling {
  bool options, genre, search, button;
  uint32_t genreColour, searchColour;
  bool operator==(const Enabling&) const = default;
};
Enabling StateOf(const RadioListRules& r) {
  // Enabling has one flag for both options, so they must agree before the first can stand for the
  // pair.
  EXPECT_EQ(r.option(0).enabled, r.option(1).enabled);
  return {r.option(0).enabled, r.cmbGenre().enabled, r.txtSearch().enabled, r.cmdSearch().enabled,
          r.cmbGenre().backColour, r.txtSearch().backColour};
}
// GoogleTest finds this by argument-dependent lookup and uses it to show both states when a
// comparison fails.
void PrintTo(const Enabling& e, std::ostream* os) {
  *os << "{options " << e.options << ", genre " << e.genre << ", search " << e.search
      << ", button " << e.button << ", colours " << std::hex << e.genreColour << " "
      << e.searchColour << "}";
}
constexpr uint32_t kWhite = kRadioFieldWhite;
constexpr uint32_t kFace = kRadioFieldButtonFace;

TEST_F(RadioListRulesTest, FirstOpeningWithNoSettingsSearchesTheTopGenreOfShoutcast) {
  RadioListRules rules(ini_);  // no Setting.ini at all
  rules.Load();
  EXPECT_EQ(rules.RadioType(), kRadioShoutcast);
  EXPECT_EQ(rules.GenreIndex(), 0);
  EXPECT_EQ(rules.SearchType(), kSearchByGenre);
  EXPECT_EQ(rules.SearchText(), u"");
  // The values are options, genre, search text, button, then the colours of the genre and text
  // fields. An enabled field is white and a disabled one has the button face colour.
  EXPECT_EQ(StateOf(rules), (Enabling{true, true, false, true, kWhite, kFace}));
  // Selecting the stored option ran its click handling, which writes it.
  EXPECT_EQ(Stored(u"SearchType"), "0");
  EXPECT_FALSE(HasKey(u"Genre"));
  EXPECT_FALSE(HasKey(u"SearchName"));

  const RadioSearchRequest request = rules.Request();
  EXPECT_EQ(request.radioType, kRadioShoutcast);
  EXPECT_EQ(request.searchType, kSearchByGenre);
  EXPECT_EQ(GenreKey(request.genreIndex), u"top");
}

TEST_F(RadioListRulesTest, StoredSettingsAreReadByTheirLeadingNumber) {
  Store("Genre=18.5 (R&B)\r\nSearchType=1st\r\nSearchName=  jazz piano  \r\n");
  RadioListRules rules(ini_);
  rules.Load();
  EXPECT_EQ(rules.GenreIndex(), 18);  // 18.5 rounds to the even 18
  EXPECT_EQ(rules.SearchType(), kSearchByName);
  EXPECT_EQ(rules.SearchText(), u"jazz piano");  // values are trimmed
  EXPECT_EQ(StateOf(rules), (Enabling{true, false, true, true, kFace, kWhite}));
}

TEST_F(RadioListRulesTest, DirectoriesWithoutSearchKindsLockTheOptionsAndFieldsButNotTheButton) {
  struct Case {
    int stored_option;
    int directory;
    Enabling expected;
  };
  const Case cases[] = {
      {0, kRadioLiveDoor, {false, false, false, true, kFace, kFace}},
      {1, kRadioHinet, {false, false, false, true, kFace, kFace}},
      // Back to a searchable directory: the selected option decides again.
      {0, kRadioIcecast, {true, true, false, true, kWhite, kFace}},
      {1, kRadioIcecast, {true, false, true, true, kFace, kWhite}},
      {1, kRadioShoutcast, {true, false, true, true, kFace, kWhite}},
      {0, kRadioBrowser, {true, true, false, true, kWhite, kFace}},
      {1, kRadioBrowser, {true, false, true, true, kFace, kWhite}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << c.stored_option << ", directory " << c.directory);
    Store("SearchType=" + std::to_string(c.stored_option) + "\r\n");
    RadioListRules rules(ini_);
    rules.Load();
    // Load alone could already give the expected state for these directories. Going through one
    // that locks the controls first proves that the click itself unlocks them.
    if (c.directory == kRadioIcecast || c.directory == kRadioShoutcast ||
        c.directory == kRadioBrowser) {
      rules.cmbRadioType_Click(kRadioLiveDoor);
    }
    rules.cmbRadioType_Click(c.directory);
    EXPECT_EQ(rules.RadioType(), c.directory);
    EXPECT_EQ(StateOf(rules), c.expected);
    EXPECT_EQ(rules.SearchType(), c.stored_option);  // the option itself stays selected
  }

  // No directory selected: nothing changes.
  RadioListRules rules(ini_);
  rules.Load();
  rules.cmbRadioType_Click(kRadioLiveDoor);
  const Enabling before = StateOf(rules);
  rules.cmbRadioType_Click(-1);
  EXPECT_EQ(StateOf(rules), before);
}

TEST_F(RadioListRulesTest, TheNameOptionIsWrittenAtOnceAndGenreAndTextOnlyAtUnload) {
  Store("Genre=3\r\nSearchName=old\r\n");
  RadioListRules rules(ini_);
  rules.Load();
  ASSERT_EQ(Stored(u"SearchType"), "0");

  rules.SelectSearchType(kSearchByName);
  EXPECT_EQ(Stored(u"SearchType"), "1");
  EXPECT_EQ(StateOf(rules), (Enabling{true, false, true, true, kFace, kWhite}));

  rules.SetGenreIndex(7);
  rules.SetSearchText(u"新世紀 & more");
  // The file still has the old values while Request() already uses the new ones, so a search does
  // not depend on Unload.
  EXPECT_EQ(Stored(u"Genre"), "3");
  EXPECT_EQ(Stored(u"SearchName"), "old");
  EXPECT_EQ(rules.Request().searchText, u"新世紀 & more");

  rules.Unload();
  EXPECT_EQ(Stored(u"Genre"), "7");
  EXPECT_EQ(Stored(u"SearchName"), "新世紀 & more");
  EXPECT_EQ(Stored(u"SearchType"), "1");
}

TEST_F(RadioListRulesTest, AGenreOutsideTheTableSelectsNoneAndIsWrittenAsMinusOne) {
  // The genre table ends at index 27, so 40 selects nothing. The request then carries an empty
  // key, and Unload replaces the stored 40 with -1.
  Store("Genre=40\r\n");
  RadioListRules rules(ini_);
  rules.Load();
  EXPECT_EQ(rules.GenreIndex(), -1);
  EXPECT_EQ(GenreKey(rules.Request().genreIndex), u"");
  const std::u16string url = DirectoryRequestUrl(rules.Request()).value_or(u"");
  EXPECT_TRUE(url.ends_with(u"GENRE_SEARCH&cnt=999&s=")) << Utf16ToUtf8(url);
  rules.Unload();
  EXPECT_EQ(Stored(u"Genre"), "-1");
}

TEST_F(RadioListRulesTest, AStoredOptionOtherThanZeroOrOneSelectsNoneAndWritesNothing) {
  Store("SearchType=2\r\n");
  RadioListRules rules(ini_);
  rules.Load();
  EXPECT_EQ(rules.SearchType(), -1);
  EXPECT_EQ(Stored(u"SearchType"), "2");
  EXPECT_FALSE(rules.cmbGenre().enabled);
  EXPECT_FALSE(rules.txtSearch().enabled);
  // With neither option selected there is no request address at all, unlike the missing genre,
  // which still gives one.
  EXPECT_FALSE(DirectoryRequestUrl(rules.Request()).has_value());
  // A click of either option then works as usual.
  rules.SelectSearchType(kSearchByGenre);
  EXPECT_EQ(Stored(u"SearchType"), "0");
  EXPECT_TRUE(rules.cmbGenre().enabled);
}

TEST(LeadingSettingNumber, ReadsTheNumberAtTheStartOfTheText) {
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. An exponent
  // counts only if digits follow, so "1e1" is 10 but "1e" is 1. A number too large for 32 bits
  // gives 0, "0x10" stops at the x, and digits outside ASCII are not read.
  const std::pair<std::u16string_view, int32_t> cases[] = {
      {u"", 0},     {u"abc", 0},  {u"1", 1},      {u"1abc", 1},      {u"  27 ", 27},
      {u"-1", -1},  {u"2.5", 2},  {u"3.5x", 4},   {u"-2.5", -2},     {u"1e1", 10},
      {u"1e", 1},   {u"1e+", 1},  {u".5", 0},     {u"+.", 0},        {u"-", 0},
      {u"99999999999", 0},        {u"0x10", 0},   {u"١", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(LeadingSettingNumber(text), expected) << Utf16ToUtf8(text);
  }
}

}  // namespace
}  // namespace tw
