#pragma once
// The fonts the windows name, with the fallback used when one is not installed.
#include <QString>

namespace tw {

// Registers the substitutes for "Arial Unicode MS" and "Tahoma" once: the named font when
// installed, else "Noto Sans CJK TC", else the default sans.
void RegisterFontSubstitutes();

}  // namespace tw
