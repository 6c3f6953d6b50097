/*
 * Fetches user texts through an optional lookup hook and fills in their markers. An empty answer,
 * or no hook, falls back to the source text, so a missing translation still shows something.
 * Counts are filled by TranslateN and values afterwards by Arg.
 */
#include "Translate.h"

#include <atomic>

#include "core/Text.h"

namespace tw {

namespace {

// Atomic, so it can be set while another thread translates; each call loads it once and tests and
// calls the same pointer.
std::atomic<TranslateHook> g_hook{nullptr};

}  // namespace

void SetTranslateHook(TranslateHook hook) { g_hook.store(hook); }

std::u16string Translate(const char* context, const char* source) {
  if (const TranslateHook hook = g_hook.load()) {
    std::u16string text = hook(context, source, -1);
    if (!text.empty()) return text;
  }
  return Utf8ToUtf16(source);
}

std::u16string TranslateN(const char* context, const char* source, int n) {
  std::u16string text;
  if (const TranslateHook hook = g_hook.load()) text = hook(context, source, n);
  if (text.empty()) text = Utf8ToUtf16(source);
  const std::u16string count = Utf8ToUtf16(std::to_string(n));
  // The search goes on behind the inserted digits.
  for (size_t at = text.find(u"%n"); at != std::u16string::npos; at = text.find(u"%n", at + count.size())) {
    text.replace(at, 2, count);
  }
  return text;
}

std::u16string Arg(std::u16string_view text, std::initializer_list<std::u16string_view> values) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      const size_t n = static_cast<size_t>(text[i + 1] - u'1');
      // A marker without a value is copied as plain text. Only one digit is read, so "%10" is %1
      // followed by "0".
      if (n < values.size()) {
        out += values.begin()[n];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace tw
