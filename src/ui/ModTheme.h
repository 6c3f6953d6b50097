#pragma once
// Stateless drawing routines shared by the owner-drawn views: memory surfaces, solid fills,
// colour mixing, the row frames and the embossed text.
//
// A drawing surface ("device context") is a QImage in ARGB32 premultiplied format. Colours are
// 32-bit colour values with red in the low byte, or system colour references (high bit set,
// system colour index in the low byte, e.g. 0x8000000F for the button face). The text routine
// takes ARGB values (alpha in the high byte) instead.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>

namespace tw {

// System colour references the windows use.
constexpr uint32_t kSysButtonFace = 0x8000000Fu;
constexpr uint32_t kSysWindow = 0x80000005u;
constexpr uint32_t kSysWindowText = 0x80000008u;
constexpr uint32_t kSysHighlight = 0x8000000Du;

// An RGB colour value for a colour value or a system colour reference. System colours come
// from the application palette; an unknown index gives black.
uint32_t TranslateColor(uint32_t colour);
// The Qt colour of a colour value (system colour references translated), opaque.
QColor ToQColor(uint32_t colour);
// The colour value (red in the low byte) of a Qt colour.
uint32_t FromQColor(const QColor& colour);
// Composes a colour value from its three channels.
constexpr uint32_t RGB(int r, int g, int b) {
  return static_cast<uint32_t>(r & 0xFF) | (static_cast<uint32_t>(g & 0xFF) << 8) |
         (static_cast<uint32_t>(b & 0xFF) << 16);
}

// A w x h surface, or a null image when w or h is not positive or memory is short. Its pixels
// start transparent. At a device pixel ratio above 1 it has that many more pixels each way and
// every routine here still takes its coordinates in w x h.
QImage CreateMemDC(int width, int height, double device_pixel_ratio = 1.0);

// Fills the area with the colour, opaque. False when the area is empty or the surface is null.
bool AlphaFill(QImage& dc, int x, int y, int width, int height, uint32_t colour);

// a over b by weight (the share of a out of 255): per channel (a*w + b*(255-w)) / 255, nearest
// whole number, halves to even. Weights above 255 extrapolate beyond a; a result outside 0..255
// is clamped.
uint32_t MixColor(uint32_t a, uint32_t b, int weight);

// Rectangle from (x, y) to (x + w, y + h), right and bottom exclusive: a 1-pixel border of the
// colour around a fill of MixColor(colour, white, 100).
void DrawFrameRect(QImage& dc, int x, int y, int width, int height, uint32_t colour);

// The colour of the keyboard focus mark on every surface the program draws.
inline constexpr uint32_t kFocusColour = RGB(0, 70, 160);

// The keyboard focus mark: a dotted 1-pixel rectangle of the colour from (x, y) to (x + w, y + h),
// right and bottom exclusive, every other pixel set, starting with the corner.
void DrawFocusMark(QImage& dc, int x, int y, int width, int height, uint32_t colour);

// Flat box with a vertical gradient from near light at the top to base at the bottom.
void DrawGradientBox(QImage& dc, int x, int y, int width, int height, uint32_t light, uint32_t base);

// Rounded box with a two-part gradient, a white ring inside its outline, and its four corner
// pixels taken from the surface underneath.
void DrawGlassBox(QImage& dc, int x, int y, int width, int height, uint32_t light, uint32_t base);

// Font style bits of DrawShadowText.
constexpr int kFontRegular = 0;
constexpr int kFontBold = 1;
constexpr int kFontItalic = 2;
constexpr int kFontUnderline = 4;
constexpr int kFontStrikeout = 8;

// Embossed anti-aliased text anchored at (2x, y): the x argument counts double. Drawn three times,
// at (2x + 1, y + 2) in shadow, (2x - 1, y) in glow and (2x, y + 1) in main (ARGB colours), with
// the font of that name at a size in pixels and the style bits above. Line breaks (CR LF, LF or
// CR) start new lines. Returns the measured width of the text in pixels.
float DrawShadowText(QImage& dc, const QString& text, double x, double y, uint32_t main,
                     uint32_t glow, uint32_t shadow, const QString& font_name, double font_size,
                     int font_style);

// The font DrawShadowText uses for a name, a size in pixels and style bits.
QFont ShadowTextFont(const QString& font_name, double font_size, int font_style);

// Registers common control classes before the first toolkit window; the toolkit here needs no
// registration, so this does nothing.
void LoadCommonControls(int32_t classes);

}  // namespace tw
