/*
 * Fills QFont's application-wide substitution table for two font names, with one shared flag
 * deciding which Chinese variant comes first.
 */
#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace tw {

namespace {

bool g_simplified = false;

void Substitute(const QString& name) {
  const QString first = g_simplified ? QStringLiteral("Noto Sans CJK SC") : QStringLiteral("Noto Sans CJK TC");
  const QString second = g_simplified ? QStringLiteral("Noto Sans CJK TC") : QStringLiteral("Noto Sans CJK SC");
  // insertSubstitutions skips names already listed, so without this removal a changed flag would
  // not change the order.
  QFont::removeSubstitutions(name);
  QFont::insertSubstitutions(name, {first, second, QStringLiteral("Noto Color Emoji"), QStringLiteral("Sans Serif")});
}

}  // namespace

void RegisterFontSubstitutes() {
  static bool done = false;
  if (done) return;
  done = true;
  const QStringList families = QFontDatabase::families();
  for (const QString& name : {QStringLiteral("Arial Unicode MS"), QStringLiteral("Tahoma")}) {
    if (!families.contains(name)) Substitute(name);
  }
}

void PreferSimplifiedChineseGlyphs(bool simplified) {
  RegisterFontSubstitutes();
  if (g_simplified == simplified) return;
  g_simplified = simplified;
  for (const QString& name : {QStringLiteral("Arial Unicode MS"), QStringLiteral("Tahoma")}) {
    // Only names that were given substitutes are rebuilt; an installed font has an empty list and
    // stays as it is.
    if (!QFont::substitutes(name).isEmpty()) Substitute(name);
  }
}

}  // namespace tw
