#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace tw {

void RegisterFontSubstitutes() {
  static bool done = false;
  if (done) return;
  done = true;
  const QStringList families = QFontDatabase::families();
  for (const QString& name : {QStringLiteral("Arial Unicode MS"), QStringLiteral("Tahoma")}) {
    if (families.contains(name)) continue;
    QFont::insertSubstitutions(name, {QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Color Emoji"),
                                      QStringLiteral("Sans Serif")});
  }
}

}  // namespace tw
