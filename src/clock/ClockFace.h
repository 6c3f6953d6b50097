#pragma once
// The desktop clock's face without a window: the LCD digit strip, the copy of one digit cell,
// the analogue dial for a time of day, the digits of a time and a date, and the clock's opacity.
// Everything here is a plain function of its arguments, so tests sample the pixels it draws.
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>

namespace tw {

// The LCD colours (colour values, red in the low byte).
inline constexpr uint32_t kClockFaceColour = 0x688068u;   // 104, 128, 104: window and boxes
inline constexpr uint32_t kClockUnlitColour = 0x607860u;  // 96, 120, 96: unlit segment, shadow
inline constexpr uint32_t kClockLitColour = 0x000000u;    // lit segment

// One cell of the strip is 16 x 25 pixels; the strip holds 13 of them in a row.
inline constexpr int kDigitCellWidth = 16;
inline constexpr int kDigitCellHeight = 25;
inline constexpr int kDigitStripCells = 13;
inline constexpr int kColonCell = 10;
inline constexpr int kBlankCell = 11;
inline constexpr int kGhostCell = 12;

// A segment of the seven-segment glyph: its columns and rows inside a cell, ends included.
struct Segment {
  int left, right, top, bottom;
};
// Segments a to g, in that order.
const std::array<Segment, 7>& DigitSegments();
// The lit segments of the digits 0 to 9, bit 0 = a ... bit 6 = g.
const std::array<uint8_t, 10>& DigitSegmentMask();

// The 208 x 25, 24-bit strip: digits 0 to 9, the colon, a blank cell and the ghost (every
// segment unlit). Each lit segment or dot has its unlit shadow one pixel right and down.
// Scale 2 draws it at twice the pixels (416 x 50, device pixel ratio 2) for scaled screens:
// the segments there have their corner pixels cut off, as an LCD's segments taper.
QImage DigitStrip(int scale = 1);

// Copies the 16 x 25 cell of `digit` (row 1 of the strip) into the target at the cell of
// `position` (1 for the leftmost), in the target's coordinates; a 2x strip gives a 2x cell.
// Plain copy; a digit or row outside the strip copies nothing.
void DrawDigit(const QImage& strip, QImage& target, int digit, int row, int position);

// A digit box's image of `cells` cells, each showing the ghost glyph; at the strip's scale.
QImage GhostDigits(const QImage& strip, int cells);

// Tens and ones of a clock value (0 to 99): 7 gives 0 and 7, never a blank.
struct DigitPair {
  int tens = 0;
  int ones = 0;
};
DigitPair SplitDigits(int value);

// The four year digits from the year's decimal text: the i-th character, a missing or
// non-digit character counting as 0.
std::array<int, 4> YearDigits(int year);

// The morning or afternoon designator of a time: "上午" before noon, "下午" from noon on.
QString AmPmDesignator(const QTime& time);

// The face in words, as a screen reader speaks it: the date and the time as the digits show
// them, hours 0 to 23 after the designator ("2026年12月19日 下午 15時04分05秒").
QString ClockFaceText(const QDateTime& now);

// Dial centre in pixels: 37 at 12 twips per pixel, else 36.
int DialCentre(int twips_per_pixel);

// Erases the surface to the face colour and draws the dial for the time: 61 minute dots and
// 13 hour marks at radius 32, the black hour hand (whole hours only) of length 32 / 1.4, the
// blue minute hand and the red second hand of length 32, all from (centre, centre). Angles
// grow clockwise from 3 o'clock. What falls outside the surface is clipped.
void DrawDial(QImage& surface, int centre, int hour, int minute, int second);

// The point at `distance` and `degrees` from (centre, centre), rounded to whole pixels.
QPoint DialPoint(int centre, double distance, double degrees);

// The clock's opacity (of 255) while it is shown; it fades out by the steps of ui/WindowFade.h.
inline constexpr int kClockOpacity = 210;

}  // namespace tw
