#pragma once
// A job list without a window: one row per element of Jobs and a selection; the stand-in for
// the drawn list where the scheduler runs without a window (tests, benchmarks).
#include <algorithm>
#include <vector>

#include "main/JobServices.h"

namespace tw {

class PlainJobList : public JobListView {
 public:
  // Clears the list, then adds `rows` unselected rows.
  void Fill(int rows) { selected_.assign(static_cast<size_t>(std::max(rows, 0)), false); }

  int ListCount() const override { return static_cast<int>(selected_.size()); }
  int SelCount() const override {
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
  }
  void SetSelectList(bool selected) override { selected_.assign(selected_.size(), selected); }
  void SelectOnly(int row) override {
    selected_.assign(selected_.size(), false);
    if (row >= 0 && row < ListCount()) selected_[static_cast<size_t>(row)] = true;
  }
  int NextSelected(int after) const override {
    for (int i = std::max(after + 1, 0); i < ListCount(); ++i) {
      if (selected_[static_cast<size_t>(i)]) return i;
    }
    return -1;
  }
  void RedrawItem(int) override {}  // nothing is drawn
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }

 private:
  std::vector<bool> selected_;
  bool enabled_ = true;
};

}  // namespace tw
