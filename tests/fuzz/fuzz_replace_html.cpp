// ReplaceHTML on any text gives what the step-by-step decoding in table order gives.
#include "FuzzSupport.h"
#include "core/Text.h"
#include "radio/PlainReplaceHTML.h"
#include "radio/ReplaceHTML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = tw::Utf8ToUtf16(tw::fuzz::Bytes(data, size));
  FUZZ_CHECK(tw::ReplaceHTML(text) == tw::test::PlainReplaceHTML(text));
  return 0;
}
