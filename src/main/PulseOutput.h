#pragma once
// The system's default output through libpulse, which PulseAudio and PipeWire's PulseAudio
// server both speak. Each call connects, asks and disconnects, waiting at most a short
// time-out, so that a hung server never holds the window for long and a missing one (the
// connection refused) costs nothing. libpulse is opened on the first call, like libmpv.
#include "main/AlarmLoudness.h"

namespace tw {

class PulseOutput : public SystemOutput {
 public:
  // Longest wait of one call, connecting included.
  static constexpr int kTimeoutMs = 1000;

  std::optional<OutputLevel> ReadDefault() override;
  bool Write(const OutputLevel& level) override;
};

}  // namespace tw
