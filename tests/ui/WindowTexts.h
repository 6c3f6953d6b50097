#pragma once
// For the windows' tests in each language: which texts do not fit the control that shows them,
// and a picture of the window to look at.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>
#include <cstdio>

#include "ui/Language.h"

namespace tw {

// "objectName: text (needs N px, has M)" for every label, button, check box and list entry
// of the window whose text is wider than the room its control gives it.
inline QStringList ClippedTexts(const QWidget& window) {
  QStringList clipped;
  auto check = [&clipped](const QWidget* w, const QString& text, int room) {
    const int needs = QFontMetrics(w->font()).horizontalAdvance(text);
    if (needs > room) {
      clipped << QStringLiteral("%1 %2: %3 (needs %4 px, has %5)")
                     .arg(QString::fromUtf8(w->metaObject()->className()), w->objectName(), text)
                     .arg(needs)
                     .arg(room);
    }
  };
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      if (!label->wordWrap() && label->textFormat() != Qt::RichText) check(w, label->text(), label->contentsRect().width());
    } else if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
      const int mark = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                       box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
      check(w, box->text(), box->width() - mark);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      check(w, button->text().remove(QLatin1Char('&')), button->width() - 4);
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
      const int arrow = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
      for (int i = 0; i < combo->count(); ++i) check(w, combo->itemText(i), combo->width() - arrow - 4);
    }
  }
  return clipped;
}

// The test program's QApplication, made by the first test that needs one.
inline void EnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "window_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Saves a picture of the window in the temporary folder and prints where.
inline void SaveWindowPicture(QWidget& window, const QString& name) {
  const QString path = QDir::temp().filePath(QStringLiteral("tidewarden-%1-%2.png").arg(name, LanguageCode(CurrentLanguage())));
  window.grab().save(path);
  std::printf("picture: %s\n", path.toLocal8Bit().constData());
}

}  // namespace tw
