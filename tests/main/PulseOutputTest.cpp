// The system output through libpulse against a real PulseAudio server started for the test,
// and without any server at all.
#include "main/PulseOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "TestPulseServer.h"

namespace tw {
namespace {

// Points this process's libpulse clients at a server for the length of a test.
class PulseEnvScope {
 public:
  explicit PulseEnvScope(const std::map<std::string, std::string>& env) {
    for (const auto& [k, v] : env) {
      const char* old = std::getenv(k.c_str());
      saved_.emplace_back(k, old ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(k.c_str(), v.c_str(), 1);
    }
  }
  PulseEnvScope(const PulseEnvScope&) = delete;
  PulseEnvScope& operator=(const PulseEnvScope&) = delete;
  ~PulseEnvScope() {
    for (const auto& [k, v] : saved_) {
      if (v) {
        ::setenv(k.c_str(), v->c_str(), 1);
      } else {
        ::unsetenv(k.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PulseOutputTest, ReadsRaisesAndPutsBackTheDefaultOutputExactly) {
  test::TestPulseServer server;
  ASSERT_TRUE(server.ok()) << server.Log();
  int status = 0;
  server.Pactl("set-sink-mute twnull 1", &status);
  ASSERT_EQ(status, 0);
  server.Pactl("set-sink-volume twnull 10% 17%", &status);
  ASSERT_EQ(status, 0);
  const std::vector<uint32_t> before = server.SinkVolumes();
  ASSERT_EQ(before.size(), 2u);
  PulseEnvScope env(server.ClientEnv());

  PulseOutput output;
  const std::optional<OutputLevel> read = output.ReadDefault();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->sink, "twnull");
  EXPECT_TRUE(read->muted);
  EXPECT_EQ(read->volumes, before);

  ASSERT_TRUE(output.Write(RaisedOutput(*read, 25)));
  EXPECT_FALSE(server.SinkMuted());
  const uint32_t quarter = (25 * kOutputNorm + 50) / 100;
  EXPECT_EQ(server.SinkVolumes(), (std::vector<uint32_t>{quarter, quarter}));

  ASSERT_TRUE(output.Write(*read));
  EXPECT_TRUE(server.SinkMuted());
  EXPECT_EQ(server.SinkVolumes(), before);

  // An output that is gone is not written to.
  OutputLevel gone = *read;
  gone.sink = "no-such-output";
  EXPECT_FALSE(output.Write(gone));
}

TEST(PulseOutputTest, WithoutAServerNothingIsReadOrWritten) {
  PulseEnvScope env(std::map<std::string, std::string>{{"PULSE_SERVER", "unix:/nonexistent/tw-pulse/native"}});
  PulseOutput output;
  EXPECT_FALSE(output.ReadDefault().has_value());
  EXPECT_FALSE(output.Write(OutputLevel{"twnull", false, {kOutputNorm, kOutputNorm}}));
}

}  // namespace
}  // namespace tw
