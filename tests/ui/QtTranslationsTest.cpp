// Qt's standard buttons and the file dialog speak the program's language.
#include "ui/QtTranslations.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>


namespace tw {
namespace {

TEST(QtTranslationsTest, StandardButtonsAndTheFileDialogAreInChinese) {
  ASSERT_TRUE(LoadQtTranslations()) << "Qt's Traditional Chinese translations are not installed";
  // A repeated call must report success as well, not only the one that does the loading.
  EXPECT_TRUE(LoadQtTranslations());  // once is enough
  QMessageBox box(QMessageBox::Question, QStringLiteral("Tidewarden"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No);
  // The box is built after the translations are loaded, because its button texts are looked up as
  // the buttons are made.
  const QString yes = box.button(QMessageBox::Yes)->text();
  const QString no = box.button(QMessageBox::No)->text();
  // Looks for the word within the text, since a translated button may also carry a mnemonic such
  // as (&Y).
  EXPECT_TRUE(yes.contains(QStringLiteral("是"))) << yes.toStdString();
  EXPECT_TRUE(no.contains(QStringLiteral("否"))) << no.toStdString();

  QFileDialog dialog;
  // Only Qt's own dialog has child widgets to search; a native one would take its texts from the
  // platform.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "開啟");
  QStringList labels;
  // The search goes through nested children too, and joining the labels lets a failure print them
  // all.
  for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  EXPECT_FALSE(labels.join(QLatin1Char('|')).contains(QStringLiteral("File name"))) << labels.join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace tw
