// The language is chosen from the environment the way the C library chooses messages.
#include "ui/Language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>

#include "core/RepeatText.h"
#include "core/Translate.h"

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

// What installing a language changes: the program's texts (Qt's and core's alike), Qt's own
// buttons, and the Chinese glyph forms; and going back to the source texts undoes it all.
TEST(LanguageTest, InstallingALanguageSwitchesEveryKindOfText) {
  const struct {
    Language language;
    const char* row_label;  // a widget text
    const char* repeat;     // a core text with a count
    const char* yes;        // Qt's own button
    const char* first_cjk_font;
  } cases[] = {
      {Language::English, "Last run", "Every 5 minutes", "&Yes", "noto sans cjk tc"},
      {Language::SimplifiedChinese, "最后执行", "每 5 分钟执行一次", "是(&Y)", "noto sans cjk sc"},
      {Language::Source, "最後執行", "每 5 分鐘執行一次", "是(&Y)", "noto sans cjk tc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(LanguageCode(c.language).toStdString());
    ASSERT_TRUE(InstallLanguage(c.language));
    EXPECT_EQ(CurrentLanguage(), c.language);
    EXPECT_EQ(QCoreApplication::translate("tw::DrawJobRow", "最後執行").toStdString(), c.row_label);
    EXPECT_EQ(RepeatText(kTimeMinutes, 5), QString::fromUtf8(c.repeat).toStdU16String());
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tidewarden"), QStringLiteral("?"), QMessageBox::Yes);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), c.yes);
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
      EXPECT_EQ(QFont::substitutes(QStringLiteral("Tahoma")).value(0).toLower().toStdString(), c.first_cjk_font);
    }
  }
}

}  // namespace
}  // namespace tw
