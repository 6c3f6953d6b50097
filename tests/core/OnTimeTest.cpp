/*
 * Checks the rules for running jobs on time: when to wake the machine, when a due job counts as
 * too late, how the settings are read, and how missed jobs are worded. The cases use fixed dates,
 * so none depends on the current time. Two tests touch state outside themselves, the TZ variable
 * and a temporary ini file, and tidy it up at their end.
 */
#include "core/OnTime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Text.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

DateTime At(int day, int h, int mi, int s = 0) {
  return DateFromFields({2026, 12, day, h, mi, s, 0}).value();
}

// NextRun, Enabled and Deleted are set here; the other fields keep their defaults.
ScheduleJob Job(DateTime next, bool enabled = true, bool deleted = false) {
  ScheduleJob job;
  job.NextRun = next;
  job.Enabled = enabled;
  job.Deleted = deleted;
  return job;
}

TEST(OnTimeTest, TheWakeTimeIsTheEarliestEnabledJobLessTheLeadTime) {
  struct Case {
    const char* what;
    std::vector<ScheduleJob> jobs;
    OnTimeSettings settings;
    std::optional<DateTime> wake;
  };
  const OnTimeSettings defaults;
  OnTimeSettings off;
  off.wake_from_suspend = false;
  OnTimeSettings no_lead;
  no_lead.wake_before_s = 0;
  OnTimeSettings long_lead;
  long_lead.wake_before_s = 3600;
  // With jobs at 09:00, 06:00 (disabled) and 07:30, the 07:30 one counts, and 60 s less gives
  // 07:29. The removed job is still enabled, so its Deleted flag alone must keep it out.
  const Case cases[] = {
      {"no jobs", {}, defaults, std::nullopt},
      {"none enabled", {Job(At(18, 7, 0), false)}, defaults, std::nullopt},
      {"one job, 60 s before", {Job(At(18, 7, 0))}, defaults, At(18, 6, 59)},
      {"the earliest enabled, a nearer disabled one left out",
       {Job(At(18, 9, 0)), Job(At(18, 6, 0), false), Job(At(18, 7, 30))},
       defaults, At(18, 7, 29)},
      {"a removed job left out", {Job(At(18, 6, 0), true, true), Job(At(18, 7, 0))}, defaults,
       At(18, 6, 59)},
      {"across midnight", {Job(At(19, 0, 0))}, long_lead, At(18, 23, 0)},
      {"no lead time", {Job(At(18, 7, 0))}, no_lead, At(18, 7, 0)},
      {"switched off", {Job(At(18, 7, 0))}, off, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto wake = WakeTimeFor(c.jobs, c.settings);
    // Stops on a mismatch, so c.wake surely holds a value when it is dereferenced below.
    ASSERT_EQ(wake.has_value(), c.wake.has_value()) << c.what;
    if (wake) {
      // Compared in milliseconds, because subtracting seconds from a fractional day count need not
      // give the same bits as At().
      EXPECT_EQ(ToLinearMs(*wake), ToLinearMs(*c.wake)) << c.what;
    }
  }
}

// The local wall-clock time as the epoch counts it, in a zone with daylight saving time.
TEST(OnTimeTest, EpochSecondsFollowTheLocalZone) {
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  // Berlin is at UTC+1 in January and UTC+2 in July, so 07:00 is 06:00 UTC here and 05:00 UTC
  // below.
  EXPECT_EQ(ToEpochSeconds(DateFromFields({2026, 1, 15, 7, 0, 0, 0}).value()), 1768456800);
  EXPECT_EQ(ToEpochSeconds(DateFromFields({2026, 7, 15, 7, 0, 0, 0}).value()), 1784091600);
  if (old) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

TEST(OnTimeTest, AJobIsTooLateOnlyPastTheLimit) {
  struct Case {
    DateTime due, now;
    int limit;
    bool late;
  };
  // Seconds count: 30 min 0 s is within a limit of 30, 30 min 1 s is not.
  const Case cases[] = {
      {At(18, 7, 0), At(18, 7, 2), 30, false},       // 2 minutes late
      {At(18, 7, 0), At(18, 12, 0), 30, true},       // 5 hours late
      {At(18, 7, 0), At(18, 7, 30), 30, false},      // exactly at the limit
      {At(18, 7, 0), At(18, 7, 30, 1), 30, true},    // a second past it
      {At(18, 7, 0), At(25, 7, 0), 0, false},        // 0: however late
      {At(18, 7, 0), At(18, 6, 0), 30, false},       // not due yet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTooLate(c.due, c.now, c.limit), c.late)
        << Utf16ToUtf8(FormatGeneralDate(c.now)) << ", limit " << c.limit;
  }
}

TEST(OnTimeTest, SettingsAreReadWithTheirDefaults) {
  // The process id keeps test processes running side by side off each other's file.
  const fs::path ini = fs::temp_directory_path() / ("tw-ontime-" + std::to_string(::getpid()) + ".ini");
  const auto read = [&](const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on file before it
    // is read; each call replaces the previous content.
    std::ofstream(ini, std::ios::binary) << text;
    return ReadOnTimeSettings(ini.string());
  };
  const OnTimeSettings none = read("[Setting]\r\nSavedVolume=100\r\n");
  EXPECT_TRUE(none.wake_from_suspend);
  EXPECT_EQ(none.wake_before_s, 60);
  EXPECT_EQ(none.late_minutes, 0);
  const OnTimeSettings set = read("[Setting]\r\nWakeFromSuspend=0\r\nWakeBefore=120\r\nLateMinutes=30\r\n");
  EXPECT_FALSE(set.wake_from_suspend);
  EXPECT_EQ(set.wake_before_s, 120);
  EXPECT_EQ(set.late_minutes, 30);
  // A negative lead time becomes 0, not the default 60.
  const OnTimeSettings odd = read("[Setting]\r\nWakeFromSuspend=7\r\nWakeBefore=-5\r\nLateMinutes=soon\r\n");
  EXPECT_FALSE(odd.wake_from_suspend);  // only 1 is on
  EXPECT_EQ(odd.wake_before_s, 0);
  EXPECT_EQ(odd.late_minutes, 0);
  fs::remove(ini);
}

TEST(OnTimeTest, MissedJobsAreNamedWithTheirDueTimes) {
  const std::vector<MissedJob> missed{{u"晨間廣播", At(18, 7, 0)}, {u"倒垃圾", At(18, 19, 30)}};
  EXPECT_EQ(MissedJobsText(missed),
            u"晨間廣播　2026/12/18 上午 07:00:00\n倒垃圾　2026/12/18 下午 07:30:00");
  // The status names just the first job and adds the total; a single job gets no count.
  EXPECT_EQ(MissedJobsStatus(missed), u"錯過的排程：晨間廣播（2026/12/18 上午 07:00:00）等 2 項");
  EXPECT_EQ(MissedJobsStatus({missed[1]}), u"錯過的排程：倒垃圾（2026/12/18 下午 07:30:00）");
}

}  // namespace
}  // namespace tw
