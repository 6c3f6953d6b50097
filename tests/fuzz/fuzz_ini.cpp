// The INI reader on any file; then a write of one key reads back as written, leaves the other
// keys as they read before, and a second identical write changes no byte.
#include "FuzzSupport.h"
#include "core/Ini.h"
#include "core/Text.h"

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::u16string_view kKeys[] = {u"Volume", u"ShowClock", u"FilesPath", u"HinetUrl"};
  const std::u16string_view key = kKeys[data[0] % 4];
  const std::u16string_view other = kKeys[(data[0] + 1) % 4];
  const std::string path = fuzz::FreshFile("Setting.ini", fuzz::Bytes(data + 1, size - 1));
  IniRead(path, u"Setting", key);
  const std::u16string other_before = IniRead(path, u"Setting", other);
  const std::u16string value = u"值 42";
  if (!IniWrite(path, u"Setting", key, value)) return 0;
  FUZZ_CHECK(IniRead(path, u"Setting", key) == value);
  FUZZ_CHECK(IniRead(path, u"Setting", other) == other_before);
  std::string once;
  FUZZ_CHECK(ReadWholeFile(path, once, size_t{1} << 24));
  FUZZ_CHECK(IniWrite(path, u"Setting", key, value));
  std::string twice;
  FUZZ_CHECK(ReadWholeFile(path, twice, size_t{1} << 24));
  FUZZ_CHECK(once == twice);
  return 0;
}
