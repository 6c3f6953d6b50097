/*
 * Keeps at most one Qt translator installed, with its language code, in two file-level variables
 * that both functions share.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tw {

namespace {

QTranslator* g_installed = nullptr;
QString g_installed_code;

}  // namespace

bool LoadQtTranslations(const QString& code) {
  // Asking again for the installed language succeeds without reading the file a second time.
  if (g_installed != nullptr && g_installed_code == code) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  // The old translator goes only after the new one is installed, so a failed load leaves the
  // earlier language in place.
  UnloadQtTranslations();
  g_installed = translator;
  g_installed_code = code;
  return true;
}

void UnloadQtTranslations() {
  if (g_installed == nullptr) return;
  QCoreApplication::removeTranslator(g_installed);
  delete g_installed;
  g_installed = nullptr;
  g_installed_code.clear();
}

}  // namespace tw
