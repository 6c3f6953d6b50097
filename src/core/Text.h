#pragma once
// Text helpers shared by every folder. Text inside the program is UTF-16 (std::u16string) so
// that positions count code units; file names and the outside world use UTF-8.
#include <string>
#include <string_view>

namespace tw {

std::u16string Utf8ToUtf16(std::string_view utf8);   // invalid bytes become U+FFFD
std::string Utf16ToUtf8(std::u16string_view utf16);  // lone surrogates become U+FFFD
bool IsValidUtf8(std::string_view bytes);
std::u16string Windows1252ToUtf16(std::string_view bytes);

// UTF-16 little-endian bytes: appended from code units, and code units from bytes (an odd
// last byte is left out).
void AppendUtf16Le(std::string& out, std::u16string_view text);
std::u16string Utf16LeToUnits(std::string_view bytes);
void AppendUtf16LeUnits(std::u16string& out, std::string_view bytes);
// True when the bytes start with the UTF-16LE byte-order mark FF FE.
bool HasUtf16LeBom(std::string_view bytes);

// Removes leading and trailing spaces (U+0020) only.
std::u16string TrimSpaces(std::u16string_view text);
// Removes leading and trailing blanks: spaces, tabs, CR, LF, vertical tab, form feed.
std::u16string TrimBlanks(std::u16string_view text);

std::u16string ToU16(std::string_view ascii_or_utf8);

// A name as it is shown: without the bidirectional controls (the embeddings and overrides
// U+202A-U+202E, the isolates U+2066-U+2069, the marks U+200E, U+200F and U+061C), which could
// make it read as other text than it holds ("\u202Elive" shows as "evil"). The stored name
// keeps them.
std::u16string WithoutBidiControls(std::u16string_view text);

}  // namespace tw
