// The decoding of a fetched body: the first line of the input is the Content-Type header's
// value, the rest the body. A body without a declared charset or a byte-order mark that is
// valid UTF-8 reads as that UTF-8.
#include <cctype>

#include "FuzzSupport.h"
#include "core/Text.h"
#include "radio/HttpGetText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = tw::fuzz::Bytes(data, size);
  const size_t line_end = input.find('\n');
  const std::string_view content_type = input.substr(0, line_end);
  const std::string_view body =
      line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);
  const std::u16string text = tw::DecodeHttpBody(body, content_type);
  tw::Utf16ToUtf8(text);
  const bool bom = body.starts_with("\xEF\xBB\xBF") || body.starts_with("\xFF\xFE") ||
                   body.starts_with("\xFE\xFF");
  std::string lower(content_type);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find("charset") == std::string::npos && !bom && tw::IsValidUtf8(body)) {
    FUZZ_CHECK(text == tw::Utf8ToUtf16(body));
  }
  return 0;
}
