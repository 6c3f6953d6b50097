// The editor in each language: its texts come from the translation, and each fits its box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>

#include "../ui/WindowTexts.h"
#include "EditorTestApp.h"
#include "core/Jobs.h"
#include "editor/FrmSet.h"
#include "ui/clsControl.h"

namespace tw {
namespace {

class FrmSetLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    JobListPath = ::testing::TempDir() + "/tw-frmset-language-JobList.dbs";
    Jobs.clear();
  }
  void TearDown() override {
    InstallLanguage(Language::Source);
    std::remove(JobListPath.c_str());
  }
};

TEST_F(FrmSetLanguageTest, LabelsButtonsAndListsSpeakTheLanguageAndFit) {
  const struct {
    Language language;
    const char* title;
    const char* name_label;
    const char* new_button;
    const char* first_repeat;
    const char* monday;
    const char* long_date;  // the date field's text on 18 December 2026
  } cases[] = {
      {Language::Source, "新增 / 編輯排程專案", "專案名稱", "新增", "每幾分鐘執行一次", "一", "2026年12月18日 星期五"},
      {Language::English, "New / Edit Scheduled Job", "Job name", "New", "Every few minutes", "M", "2026-12-18 Friday"},
      {Language::SimplifiedChinese, "新建 / 编辑计划任务", "任务名称", "新建", "每几分钟执行一次", "一",
       "2026年12月18日 星期五"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(LanguageCode(c.language).toStdString());
    ASSERT_TRUE(InstallLanguage(c.language));
    // One job in the table, so that a row shows too.
    ScheduleJob job;
    job.Name = u"Morning radio";
    job.TimeType = kTimeWeekdays;
    job.Interval = 0b0101010;  // Monday, Wednesday, Friday
    job.NextRun = 46009.6278356481;
    Jobs = {job};
    ASSERT_TRUE(SaveJobs());
    Jobs.clear();
    FrmSet form([] {});
    form.Open(-1);
    EXPECT_EQ(form.windowTitle().toStdString(), c.title);
    EXPECT_EQ(form.HostedControl("lblDesc")->text().toStdString(), c.name_label);
    EXPECT_EQ(form.HostedControl("cmdNew")->text().toStdString(), c.new_button);
    EXPECT_EQ(qobject_cast<QComboBox*>(form.HostedControl("cboTimeType")->hwnd())->itemText(0).toStdString(),
              c.first_repeat);
    EXPECT_EQ(form.DayToggle(1)->text().toStdString(), c.monday);
    auto* date = form.findChild<QDateTimeEdit*>();
    ASSERT_NE(date, nullptr);
    date->setDate(QDate(2026, 12, 18));
    EXPECT_EQ(date->text().toStdString(), c.long_date);

    // The edit mode shows the longest texts: the day toggles and the check box.
    qobject_cast<QAbstractButton*>(form.HostedControl("cmdNew")->hwnd())->click();
    auto* repeat = qobject_cast<QComboBox*>(form.HostedControl("cboTimeType")->hwnd());
    repeat->setCurrentIndex(4);
    emit repeat->activated(4);
    form.show();
    const QStringList clipped = ClippedTexts(form);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
    SaveWindowPicture(form, QStringLiteral("editor"));
  }
}

}  // namespace
}  // namespace tw
