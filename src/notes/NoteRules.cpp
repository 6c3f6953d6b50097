#include "NoteRules.h"

#include <cmath>

namespace tw {

TwipsRect PlaceNewNote(const std::vector<TwipsRect>& open_notes, double outer_width,
                       double outer_height, double screen_width, double screen_height) {
  double offset = 100;
  int column = 0;
  for (const TwipsRect& note : open_notes) {
    offset += 900;
    if (note.top + note.height > 0.9 * screen_height) {
      ++column;
      offset = 0;
    }
  }
  const auto half = [](double size) { return static_cast<double>(static_cast<long long>(std::llround(size)) / 2); };
  TwipsRect placed;
  placed.width = outer_width;
  placed.height = outer_height;
  placed.left = (screen_width - half(outer_width)) * 0.87 - column * outer_width;
  placed.top = 0.2 * screen_height - half(outer_height) + offset;
  return placed;
}

std::u16string DecodeNoteText(std::u16string_view stored) {
  std::u16string out;
  out.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    if (stored.substr(i, 4) == u"\\r\\n") {
      out += u"\r\n";
      i += 3;
    } else {
      out.push_back(stored[i]);
    }
  }
  return out;
}

TwipsRect KeepOnScreen(TwipsRect rect, double screen_width, double screen_height) {
  if (rect.left < 0) rect.left = 0;
  if (rect.top < 0) rect.top = 0;
  if (rect.left + rect.width > screen_width) rect.left = screen_width - rect.width;
  if (rect.top + rect.height > screen_height) rect.top = screen_height - rect.height;
  return rect;
}

const std::vector<int>& FadeInSteps() {
  static const std::vector<int> steps = {0, 40, 80, 120, 160, 200, 240};
  return steps;
}

const std::vector<int>& FadeOutSteps() {
  static const std::vector<int> steps = {200, 160, 120, 80, 40, 0};
  return steps;
}

}  // namespace tw
