// The date text reader on any text; what it reads, written out, reads back to the same text.
#include "FuzzSupport.h"
#include "core/DateTime.h"
#include "core/Text.h"

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<DateTime> value = ParseGeneralDate(Utf8ToUtf16(fuzz::Bytes(data, size)));
  if (!value) return 0;
  const std::u16string text = FormatGeneralDate(*value);
  const std::optional<DateTime> again = ParseGeneralDate(text);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(FormatGeneralDate(*again) == text);
  return 0;
}
