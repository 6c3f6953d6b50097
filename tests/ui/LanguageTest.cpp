// The language is chosen from the environment the way the C library chooses messages.
#include "ui/Language.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(LanguageTest, ChosenFromTheFirstVariableThatIsSet) {
  const struct {
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    Language expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, Language::Source},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", Language::English},
      {nullptr, nullptr, nullptr, "en", Language::English},
      {nullptr, nullptr, nullptr, "en_GB@euro", Language::English},
      {nullptr, nullptr, nullptr, "zh_CN.UTF-8", Language::SimplifiedChinese},
      {nullptr, nullptr, nullptr, "zh_SG", Language::SimplifiedChinese},
      {nullptr, nullptr, nullptr, "zh_Hans_CN", Language::SimplifiedChinese},
      {nullptr, nullptr, nullptr, "zh_TW.UTF-8", Language::Source},
      {nullptr, nullptr, nullptr, "zh_HK.UTF-8", Language::Source},
      {nullptr, nullptr, nullptr, "C.UTF-8", Language::Source},
      {nullptr, nullptr, nullptr, "POSIX", Language::Source},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", Language::Source},
      {nullptr, nullptr, nullptr, "eno", Language::Source},  // not English, only alike
      // The order: LANGUAGE, LC_ALL, LC_MESSAGES, LANG; an empty one is passed over.
      {nullptr, nullptr, "en_US.UTF-8", "zh_CN.UTF-8", Language::English},
      {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "C", Language::SimplifiedChinese},
      {nullptr, "C", "en_US.UTF-8", "en_US.UTF-8", Language::Source},
      {"", "", "", "en_US.UTF-8", Language::English},
      {"zh_CN", "en_US.UTF-8", nullptr, nullptr, Language::SimplifiedChinese},
      // LANGUAGE as a list: its first entry the program speaks.
      {"fr:de:en_GB:zh_CN", "fr_FR.UTF-8", nullptr, nullptr, Language::English},
      {"fr:zh_TW:en", nullptr, nullptr, "en_US.UTF-8", Language::Source},
      {"fr:de", nullptr, nullptr, "en_US.UTF-8", Language::Source},
      {":zh_CN:", nullptr, nullptr, nullptr, Language::SimplifiedChinese},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LanguageFromEnvironment(c.language, c.lc_all, c.lc_messages, c.lang), c.expected)
        << (c.language ? c.language : "-") << " " << (c.lc_all ? c.lc_all : "-") << " "
        << (c.lc_messages ? c.lc_messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace tw
