#pragma once
// The radio directory window's rules, written against its controls as values: which controls
// are enabled and in which colour, which option and genre are selected, and what is kept in
// Setting.ini. The window copies these states onto its controls; tests drive the rules alone.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "radio/RadioSearch.h"

namespace tw {

// A numeric setting of the window: the leading number of the stored text, rounded to a whole
// number with halves to even; text without a leading number (or too large a one) reads as 0.
int32_t LeadingSettingNumber(std::u16string_view text);

// The entries of cmbRadioType in index order, as shown: the four directories, then Radio Browser.
std::vector<std::u16string> RadioTypeEntries();

// Colour values of the fields' host boxes: white, and the system button-face colour
// (a system colour reference, as the drawing helpers take it).
inline constexpr uint32_t kRadioFieldWhite = 0x00FFFFFFu;
inline constexpr uint32_t kRadioFieldButtonFace = 0x8000000Fu;

// The enabled state of a control and, for the two fields, the colour of their host box.
struct RadioControlState {
  bool enabled = true;
  uint32_t backColour = kRadioFieldWhite;  // as a field starts
};

class RadioListRules {
 public:
  // Settings are read from and written to the "Setting" section of this file.
  explicit RadioListRules(std::string ini_path);

  // The load: the first directory, the stored genre and search text, the stored option
  // selected (which runs its click handling), then the two fields enabled by the option.
  void Load();
  // The unload: writes Genre (the genre index, -1 for none) and SearchName.
  void Unload();

  // The user picked a directory (its index; -1 none). Radio Browser offers both search kinds
  // as SHOUTcast and Icecast do.
  void cmbRadioType_Click(int index);
  // The user selected an option; only an option not selected before raises its click.
  void SelectSearchType(int index);
  // Applies the option and writes it as SearchType.
  void SearchType_Click(int index);
  void EnableSearchOptions(bool enable);
  void ApplySearchType();

  // What the user changed in the controls, copied in before the next rule runs.
  void SetGenreIndex(int index) { genreIndex_ = index; }
  void SetSearchText(std::u16string text) { searchText_ = std::move(text); }

  int RadioType() const { return radioType_; }
  int GenreIndex() const { return genreIndex_; }
  // The selected option: 0 genre, 1 name, -1 none.
  int SearchType() const { return searchType_; }
  const std::u16string& SearchText() const { return searchText_; }
  // What the search button sends.
  RadioSearchRequest Request() const;

  // The states of the controls. The search also locks and frees the search button and the
  // search text through these.
  RadioControlState& option(int index) { return options_[index == 0 ? 0 : 1]; }
  const RadioControlState& option(int index) const { return options_[index == 0 ? 0 : 1]; }
  RadioControlState& cmbGenre() { return genre_; }
  const RadioControlState& cmbGenre() const { return genre_; }
  RadioControlState& txtSearch() { return search_; }
  const RadioControlState& txtSearch() const { return search_; }
  RadioControlState& cmdSearch() { return searchButton_; }
  const RadioControlState& cmdSearch() const { return searchButton_; }

 private:
  std::string iniPath_;
  int radioType_ = kRadioShoutcast;
  int genreIndex_ = 0;
  int searchType_ = -1;
  std::u16string searchText_;
  RadioControlState options_[2];
  RadioControlState genre_;
  RadioControlState search_;
  RadioControlState searchButton_;
};

}  // namespace tw
