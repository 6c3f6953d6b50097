// The command line: good lines and what they ask for, bad ones and their message.
#include "core/CommandLine.h"

#include <gtest/gtest.h>

#include "core/Jobs.h"
#include "core/Text.h"

namespace tw {
namespace {

// Lets a test write its arguments as a braced list, without the program's own name in front. The
// result holds either a Command or a UsageError; a test checks which before taking it out, because
// std::get throws when the other one is held.
std::variant<Command, UsageError> Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

// The fields must name a real date and time, since the optional is dereferenced without a check.
// Seconds default to 0, so At(2026, 12, 21, 7, 0) is what the text "2026-12-21 07:00" has to give.
DateTime At(int y, int mo, int d, int h, int mi, int s = 0) { return *DateFromFields({y, mo, d, h, mi, s, 0}); }

struct Good {
  std::vector<std::string> args;
  CommandAction action;
  std::string name;
};

// Runs a table of good lines. An option's value may be joined with "=" or follow as the next
// argument; it may be empty, hold spaces or look like an option itself. An empty line means Start.
TEST(CommandLine, ActionsAndTheirNames) {
  const std::vector<Good> cases = {
      {{}, CommandAction::Start, ""},
      {{"--list"}, CommandAction::List, ""},
      {{"--next"}, CommandAction::Next, ""},
      {{"--remove", "早安電台"}, CommandAction::Remove, "早安電台"},
      {{"--remove=早安 電台"}, CommandAction::Remove, "早安 電台"},
      {{"--enable", "a"}, CommandAction::Enable, "a"},
      {{"--disable", "--list"}, CommandAction::Disable, "--list"},  // the value is taken as it is
      {{"--run", ""}, CommandAction::Run, ""},
      {{"--stop"}, CommandAction::Stop, ""},
      {{"--snooze"}, CommandAction::Snooze, ""},
      {{"--help"}, CommandAction::Help, ""},
      {{"--version"}, CommandAction::Version, ""},
  };
  for (const Good& c : cases) {
    const auto parsed = Parse(c.args);
    // The text after << is evaluated only when the assertion fails, so std::get<UsageError> does
    // not throw on a line that parsed well.
    ASSERT_TRUE(std::holds_alternative<Command>(parsed))
        << (c.args.empty() ? "" : c.args[0]) << ": " << Utf16ToUtf8(std::get<UsageError>(parsed).message);
    const Command& command = std::get<Command>(parsed);
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(Utf16ToUtf8(command.name), c.name);
    EXPECT_FALSE(command.hidden);
  }
  // --hidden is no action of its own: it sets a flag and leaves the action at Start. The rows
  // above check that the flag stays off without it.
  const auto hidden = Parse({"--hidden"});
  ASSERT_TRUE(std::holds_alternative<Command>(hidden));
  EXPECT_TRUE(std::get<Command>(hidden).hidden);
  EXPECT_EQ(std::get<Command>(hidden).action, CommandAction::Start);
}

// One --add line and the fields it must fill. The rows vary the order of the options, which must
// make no difference.
struct AddCase {
  std::vector<std::string> args;
  DateTime at;
  // Holds the kind of repeat, the count and a weekday mask. Kinds without a count hold nullopt,
  // and kinds without weekdays hold mask 0. Sunday is bit 1 and Saturday 64, so "mon,wed,fri"
  // gives 2 | 8 | 32 = 42 and "sun,sat" gives 1 | 64 = 65.
  EveryRule every;
  int32_t media_type;
  std::string source;
  bool enabled;
};

TEST(CommandLine, AddTakesTheTimeTheRepeatAndOneSource) {
  const std::vector<AddCase> cases = {
      {{"--add", "晨", "--at", "2026-12-21 07:00", "--every", "30m", "--radio", "http://x/s"},
       At(2026, 12, 21, 7, 0), {kTimeMinutes, 30, 0}, kMediaRadio, "http://x/s", true},
      {{"--every", "2h", "--add", "晨", "--music", "/a b.wav", "--at=2026-12-21 07:00:05"},
       At(2026, 12, 21, 7, 0, 5), {kTimeHours, 2, 0}, kMediaMusic, "/a b.wav", true},
      {{"--add", "晨", "--at", "2028-02-29 23:59:59", "--every", "1d", "--app", "xterm -e 'top'", "--off"},
       At(2028, 2, 29, 23, 59, 59), {kTimeDays, 1, 0}, kMediaApplication, "xterm -e 'top'", false},
      {{"--add", "晨", "--at", "2026-12-21 07:00", "--every", "2w", "--note", "起床"},
       At(2026, 12, 21, 7, 0), {kTimeWeeks, 2, 0}, kMediaNote, "起床", true},
      {{"--add", "晨", "--at", "2026-12-21 07:00", "--every", "weekdays", "--note", "x"},
       At(2026, 12, 21, 7, 0), {kTimeWeekdays, std::nullopt, kWeekdaysMonToFri}, kMediaNote, "x", true},
      {{"--add", "晨", "--at", "2026-12-21 07:00", "--every", "weekend", "--note", "x"},
       At(2026, 12, 21, 7, 0), {kTimeWeekdays, std::nullopt, kWeekdaysWeekend}, kMediaNote, "x", true},
      {{"--add", "晨", "--at", "2026-12-21 07:00", "--every", "mon,wed,fri", "--note", "x"},
       At(2026, 12, 21, 7, 0), {kTimeWeekdays, std::nullopt, 2 | 8 | 32}, kMediaNote, "x", true},
      {{"--add", "晨", "--at", "2026-12-21 07:00", "--every", "sun,sat", "--note", "x"},
       At(2026, 12, 21, 7, 0), {kTimeWeekdays, std::nullopt, 1 | 64}, kMediaNote, "x", true},
      {{"--add", "晨", "--at", "2026-12-21 07:00", "--every", "once", "--note", "x"},
       At(2026, 12, 21, 7, 0), {kTimeOnce, std::nullopt, 0}, kMediaNote, "x", true},
      // Counts the editor refuses are still read: its checks judge them with their messages.
      {{"--add", "晨", "--at", "2026-12-21 07:00", "--every", "0m", "--note", "x"},
       At(2026, 12, 21, 7, 0), {kTimeMinutes, 0, 0}, kMediaNote, "x", true},
      {{"--add", "晨", "--at", "2026-12-21 07:00", "--every", "90m", "--note", "x"},
       At(2026, 12, 21, 7, 0), {kTimeMinutes, 90, 0}, kMediaNote, "x", true},
  };
  for (const AddCase& c : cases) {
    const auto parsed = Parse(c.args);
    ASSERT_TRUE(std::holds_alternative<Command>(parsed)) << Utf16ToUtf8(std::get<UsageError>(parsed).message);
    const Command& command = std::get<Command>(parsed);
    EXPECT_EQ(command.action, CommandAction::Add);
    EXPECT_EQ(Utf16ToUtf8(command.add.name), "晨");
    // The expected moment is built from calendar fields, so this ties the text parser to
    // DateFromFields. A difference of a few last bits of the double is tolerated.
    EXPECT_DOUBLE_EQ(command.add.at, c.at);
    // Index 6 exists in all rows because the shortest has seven arguments. A new row with fewer
    // would read past the end when this check fails.
    EXPECT_EQ(command.add.every, c.every) << c.args[6];
    EXPECT_EQ(command.add.media_type, c.media_type);
    EXPECT_EQ(Utf16ToUtf8(command.add.source), c.source);
    EXPECT_EQ(command.add.enabled, c.enabled);
  }
}

struct Bad {
  std::vector<std::string> args;
  std::string message;  // the first line of the message
};

// Each row breaks one rule of the command line, and the message must name the options concerned in
// the order they were given: --note before --radio gives "--note 與 --radio".
TEST(CommandLine, BadUsageIsToldWithExitStatusTwo) {
  // Shared by the three rows that leave out the time, the repeat or the source in turn: the
  // message lists all the needs, whichever one is missing.
  const std::string add_needs = "--add 需要 --at、--every 與一種來源（--radio、--music、--app 或 --note）。";
  const std::vector<Bad> cases = {
      {{"--lsit"}, "未知的選項：--lsit。"},
      {{"-l"}, "未知的選項：-l。"},
      {{"list"}, "多餘的引數：「list」。"},
      {{"--list", "--next"}, "一次只能指定一個動作：--list 與 --next。"},
      {{"--remove"}, "選項 --remove 需要一個值。"},
      {{"--stop=now"}, "選項 --stop 不接受值。"},
      {{"--list", "--off"}, "選項 --off 只能與 --add 一起使用。"},
      {{"--remove", "a", "--at", "2026-12-21 07:00"}, "選項 --at 只能與 --add 一起使用。"},
      {{"--note", "x"}, "選項 --note 只能與 --add 一起使用。"},
      {{"--list", "--hidden"}, "選項 --hidden 不能與 --list 一起使用。"},
      {{"--add", "a", "--every", "1d", "--note", "x"}, add_needs},
      {{"--add", "a", "--at", "2026-12-21 07:00", "--note", "x"}, add_needs},
      {{"--add", "a", "--at", "2026-12-21 07:00", "--every", "1d"}, add_needs},
      {{"--add", "a", "--at", "2026-12-21 07:00", "--every", "1d", "--note", "x", "--radio", "http://x"},
       "只能指定一種來源：--note 與 --radio。"},
      {{"--add", "a", "--at", "2026-12-21 07:00", "--every", "1d", "--note"}, "選項 --note 需要一個值。"},
  };
  for (const Bad& c : cases) {
    const auto parsed = Parse(c.args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.message;
    const std::string message = Utf16ToUtf8(std::get<UsageError>(parsed).message);
    // The whole text is compared, so the hint on the second line has to follow the row's message
    // exactly, after a single line break.
    EXPECT_EQ(message, c.message + "\n請執行 tidewarden --help 查看用法。");
  }
  EXPECT_EQ(kUsageExitStatus, 2);
}

// Each bad text goes first to its own parser and then through a complete --add line. The second
// step shows that the refusal reaches the user as a message quoting the text as typed.
TEST(CommandLine, TimesAndRepeatsThatAreNotRead) {
  // The form is strict: two-digit hours, a space between date and time, no outer spaces. Real
  // values are needed too: 2026 is no leap year, so 29 February fails, as do hour 24, minute 60
  // and the year 99.
  for (const std::string at : {"2026-12-21", "2026-12-21 7:00", "2026-12-21T07:00", "2026/12/21 07:00",
                               "2026-02-29 07:00", "2026-12-21 24:00", "2026-12-21 07:60",
                               "2026-12-21 07:00:60", "2026-12-21 07:00:5", "0099-01-01 00:00",
                               " 2026-12-21 07:00", "2026-12-21 07:00 "}) {
    EXPECT_FALSE(ParseAtTime(at).has_value()) << at;
    const auto parsed = Parse({"--add", "a", "--at", at, "--every", "1d", "--note", "x"});
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << at;
    // rfind with start 0 matches only at the beginning, so this is a prefix test; what follows the
    // quoted text is left open.
    EXPECT_EQ(Utf16ToUtf8(std::get<UsageError>(parsed).message).rfind("時間格式錯誤：「" + at + "」", 0), 0u);
  }
  // A count needs digits and a unit, in whole numbers without a sign. Weekday lists take short
  // lower-case names without gaps or repeats, and "once" cannot be mixed with days.
  for (const std::string every : {"", "m", "30", "30s", "-5m", "3.5h", "1 d", "Weekdays", "mon,,fri",
                                  "mon,mon", "mon,", "monday", "once,mon"}) {
    EXPECT_FALSE(ParseEvery(every).has_value()) << every;
    const auto parsed = Parse({"--add", "a", "--at", "2026-12-21 07:00", "--every", every, "--note", "x"});
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << every;
    // The empty text is refused here as a wrong repeat, not as a missing value, because an
    // argument did follow --every.
    EXPECT_EQ(Utf16ToUtf8(std::get<UsageError>(parsed).message).rfind("重複方式錯誤：「" + every + "」", 0), 0u);
  }
}

}  // namespace
}  // namespace tw
