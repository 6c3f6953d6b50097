#pragma once
// The scheduler's timer as plain values, for tests that drive the scheduler by hand.
#include "main/Scheduler.h"

namespace tw::test {

class FakeJobTimer : public JobTimer {
 public:
  void SetPeriod(int ms) override { period = ms; }
  int Period() const override { return period; }
  void SetActive(bool on) override { active = on; }
  bool IsActive() const override { return active; }
  int period = 2000;
  bool active = false;
};

}  // namespace tw::test
