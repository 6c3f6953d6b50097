#pragma once
// The texts that core shows to the user, in the user's language. Core has no translation
// system of its own: the application hands it one at start-up; until then (and in tests that
// set none) every text is its Traditional Chinese source text.
#include <initializer_list>
#include <string>
#include <string_view>

namespace tw {

// Looks up the translation of a UTF-8 source text in a context, for the count n where the
// text has forms by number (n is -1 where it has not); an empty answer means none.
using TranslateHook = std::u16string (*)(const char* context, const char* source, int n);

// Sets the lookup used by Translate from now on; nullptr goes back to the source texts.
void SetTranslateHook(TranslateHook hook);

// The text in the user's language: the hook's answer, else the source text itself.
std::u16string Translate(const char* context, const char* source);
// The same for a text that holds the count n as %n ("每 %n 分鐘執行一次"), in the form the
// language uses for that number; %n is replaced by n.
std::u16string TranslateN(const char* context, const char* source, int n);

// The text with %1 ... %9 replaced by the values in order, all in one pass, so that a value
// that holds "%2" itself stays as it is. A marker with no value stays.
std::u16string Arg(std::u16string_view text, std::initializer_list<std::u16string_view> values);

}  // namespace tw

// Marks a source text for the translation tools and translates it: TW_TR("tw::Jobs", "...").
// Both arguments must be string literals, so that lupdate finds them.
#define TW_TR(context, source) ::tw::Translate(context, source)
// For a text with forms by number, as QCoreApplication::translate takes it; the third
// argument, a disambiguation, is always nullptr here: TW_TR_N("tw::X", "%n 天", nullptr, n).
#define TW_TR_N(context, source, disambiguation, n) ::tw::TranslateN(context, source, n)
