#pragma once
// Decoding of character references and bold tags in the text of a directory page.
#include <span>
#include <string>
#include <string_view>

namespace tw {

// Decimal character references (&#NNN;, taken as Windows-1252 codes, 0 to 255), then the
// bold tags <b> and </b>, then the named references of NamedEntities(), each step a plain
// replacement over the whole text. Never fails: what cannot be decoded stays as written.
std::u16string ReplaceHTML(std::u16string_view text);

struct NamedEntity {
  std::u16string_view name;  // "&amp;", letter case significant
  char16_t character;        // what it is replaced by
};

// The named references, in the order in which they are replaced.
std::span<const NamedEntity> NamedEntities();

}  // namespace tw
