/*
 * Computes where note pop-ups go, in twips, and converts their text between the stored form and
 * the forms shown. The text conversions all go through ReplaceAll, which scans once from left to
 * right and does not look again at what it has put in.
 */
#include "NoteRules.h"

#include <cmath>

#include "ui/ScreenFit.h"

namespace tw {

TwipsRect PlaceNewNote(const std::vector<TwipsRect>& open_notes, double outer_width,
                       double outer_height, double screen_width, double screen_height) {
  double offset = 100;
  int column = 0;
  // Each open note, the new one included, moves the place down 900 twips, so a lone note gets
  // offset 1000. A note whose bottom lies below 90% of the screen height starts another column,
  // one width further left, with the offset back at 0.
  for (const TwipsRect& note : open_notes) {
    offset += 900;
    if (note.top + note.height > 0.9 * screen_height) {
      ++column;
      offset = 0;
    }
  }
  // Rounds to a whole number first, then halves without the fraction: 4651 gives 2325, not 2325.5.
  const auto half = [](double size) { return static_cast<double>(static_cast<long long>(std::llround(size)) / 2); };
  TwipsRect placed;
  placed.width = outer_width;
  placed.height = outer_height;
  placed.left = (screen_width - half(outer_width)) * 0.87 - column * outer_width;
  placed.top = 0.2 * screen_height - half(outer_height) + offset;
  return placed;
}

namespace {

// Every occurrence of `from`, scanning from the first character, replaced by `to`.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, from.size()) == from) {
      out += to;
      // The loop's ++i adds the last step; `from` must not be empty, or i would never advance.
      i += from.size() - 1;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

std::u16string DecodeNoteText(std::u16string_view stored) { return ReplaceAll(stored, u"\\r\\n", u"\r\n"); }

std::u16string EncodeNoteText(std::u16string_view edited) { return ReplaceAll(edited, u"\r\n", u"\\r\\n"); }

std::optional<std::u16string> NoteTextForField(std::u16string_view stored) {
  if (stored.find(kNoteLineMark) != std::u16string_view::npos) return std::nullopt;
  return ReplaceAll(stored, u"\\r\\n", std::u16string_view(&kNoteLineMark, 1));
}

std::u16string NoteTextFromField(std::u16string_view shown) {
  return ReplaceAll(shown, std::u16string_view(&kNoteLineMark, 1), u"\\r\\n");
}

TwipsRect KeepOnScreen(TwipsRect rect, double screen_width, double screen_height) {
  const ScreenPlace place = FitOnScreen(rect.left, rect.top, rect.width, rect.height, screen_width, screen_height);
  rect.left = place.left;
  rect.top = place.top;
  return rect;
}

}  // namespace tw
