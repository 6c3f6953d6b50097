// The desktop clock in each language: its labels and the morning or afternoon come from the
// translation and fit their boxes.
#include <gtest/gtest.h>

#include "../ui/WindowTexts.h"
#include "clock/FrmTime.h"
#include "ui/clsControl.h"

namespace tw {
namespace {

TEST(ClockLanguageTest, LabelsAndTheDesignatorFollowTheLanguage) {
  EnsureApplication();
  FrmTime::Now = [] { return QDateTime(QDate(2026, 12, 18), QTime(15, 4, 5)); };
  FrmTime::FadePause = [](int) {};
  const struct {
    Language language;
    const char* title;
    const char* labels[7];  // year, month, day, hour, minute, second, designator
  } cases[] = {
      {Language::Source, "小時鐘", {"年", "月", "日", "時", "分", "秒", "下午"}},
      {Language::English, "Clock", {"/", "/", " ", ":", ":", " ", "PM"}},
      {Language::SimplifiedChinese, "小时钟", {"年", "月", "日", "时", "分", "秒", "下午"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(LanguageCode(c.language).toStdString());
    ASSERT_TRUE(InstallLanguage(c.language));
    FrmTime* clock = ShowDesktopClock();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->windowTitle().toStdString(), c.title);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(clock->Label(i)->text().toStdString(), c.labels[i]) << i;
    const QStringList clipped = ClippedTexts(*clock);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
    SaveWindowPicture(*clock, QStringLiteral("clock"));
    UnloadDesktopClock();
    QCoreApplication::processEvents();
  }
  InstallLanguage(Language::Source);
  FrmTime::Now = [] { return QDateTime::currentDateTime(); };
}

}  // namespace
}  // namespace tw
