// The command-line splitting on any line; the words it gives, each put back in single
// quotes, split into the same words.
#include "FuzzSupport.h"
#include "platform/RunCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
