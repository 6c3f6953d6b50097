#include "core/Text.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// Each bidirectional control goes, whatever its neighbours; every other character stays,
// right-to-left letters and the joiners among them.
TEST(TextTest, NamesAreShownWithoutBidirectionalControls) {
  const struct {
    std::u16string stored;
    std::u16string shown;
  } cases[] = {
      {u"\u202Elive", u"live"},  // shown reversed, as "evil", with the override
      {u"a\u202Ab\u202Bc\u202Cd\u202De\u202Ef", u"abcdef"},
      {u"\u2066x\u2067y\u2068z\u2069", u"xyz"},
      {u"\u200E\u200F\u061C", u""},
      {u"晨間廣播 FM", u"晨間廣播 FM"},
      {u"שלום \u05D0 عربي\u200D", u"שלום \u05D0 عربي\u200D"},
      // Neighbours of the ranges stay.
      {u"\u2029\u202F\u2065\u206A\u200D\u2010\u061B\u061D", u"\u2029\u202F\u2065\u206A\u200D\u2010\u061B\u061D"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithoutBidiControls(c.stored), c.shown) << Utf16ToUtf8(c.stored);
  }
}

}  // namespace
}  // namespace tw
