/*
 * Picks a language from the environment and routes text lookups to it. Locale names are matched
 * first, then a translator is loaded and a hook is set so that core's texts go through it. Before
 * the application exists the hook asks a translator directly; InstallLanguage later replaces that
 * hook with one that goes through QCoreApplication. The installed language is kept in g_language,
 * which ShownLocale and CurrentLanguage read.
 */
#include "ui/Language.h"

#include <QCoreApplication>
#include <QTranslator>
#include <cstdlib>
#include <string_view>

#include "core/Translate.h"
#include "ui/Fonts.h"
#include "ui/QtTranslations.h"

namespace tw {

namespace {

Language g_language = Language::Source;

bool StartsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

// What one locale name ("en_US.UTF-8", "zh_CN", "zh_Hans_SG") asks for; false when it names
// no language the program speaks.
bool LanguageOfName(std::string_view name, Language& out) {
  // A bare prefix is not enough: "en_GB" and "en.UTF-8" match, "eng" does not.
  if (name == "en" || StartsWith(name, "en_") || StartsWith(name, "en.") || StartsWith(name, "en@")) {
    out = Language::English;
    return true;
  }
  // Must precede the general zh_ test below, which would also match zh_CN and zh_Hans_SG.
  if (StartsWith(name, "zh_CN") || StartsWith(name, "zh_SG") || StartsWith(name, "zh_Hans")) {
    out = Language::SimplifiedChinese;
    return true;
  }
  // Returns true although the result is Source, so that a list stops here: "fr:zh_TW:en" skips fr
  // and ends at zh_TW, never reaching en.
  if (name == "zh" || StartsWith(name, "zh_") || StartsWith(name, "zh.")) {
    out = Language::Source;
    return true;
  }
  return false;
}

// Qt replaces %n itself where n is given; core then finds none left.
std::u16string TranslateWithQt(const char* context, const char* source, int n) {
  return QCoreApplication::translate(context, source, nullptr, n).toStdU16String();
}

QTranslator* g_command_line = nullptr;

// QTranslator leaves %n as it is; core replaces it.
std::u16string TranslateForCommandLine(const char* context, const char* source, int n) {
  return g_command_line->translate(context, source, nullptr, n).toStdU16String();
}

}  // namespace

Language LanguageFromEnvironment(const char* language, const char* lc_all, const char* lc_messages,
                                 const char* lang) {
  if (language != nullptr && *language != '\0') {
    std::string_view list = language;
    while (!list.empty()) {
      const size_t colon = list.find(':');
      Language chosen = Language::Source;
      if (LanguageOfName(list.substr(0, colon), chosen)) return chosen;
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
    // A LANGUAGE that names nothing known still decides: "de:fr" gives Source without a look at
    // LC_ALL.
    return Language::Source;
  }
  for (const char* value : {lc_all, lc_messages, lang}) {
    if (value == nullptr || *value == '\0') continue;
    Language chosen = Language::Source;
    // The first non-empty variable settles it, so LC_ALL=C with LANG=en_US gives Source.
    return LanguageOfName(value, chosen) ? chosen : Language::Source;
  }
  return Language::Source;
}

Language LanguageFromEnvironment() {
  return LanguageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
}

QString LanguageCode(Language language) {
  switch (language) {
    case Language::English: return QStringLiteral("en");
    case Language::SimplifiedChinese: return QStringLiteral("zh_CN");
    case Language::Source: break;
  }
  return QStringLiteral("zh_TW");
}

Language InstallLanguage() {
  static bool installed = false;
  if (!installed) {
    // Set before the attempt, so a failed load is not retried by later calls; they return
    // g_language.
    installed = true;
    InstallLanguage(LanguageFromEnvironment());
  }
  return g_language;
}

void InstallCommandLineLanguage() {
  const Language language = LanguageFromEnvironment();
  if (language == Language::Source || g_command_line != nullptr) return;
  auto* translator = new QTranslator;
  if (!translator->load(QStringLiteral(":/i18n/tidewarden_") + LanguageCode(language))) {
    delete translator;
    return;
  }
  // Stored before the hook is set, because the hook dereferences it without a null check. The
  // translator is kept from then on, and a second call returns early.
  g_command_line = translator;
  SetTranslateHook(TranslateForCommandLine);
}

bool InstallLanguage(Language language) {
  static QTranslator* program = nullptr;
  if (program != nullptr) {
    QCoreApplication::removeTranslator(program);
    delete program;
    program = nullptr;
  }
  // Back to the source state before anything is loaded, so a failure below leaves no stale hook or
  // language. This also drops the command-line hook, even when Source is asked for.
  SetTranslateHook(nullptr);
  g_language = Language::Source;
  if (language != Language::Source) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The translator is installed only if it loaded; either failure deletes it and restores the
    // source glyphs and Qt texts.
    if (!translator->load(QStringLiteral(":/i18n/tidewarden_") + LanguageCode(language)) ||
        !QCoreApplication::installTranslator(translator)) {
      delete translator;
      PreferSimplifiedChineseGlyphs(false);
      LoadQtTranslations(LanguageCode(Language::Source));
      return false;
    }
    program = translator;
    SetTranslateHook(TranslateWithQt);
    g_language = language;
  }
  PreferSimplifiedChineseGlyphs(language == Language::SimplifiedChinese);
  // Qt's own texts are English already; the others come from the system's Qt.
  if (language == Language::English) {
    UnloadQtTranslations();
  } else {
    LoadQtTranslations(LanguageCode(language));
  }
  return true;
}

Language CurrentLanguage() { return g_language; }

QLocale ShownLocale() {
  switch (g_language) {
    case Language::English: return QLocale(QLocale::English, QLocale::UnitedStates);
    case Language::SimplifiedChinese:
      return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    case Language::Source: break;
  }
  return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
}

}  // namespace tw
