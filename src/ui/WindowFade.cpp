/*
 * Holds the two opacity sequences, each built once and handed out by reference.
 */
#include "ui/WindowFade.h"

namespace tw {

const std::vector<int>& FadeInSteps() {
  static const std::vector<int> steps = {0, 40, 80, 120, 160, 200, 240};
  return steps;
}

const std::vector<int>& FadeOutSteps() {
  static const std::vector<int> steps = {200, 160, 120, 80, 40, 0};
  return steps;
}

}  // namespace tw
