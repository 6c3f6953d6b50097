/*
 * Keeps the choices made in the radio window and works out from them which controls are enabled
 * and which host box is white. Load restores the stored genre, text and option; Unload writes back
 * only the genre and the text, because SearchType_Click stores the option at the moment it
 * changes. Choosing a searchable directory and choosing a new option both end in ApplySearchType,
 * which reads the kept option, so that field has to be set first. Request copies the current
 * choices into the value a search takes.
 */
#include "radio/RadioListRules.h"

#include <utility>

#include "core/Number.h"
#include "core/Settings.h"
#include "core/Translate.h"

namespace tw {

namespace {
constexpr std::u16string_view kSection = u"Setting";
}  // namespace

std::vector<std::u16string> RadioTypeEntries() {
  std::vector<std::u16string> entries;
  for (const char* name : kRadioTypeNames) entries.push_back(Translate("tw::RadioSearch", name));
  entries.emplace_back(kRadioBrowserName);
  return entries;
}

int32_t LeadingSettingNumber(std::u16string_view text) {
  // The longest start of the text that reads as a number: blanks, a sign, digits with an
  // optional fraction, and an exponent only when digits follow it.
  size_t i = 0;
  const size_t n = text.size();
  const auto digit = [&](size_t at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
  while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  size_t digits = 0;
  while (digit(i)) ++i, ++digits;
  if (i < n && text[i] == u'.') {
    ++i;
    while (digit(i)) ++i, ++digits;
  }
  // Blanks, a sign or a lone point without any digit read as 0.
  if (digits == 0) return 0;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    size_t e = i + 1;
    if (e < n && (text[e] == u'+' || text[e] == u'-')) ++e;
    // Of "2.5e+x" only "2.5" is kept, since no digit follows the sign of the exponent; of "1e2x"
    // the kept part is "1e2".
    if (digit(e)) {
      while (digit(e)) ++e;
      i = e;
    }
  }
  return ToInt32(text.substr(0, i)).value_or(0);
}

RadioListRules::RadioListRules(std::string ini_path) : iniPath_(std::move(ini_path)) {}

void RadioListRules::Load() {
  radioType_ = kRadioShoutcast;
  genreIndex_ = LeadingSettingNumber(ReadIniValue(kSection, u"Genre", iniPath_));
  // An index outside the table selects no genre.
  if (genreIndex_ < 0 || genreIndex_ >= static_cast<int>(Genres().size())) genreIndex_ = -1;
  searchText_ = ReadIniValue(kSection, u"SearchName", iniPath_);
  SelectSearchType(LeadingSettingNumber(ReadIniValue(kSection, u"SearchType", iniPath_)));
  // Set here as well, because SelectSearchType returns early for a number that is no option or is
  // already selected. On a fresh object a stored 5 selects nothing, and both fields end up
  // disabled.
  genre_.enabled = searchType_ == kSearchByGenre;
  search_.enabled = searchType_ == kSearchByName;
}

void RadioListRules::Unload() {
  // An index of -1 survives the round trip: LeadingSettingNumber accepts the sign, and Load keeps
  // the value as no genre.
  WriteIniValue(kSection, u"Genre", static_cast<int64_t>(genreIndex_), iniPath_);
  WriteIniValue(kSection, u"SearchName", searchText_, iniPath_);
}

RadioSearchRequest RadioListRules::Request() const {
  RadioSearchRequest request;
  request.radioType = radioType_;
  request.searchType = searchType_;
  request.genreIndex = genreIndex_;
  request.searchText = searchText_;
  return request;
}

void RadioListRules::cmbRadioType_Click(int index) {
  radioType_ = index;
  switch (index) {
    case kRadioShoutcast:
    case kRadioIcecast:
    case kRadioBrowser:
      // The order matters: this enables both fields and greys both boxes, then ApplySearchType
      // leaves only the selected option's field enabled and white. Reversed, both fields would
      // stay enabled and grey.
      EnableSearchOptions(true);
      ApplySearchType();
      break;
    case kRadioLiveDoor:
    case kRadioHinet:
      EnableSearchOptions(false);
      // The call above disabled the button too, but these directories are fetched whole, without a
      // key, so it must work.
      searchButton_.enabled = true;
      break;
    // Another index, such as -1, is remembered but leaves the controls as they were.
    default:
      break;
  }
}

void RadioListRules::SelectSearchType(int index) {
  // There are two options; any other index selects none.
  if (index != kSearchByGenre && index != kSearchByName) return;
  if (searchType_ == index) return;
  // Set before the click runs, since ApplySearchType reads this field and not the index.
  searchType_ = index;
  SearchType_Click(index);
}

void RadioListRules::SearchType_Click(int index) {
  ApplySearchType();
  WriteIniValue(kSection, u"SearchType", static_cast<int64_t>(index), iniPath_);
}

void RadioListRules::EnableSearchOptions(bool enable) {
  options_[0].enabled = enable;
  options_[1].enabled = enable;
  genre_.enabled = enable;
  search_.enabled = enable;
  searchButton_.enabled = enable;
  genre_.backColour = kRadioFieldButtonFace;
  search_.backColour = kRadioFieldButtonFace;
}

void RadioListRules::ApplySearchType() {
  const bool by_genre = searchType_ == kSearchByGenre;
  const bool by_name = searchType_ == kSearchByName;
  genre_.enabled = by_genre;
  search_.enabled = by_name;
  genre_.backColour = by_genre ? kRadioFieldWhite : kRadioFieldButtonFace;
  search_.backColour = by_name ? kRadioFieldWhite : kRadioFieldButtonFace;
}

}  // namespace tw
