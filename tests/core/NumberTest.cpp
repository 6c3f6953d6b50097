/*
 * Pins two conversions: rounding a double with halves going to the even neighbour, and reading
 * settings text as a 32-bit whole number, where unusable text becomes 0.
 */
#include "core/Number.h"

#include <gtest/gtest.h>

#include "core/Text.h"

namespace tw {
namespace {

TEST(Number, RoundsHalvesToEven) {
  const std::pair<double, double> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2},   {3.5, 4},   {-0.5, -0},
                                             {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {7, 7}};
  // The sign of zero goes unchecked, since -0.0 equals 0.0.
  for (const auto& [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in;
}

TEST(Number, SettingsTextToWholeNumber) {
  const std::pair<const char*, int32_t> cases[] = {
      {"35", 35},        {" 35 ", 35},       {"2.5", 2},  {"3.5", 4},   {"-1", -1},
      {"", 0},           {"abc", 0},         {"99999999999", 0},        {"2147483647", 2147483647},
      {"-2147483648", -2147483648},          {"2147483648", 0},         {"1e2", 100},
      {"12abc", 0},      {"+7", 7},          {".5", 0},   {"1.", 1},    {"\t4\r", 4},
      {"-", 0},          {"1 2", 0}};
  for (const auto& [in, out] : cases) EXPECT_EQ(SettingToInt32(ToU16(in)), out) << '"' << in << '"';
  // ToInt32 keeps failure apart from a real zero: "abc" gives no value, "0.4" gives 0.
  EXPECT_FALSE(ToInt32(u"abc"));
  EXPECT_EQ(ToInt32(u"0.4"), 0);
}

}  // namespace
}  // namespace tw
