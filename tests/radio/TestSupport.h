#pragma once
// Shared helpers of the radio tests.
#include <QCoreApplication>
#include <fstream>
#include <sstream>
#include <string>

#include "core/Text.h"
#include "radio/StationRow.h"

namespace tw::test {

inline std::string ReadFixtureBytes(const std::string& name) {
  std::ifstream in(std::string(TW_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::u16string ReadFixture(const std::string& name) {
  return Utf8ToUtf16(ReadFixtureBytes(name));
}

// The application object a search needs for its event loop; made once per test program.
inline void EnsureCoreApp() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "radio_tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

}  // namespace tw::test

namespace tw {
// Rows print readably in failure messages.
inline void PrintTo(const StationRow& r, std::ostream* os) {
  *os << "{" << Utf16ToUtf8(r.name) << " | " << Utf16ToUtf8(r.type) << " | "
      << Utf16ToUtf8(r.bitRate) << " | " << Utf16ToUtf8(r.url) << " | " << Utf16ToUtf8(r.listeners)
      << " | " << Utf16ToUtf8(r.extra) << "}";
}
}  // namespace tw
