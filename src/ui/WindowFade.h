#pragma once
// The fades of the frameless windows (the note pop-ups and the desktop clock): the opacities,
// of 255, that a window is given one after the other, with a pause of kFadePauseMs after each.
#include <vector>

namespace tw {

const std::vector<int>& FadeInSteps();   // 0, 40, 80, 120, 160, 200, 240
const std::vector<int>& FadeOutSteps();  // 200, 160, 120, 80, 40, 0
inline constexpr int kFadePauseMs = 30;

}  // namespace tw
