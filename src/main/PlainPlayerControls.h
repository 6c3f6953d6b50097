#pragma once
// The player row's sliders and the toolbar's play and stop buttons as plain values, for the
// main window until its drawn controls arrive.
#include <functional>

#include "main/Playback.h"

namespace tw {

class PlainSlider : public PlayerSlider {
 public:
  double Max() const override { return max_; }
  void SetMax(double max) override { max_ = max; }
  double Value() const override { return value_; }
  void SetValue(double value) override {
    value_ = value;
    if (PositionSet) PositionSet(value);
  }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }
  void SetProgressHeightDelta(int32_t) override {}
  void SetFontSize(double) override {}
  void Text(const std::u16string&, int, int, bool, uint32_t) override {}

  // Raised after every SetValue, as the slider control raises its notification.
  std::function<void(double)> PositionSet;

 private:
  double max_ = 0;
  double value_ = 0;
  bool enabled_ = true;
};

class PlainToolbar : public PlayerToolbar {
 public:
  void SetButtonVisible(int button, bool visible) override {
    if (button >= 1 && button <= 5) visible_[button] = visible;
  }
  bool ButtonVisible(int button) const { return button >= 1 && button <= 5 && visible_[button]; }

 private:
  bool visible_[6] = {true, true, true, true, true, true};
};

}  // namespace tw
