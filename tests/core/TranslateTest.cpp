// The texts core shows go through the translation the application sets; what it writes to
// files does not.
#include "core/Translate.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/DateTime.h"
#include "core/Jobs.h"
#include "core/RepeatText.h"
#include "core/Text.h"

namespace tw {
namespace {

// A small English translation, shaped like the real one.
std::u16string FakeEnglish(const char* context, const char* source, int n) {
  static const std::map<std::string, std::u16string> texts = {
      {"tw::DateTime|yyyy/M/d", u"yyyy-MM-dd"},
      {"tw::DateTime|tt hh:mm:ss", u"HH:mm:ss"},
      {"tw::DateTime|上午", u"AM"},
      {"tw::DateTime|下午", u"PM"},
      {"tw::RepeatText|尚未執行", u"Never"},
      {"tw::Jobs|您確定要移除【%1】嗎？", u"Remove \"%1\"?"},
  };
  if (std::string(context) == "tw::RepeatText" && std::string(source) == "每 %n 天執行一次") {
    return n == 1 ? u"Every day" : u"Every %n days";
  }
  const auto it = texts.find(std::string(context) + "|" + source);
  return it == texts.end() ? std::u16string() : it->second;
}

class TranslateTest : public ::testing::Test {
 protected:
  void TearDown() override { SetTranslateHook(nullptr); }
};

TEST_F(TranslateTest, ArgReplacesTheMarkersInOnePass) {
  EXPECT_EQ(Arg(u"%2 / %1", {u"a", u"b"}), u"b / a");
  EXPECT_EQ(Arg(u"【%1】", {u"%2 100%"}), u"【%2 100%】");  // a value's own markers stay
  EXPECT_EQ(Arg(u"%1 %3 %", {u"x"}), u"x %3 %");            // no value: the marker stays
}

TEST_F(TranslateTest, WithoutAHookTheSourceTextsAndTheFileDateFormAreShown) {
  EXPECT_EQ(TW_TR("tw::Jobs", "您確定要移除【%1】嗎？"), u"您確定要移除【%1】嗎？");
  EXPECT_EQ(TW_TR_N("tw::RepeatText", "每 %n 天執行一次", nullptr, 3), u"每 3 天執行一次");
  for (const DateTime value : {46009.6278356481, 46009.0, 0.5, 0.0, 46009.0 + 1.0 / 86400.0, -1.25}) {
    EXPECT_EQ(FormatShownDate(value), FormatGeneralDate(value)) << value;
  }
}

TEST_F(TranslateTest, ShownDatesFollowTheTranslatedForms) {
  SetTranslateHook(FakeEnglish);
  const struct {
    DateTime value;
    const char* shown;
  } cases[] = {
      {46009.6278356481, "2025-12-18 15:04:05"},
      {46009.0, "2025-12-18"},                      // midnight: the date alone
      {0.5, "12:00:00"},                            // no date part: the time alone
      {46009.0 + 0.4 / 86400.0, "2025-12-18"},      // rounded to the second as in the file
      {2958465.999995, "9999-12-31 23:59:59"},      // the last second, as in the file
      {-1.25, "1899-12-29 06:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(FormatShownDate(c.value)), c.shown) << c.value;
  // What files hold is untouched.
  EXPECT_EQ(Utf16ToUtf8(FormatGeneralDate(46009.6278356481)), "2025/12/18 下午 03:04:05");
}

TEST_F(TranslateTest, RowTextsAndQuestionsAreTranslatedButTheJobLineIsNot) {
  ScheduleJob job;
  job.Name = u"晨間 %1";
  job.TimeType = kTimeDays;
  job.Interval = 1;
  job.NextRun = 46009.6278356481;
  job.LastRun = 0;
  const std::u16string line_before = JobLine(job);

  SetTranslateHook(FakeEnglish);
  EXPECT_EQ(RepeatText(kTimeDays, 1), u"Every day");
  EXPECT_EQ(RepeatText(kTimeDays, 3), u"Every 3 days");
  EXPECT_EQ(RepeatText(kTimeOnce, 0), u"只執行一次");  // not in the translation: the source text
  EXPECT_EQ(LastRunText(job), u"Never");
  EXPECT_EQ(NextRunText(job), u"2025-12-18 15:04:05");
  EXPECT_EQ(RemoveJobQuestion(job.Name), u"Remove \"晨間 %1\"?");
  EXPECT_EQ(JobLine(job), line_before);
}

}  // namespace
}  // namespace tw
