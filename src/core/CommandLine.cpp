/*
 * Turns the program's arguments into either one filled Command or one UsageError, without carrying
 * anything out. ParseCommandLine walks the arguments once, matching them against two option tables
 * and keeping the --at and --every texts unread. When the walk is over it checks which options may
 * stand together, and only then do ParseAtTime and ParseEvery read those texts. The first problem
 * found ends the parse with its message, so a caller sees one error at a time. The help and
 * version texts come from here too.
 */
#include "core/CommandLine.h"

#include <array>
#include <charconv>

#include "core/Jobs.h"
#include "core/Text.h"
#include "core/Translate.h"

#ifndef TW_VERSION
// With no TW_VERSION from the build, --version prints "Tidewarden 0".
#define TW_VERSION "0"
#endif

namespace tw {

namespace {

UsageError Usage(const std::u16string& text) {
  return {text + u"\n" + TW_TR("tw::CommandLine", "請執行 tidewarden --help 查看用法。")};
}

std::u16string Text(std::string_view text) { return Utf8ToUtf16(text); }

struct ActionOption {
  std::string_view option;
  CommandAction action;
  // True when the option must have a value, which becomes Command::name; false makes a value given
  // with = an error.
  bool takes_name;
};

constexpr std::array<ActionOption, 11> kActions = {{
    {"--list", CommandAction::List, false},
    {"--next", CommandAction::Next, false},
    {"--add", CommandAction::Add, true},
    {"--remove", CommandAction::Remove, true},
    {"--enable", CommandAction::Enable, true},
    {"--disable", CommandAction::Disable, true},
    {"--run", CommandAction::Run, true},
    {"--stop", CommandAction::Stop, false},
    {"--snooze", CommandAction::Snooze, false},
    {"--help", CommandAction::Help, false},
    {"--version", CommandAction::Version, false},
}};

struct SourceOption {
  std::string_view option;
  // Goes to AddRequest::media_type, while the text given with the option goes to
  // AddRequest::source.
  int32_t media_type;
};

constexpr std::array<SourceOption, 4> kSources = {{
    {"--radio", kMediaRadio},
    {"--music", kMediaMusic},
    {"--app", kMediaApplication},
    {"--note", kMediaNote},
}};

// Three-letter day names, bit 0 Sunday.
constexpr std::array<std::string_view, 7> kDayNames = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

// An empty text is refused, and so is a minus sign, which from_chars in Number would otherwise
// accept.
bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<int> Number(std::string_view s) {
  if (!AllDigits(s)) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}


}  // namespace

// A lone "m" has no digits before it, so it is tried as a day name and refused there, while "30x"
// is refused at its unit letter.
std::optional<EveryRule> ParseEvery(std::string_view text) {
  EveryRule rule;
  if (text == "once") {
    rule.time_type = kTimeOnce;
    return rule;
  }
  if (text == "weekdays" || text == "weekend") {
    rule.time_type = kTimeWeekdays;
    rule.days_mask = text == "weekdays" ? kWeekdaysMonToFri : kWeekdaysWeekend;
    return rule;
  }
  if (text.size() >= 2 && AllDigits(text.substr(0, text.size() - 1))) {
    constexpr std::string_view kUnits = "mhdw";
    const size_t unit = kUnits.find(text.back());
    if (unit == std::string_view::npos) return std::nullopt;
    const std::string_view digits = text.substr(0, text.size() - 1);
    // Too many digits for any cap still reads as a (large) count, which the checks refuse.
    double count = 0;
    for (const char c : digits) count = count * 10 + (c - '0');
    // The position in kUnits is added to kTimeMinutes, so the letters must keep the order of the
    // TimeType values: "2h" finds h at 1 and gives kTimeMinutes + 1 with a count of 2. A count of
    // 0 passes here.
    rule.time_type = kTimeMinutes + static_cast<int32_t>(unit);
    rule.count = count;
    return rule;
  }
  // A list of days: "mon,wed,fri", each day once.
  rule.time_type = kTimeWeekdays;
  size_t at = 0;
  // With <= the loop still runs when at equals the size, so an empty text or a trailing comma, as
  // in "mon,", yields an empty day and is refused. After the last day, at is size + 1 and the loop
  // ends.
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view day = text.substr(at, comma - at);
    int bit = -1;
    for (size_t i = 0; i < kDayNames.size(); ++i) {
      if (day == kDayNames[i]) bit = static_cast<int>(i);
    }
    // A repeated day is refused like an unknown one. "mon,wed,fri" sets bits 1, 3 and 5, a mask of
    // 42.
    if (bit < 0 || (rule.days_mask & (1 << bit)) != 0) return std::nullopt;
    rule.days_mask |= 1 << bit;
    at = comma + 1;
  }
  return rule;
}

std::optional<DateTime> ParseAtTime(std::string_view text) {
  // YYYY-MM-DD HH:MM[:SS]
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  // The length check has to come first: it guarantees that these positions exist.
  if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return std::nullopt;
  if (text.size() == 19 && text[16] != ':') return std::nullopt;
  const auto year = Number(text.substr(0, 4));
  const auto month = Number(text.substr(5, 2));
  const auto day = Number(text.substr(8, 2));
  const auto hour = Number(text.substr(11, 2));
  const auto minute = Number(text.substr(14, 2));
  const auto second = text.size() == 19 ? Number(text.substr(17, 2)) : std::optional<int>(0);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  // Year, month and day are left to IsValidDate, which refuses 2023-02-29. A second of 60 is
  // refused too.
  if (*hour > 23 || *minute > 59 || *second > 59 || !IsValidDate(*year, *month, *day)) {
    return std::nullopt;
  }
  return DateFromFields({*year, *month, *day, *hour, *minute, *second, 0});
}

std::variant<Command, UsageError> ParseCommandLine(const std::vector<std::string>& args) {
  Command command;
  // The action option as typed, for the messages about clashes. While it is empty, command.action
  // is still Start.
  std::optional<std::string> action_option;
  // Only the texts are kept during the walk, so --at and --every may come before --add. If one is
  // given twice the last counts, whereas a second action or source is an error.
  std::optional<std::string> at, every;
  std::optional<std::string> source_option;
  bool off = false;

  for (size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    std::optional<std::string> value;
    // "--option=value" is the same as "--option value".
    if (option.rfind("--", 0) == 0) {
      // Cut at the first =, so --note=a=b has the value a=b, and --add= has an empty value rather
      // than none.
      if (const size_t eq = option.find('='); eq != std::string::npos) {
        value = option.substr(eq + 1);
        option.resize(eq);
      }
    }
    const auto take_value = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 >= args.size()) return std::nullopt;
      // Moves the loop's own index, so that the value is not read again as an option. It is taken
      // whatever it looks like: in "--add --list" the job's name is --list.
      return args[++i];
    };
    const auto needs_value = [&] { return Usage(Arg(TW_TR("tw::CommandLine", "選項 %1 需要一個值。"), {Text(option)})); };

    const ActionOption* action = nullptr;
    for (const ActionOption& a : kActions) {
      if (option == a.option) action = &a;
    }
    const SourceOption* source = nullptr;
    for (const SourceOption& s : kSources) {
      if (option == s.option) source = &s;
    }

    if (action != nullptr) {
      if (action_option) {
        return Usage(Arg(TW_TR("tw::CommandLine", "一次只能指定一個動作：%1 與 %2。"),
                         {Text(*action_option), Text(option)}));
      }
      action_option = option;
      command.action = action->action;
      if (action->takes_name) {
        const auto name = take_value();
        if (!name) return needs_value();
        command.name = Utf8ToUtf16(*name);
      } else if (value) {
        return Usage(Arg(TW_TR("tw::CommandLine", "選項 %1 不接受值。"), {Text(option)}));
      }
    } else if (source != nullptr) {
      if (source_option) {
        return Usage(Arg(TW_TR("tw::CommandLine", "只能指定一種來源：%1 與 %2。"),
                         {Text(*source_option), Text(option)}));
      }
      const auto text = take_value();
      if (!text) return needs_value();
      source_option = option;
      command.add.media_type = source->media_type;
      command.add.source = Utf8ToUtf16(*text);
    } else if (option == "--at" || option == "--every") {
      const auto text = take_value();
      if (!text) return needs_value();
      (option == "--at" ? at : every) = *text;
    } else if ((option == "--off" || option == "--hidden") && !value) {
      (option == "--off" ? off : command.hidden) = true;
    } else if (option.rfind("-", 0) == 0) {
      // "--off=1" ends up here as well, because the branch above wants no value. The message shows
      // args[i], since option has already lost the part from the = on.
      return Usage(Arg(TW_TR("tw::CommandLine", "未知的選項：%1。"), {Text(args[i])}));
    } else {
      return Usage(Arg(TW_TR("tw::CommandLine", "多餘的引數：「%1」。"), {Text(args[i])}));
    }
  }

  if (command.action != CommandAction::Add) {
    if (at || every || source_option || off) {
      // Names just one of the misplaced options, in this fixed order and not in the order typed.
      const std::string which = at ? "--at" : every ? "--every" : source_option ? *source_option : "--off";
      return Usage(Arg(TW_TR("tw::CommandLine", "選項 %1 只能與 --add 一起使用。"), {Text(which)}));
    }
  } else {
    // An empty value still counts as given here; for --at and --every the parsers below refuse it.
    if (!at || !every || !source_option) {
      return Usage(TW_TR("tw::CommandLine", "--add 需要 --at、--every 與一種來源（--radio、--music、--app 或 --note）。"));
    }
    const auto when = ParseAtTime(*at);
    if (!when) return Usage(Arg(TW_TR("tw::CommandLine", "時間格式錯誤：「%1」，應為 YYYY-MM-DD HH:MM[:SS]。"), {Text(*at)}));
    const auto rule = ParseEvery(*every);
    if (!rule) {
      return Usage(Arg(TW_TR("tw::CommandLine",
                          "重複方式錯誤：「%1」，應為 30m、2h、1d、2w、weekdays、weekend、mon,wed,fri 或 once。"),
                   {Text(*every)}));
    }
    command.add.name = command.name;
    command.add.at = *when;
    command.add.every = *rule;
    command.add.enabled = !off;
  }
  if (command.hidden && command.action != CommandAction::Start) {
    // action_option is set here: command.action leaves Start only where action_option is filled.
    return Usage(Arg(TW_TR("tw::CommandLine", "選項 --hidden 不能與 %1 一起使用。"), {Text(*action_option)}));
  }
  return command;
}

// An action missing from this list counts as changing nothing, so a new one that edits the table
// must be added here.
bool ChangesJobs(CommandAction action) {
  switch (action) {
    case CommandAction::Add:
    case CommandAction::Remove:
    case CommandAction::Enable:
    case CommandAction::Disable:
      return true;
    default:
      return false;
  }
}

// The options are written out by hand, so a change to kActions or kSources needs a matching change
// here.
std::u16string UsageText() {
  return TW_TR("tw::CommandLine",
               "用法：tidewarden [選項]\n"
               "不加選項時開啟程式；程式已在執行時，動作交給它處理，否則直接修改排程檔案。\n"
               "\n"
               "  --hidden                 啟動後只在通知區域顯示圖示\n"
               "  --list                   列出所有排程（名稱、類型、下次執行、重複、啟用），以定位字元分隔\n"
               "  --next                   只列出下一個要執行的已啟用排程\n"
               "  --add 名稱 --at \"YYYY-MM-DD HH:MM[:SS]\" --every 重複\n"
               "        (--radio 網址 | --music 檔案 | --app \"命令\" | --note 文字) [--off]\n"
               "                           新增排程；重複為 30m、2h、1d、2w、weekdays、weekend、\n"
               "                           mon,wed,fri 或 once；--off 新增為停用\n"
               "  --remove 名稱            刪除排程\n"
               "  --enable 名稱            啟用排程\n"
               "  --disable 名稱           停用排程\n"
               "  --run 名稱               立即執行排程\n"
               "  --stop                   停止正在響的鬧鐘\n"
               "  --snooze                 讓正在響的鬧鐘貪睡\n"
               "  --help                   顯示這段說明\n"
               "  --version                顯示版本\n"
               "\n"
               "結束狀態：0 成功；1 找不到排程或檢查未通過；2 用法錯誤。\n");
}

std::u16string VersionText() { return u"Tidewarden " + Utf8ToUtf16(TW_VERSION) + u"\n"; }

}  // namespace tw
