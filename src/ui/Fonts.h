#pragma once
// The fonts the windows name, with the fallback used when one is not installed.
#include <QString>

namespace tw {

// Registers the substitutes for "Arial Unicode MS" and "Tahoma" once: the named font when
// installed, else "Noto Sans CJK TC" (then SC), else the default sans.
void RegisterFontSubstitutes();
// Puts "Noto Sans CJK SC" before the TC one (true) or back behind it, so that Simplified
// Chinese shows its own glyph forms. Registers the substitutes first when that was not done.
void PreferSimplifiedChineseGlyphs(bool simplified);

}  // namespace tw
