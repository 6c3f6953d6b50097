// The command-line splitting on any line; the words it gives, each put back in single
// quotes, split into the same words. The same bytes, cut at NUL into arguments, read as the
// program's own command line: a command or a usage message, never a crash, and an added job
// always has a time the date text holds and one of the four kinds.
#include "FuzzSupport.h"
#include "core/CommandLine.h"
#include "platform/RunCommand.h"

#include <algorithm>
#include <variant>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    const std::string bytes(tw::fuzz::Bytes(data, size));
    std::vector<std::string> args;
    size_t at = 0;
    while (at <= bytes.size()) {
      const size_t end = std::min(bytes.find('\0', at), bytes.size());
      args.push_back(bytes.substr(at, end - at));
      at = end + 1;
    }
    const auto parsed = tw::ParseCommandLine(args);
    if (const auto* command = std::get_if<tw::Command>(&parsed)) {
      if (command->action == tw::CommandAction::Add) {
        FUZZ_CHECK(command->add.at >= tw::kMinDateTime && command->add.at <= tw::kMaxDateTime);
        FUZZ_CHECK(command->add.media_type >= 0 && command->add.media_type <= 3);
      }
    } else {
      FUZZ_CHECK(!std::get<tw::UsageError>(parsed).message.empty());
    }
  }
  const auto words = tw::SplitCommandLine(tw::fuzz::Bytes(data, size));
  if (!words) return 0;
  std::string line;
  for (const std::string& word : *words) {
    line += '\'';
    for (const char c : word) {
      if (c == '\'') {
        line += "'\\''";
      } else {
        line += c;
      }
    }
    line += "' ";
  }
  const auto again = tw::SplitCommandLine(line);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(*again == *words);
  return 0;
}
