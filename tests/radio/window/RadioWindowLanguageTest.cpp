// The directory window in each language: texts from the translation that fit their boxes.
#include <gtest/gtest.h>

#include "../../ui/WindowTexts.h"
#include "RadioWindowFixture.h"
#include "radio/frmRadioList.h"
#include "ui/clsControl.h"

namespace tw {
namespace {

class RadioWindowLanguageTest : public test::RadioWindowFixture {
 protected:
  void TearDown() override {
    // The language is set for the whole process, so it goes back to Source before the base fixture
    // cleans up. TearDown also runs after a failed ASSERT, so a case that stops halfway leaves no
    // translation behind for the next test.
    InstallLanguage(Language::Source);
    test::RadioWindowFixture::TearDown();
  }
};

TEST_F(RadioWindowLanguageTest, ButtonsAndListsSpeakTheLanguageAndFit) {
  const struct {
    Language language;
    const char* search;
    const char* add;
    const char* hinet;
    const char* genre;  // entry 18
  } cases[] = {
      {Language::Source, "搜 尋", "新 增", "國內電台", "節奏藍調 (R&B)"},
      {Language::English, "Search", "Add", "Taiwan stations", "R&B"},
      {Language::SimplifiedChinese, "搜 索", "添 加", "台湾电台", "节奏布鲁斯 (R&B)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(LanguageCode(c.language).toStdString());
    ASSERT_TRUE(InstallLanguage(c.language));
    // A new window is built each round, after InstallLanguage, so its captions and list entries
    // are made in the language under test.
    frmRadioList w;
    w.Load();
    w.show();
    EXPECT_EQ(w.cmdSearch()->text().toStdString(), c.search);
    EXPECT_EQ(w.cmdOk()->text().toStdString(), c.add);
    EXPECT_EQ(w.cmbRadioType()->List(3).toStdString(), c.hinet);
    // "Radio Browser" is expected unchanged in all three languages, so the table has no column for
    // it.
    EXPECT_EQ(w.cmbRadioType()->List(4).toStdString(), "Radio Browser");
    EXPECT_EQ(w.cmbGenre()->List(18).toStdString(), c.genre);
    const QStringList clipped = ClippedTexts(w);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
    SaveWindowPicture(w, QStringLiteral("radio"));
  }
}

}  // namespace
}  // namespace tw
