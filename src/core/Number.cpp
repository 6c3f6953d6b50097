/*
 * Turns UTF-16 text into numbers in stages: a decimal grammar check, conversion to double,
 * rounding, then a 32-bit range check. A failed stage yields an empty optional, which only
 * SettingToInt32 flattens to 0.
 */
#include "Number.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace tw {

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd) gives -2.
double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1.0;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::optional<double> ParseDecimal(std::u16string_view text) {
  size_t i = 0, n = text.size();
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (i < n && blank(text[i])) ++i;
  while (n > i && blank(text[n - 1])) --n;
  std::string ascii;
  size_t digits = 0;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ascii.push_back(static_cast<char>(text[i++]));
  while (i < n && text[i] >= u'0' && text[i] <= u'9') ascii.push_back(static_cast<char>(text[i++])), ++digits;
  if (i < n && text[i] == u'.') {
    ascii.push_back('.');
    ++i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') ascii.push_back(static_cast<char>(text[i++])), ++digits;
  }
  // Digits on either side of the point count, so "5." and ".5" pass while "-" and "." fail.
  if (digits == 0) return std::nullopt;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ascii.push_back('e');
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ascii.push_back(static_cast<char>(text[i++]));
    size_t exp_digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') ascii.push_back(static_cast<char>(text[i++])), ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  // Leftovers such as "12abc" or "1 2" reject the whole text.
  if (i != n) return std::nullopt;
  const double value = std::strtod(ascii.c_str(), nullptr);
  // "1e999" fits the grammar but overflows to infinity.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int32_t> ToInt32(std::u16string_view text) {
  const auto value = ParseDecimal(text);
  if (!value) return std::nullopt;
  const double rounded = RoundHalfEven(*value);
  // Checked after rounding, since 2147483647.5 rounds up out of range, and before the cast, which
  // is undefined for such values.
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(rounded);
}

int32_t SettingToInt32(std::u16string_view text) { return ToInt32(text).value_or(0); }

}  // namespace tw
