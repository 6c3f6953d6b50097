// The settings number on any text: ToInt32 is the decimal reading rounded half to even
// whenever that fits 32 bits, and nothing else.
#include <cmath>

#include "FuzzSupport.h"
#include "core/Number.h"
#include "core/Text.h"

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = Utf8ToUtf16(fuzz::Bytes(data, size));
  const std::optional<double> decimal = ParseDecimal(text);
  const std::optional<int32_t> whole = ToInt32(text);
  const int32_t setting = SettingToInt32(text);
  FUZZ_CHECK(setting == whole.value_or(0));
  if (!decimal) {
    FUZZ_CHECK(!whole);
    return 0;
  }
  FUZZ_CHECK(!std::isnan(*decimal));
  const double rounded = RoundHalfEven(*decimal);
  const bool fits = rounded >= -2147483648.0 && rounded <= 2147483647.0;
  FUZZ_CHECK(whole.has_value() == fits);
  if (fits) FUZZ_CHECK(*whole == static_cast<int32_t>(rounded));
  return 0;
}
