// GetShoutcast on any page.
#include "ParserHarness.h"
#include "core/Settings.h"

// Fixes HinetUrl before the parser check, so each input meets the same setting.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::HinetUrl = u"http://play.test/?id=";
  tw::fuzz::CheckParser(tw::GetShoutcast, data, size);
  return 0;
}
