#pragma once
// The arithmetic of the note pop-ups, without windows: where a new pop-up goes, how its
// text is decoded, how it is kept on the screen, and the opacity it rests at.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// A rectangle in twips.
struct TwipsRect {
  double left = 0, top = 0, width = 0, height = 0;
};

// Place of a new pop-up of the given outer size on a screen of the given size (twips), from
// the pop-ups open at this moment in the order they were opened, the new one included at its
// initial position.
TwipsRect PlaceNewNote(const std::vector<TwipsRect>& open_notes, double outer_width,
                       double outer_height, double screen_width, double screen_height);

// The note text as the job keeps it, each backslash-r-backslash-n turned back into a line
// break (CR LF); a backslash followed by anything else stays as it is.
std::u16string DecodeNoteText(std::u16string_view stored);
// The other way: each line break (CR LF) of an edited note becomes backslash-r-backslash-n.
std::u16string EncodeNoteText(std::u16string_view edited);

// The editor's one-line source field shows a note's line breaks as this mark instead of the
// stored backslash-r-backslash-n. A note that holds the mark itself is shown as stored (nothing
// returned), so that reading the field back changes nothing.
inline constexpr char16_t kNoteLineMark = u'\u23CE';
std::optional<std::u16string> NoteTextForField(std::u16string_view stored);
// The stored form of a field shown by NoteTextForField: each mark a stored line break again.
std::u16string NoteTextFromField(std::u16string_view shown);

// The rectangle moved fully onto the screen: left edge, then top, then right, then bottom
// (FitOnScreen of ui/ScreenFit.h, in twips).
TwipsRect KeepOnScreen(TwipsRect rect, double screen_width, double screen_height);

// The opacity (of 255) a pop-up rests at once it has faded in (the fade's steps are those of
// ui/WindowFade.h).
inline constexpr int kNoteRestingOpacity = 230;

}  // namespace tw
