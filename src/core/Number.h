#pragma once
// Number conversions that follow the program's conventions.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tw {

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value);

// A decimal number as text: optional blanks, sign, digits with an optional "." fraction and
// an optional exponent, optional blanks. Empty when the text is anything else.
std::optional<double> ParseDecimal(std::u16string_view text);

// A number text converted to a 32-bit whole number: parsed as above and rounded with halves
// to even. Empty when the text is not a number or the result does not fit in 32 bits.
std::optional<int32_t> ToInt32(std::u16string_view text);

// A settings value as a whole number: a missing, empty or damaged value reads as 0.
int32_t SettingToInt32(std::u16string_view text);

}  // namespace tw
