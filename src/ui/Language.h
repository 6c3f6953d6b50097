#pragma once
// The language the program speaks: Traditional Chinese (its source texts), English or
// Simplified Chinese, chosen once at start-up from the environment.
#include <QLocale>
#include <QString>

namespace tw {

enum class Language { Source, English, SimplifiedChinese };

// The language that LANGUAGE, LC_ALL, LC_MESSAGES and LANG ask for, in that order: the first
// that is set and not empty decides. LANGUAGE may list several, separated by colons; its first
// entry that names a language the program speaks (Traditional Chinese included) counts. "en*"
// is English; zh_CN, zh_SG and zh_Hans* Simplified Chinese; everything else (C, POSIX, zh_TW,
// zh_HK, unknown) the source texts. A null pointer is a variable that is not set.
Language LanguageFromEnvironment(const char* language, const char* lc_all, const char* lc_messages,
                                 const char* lang);
// The same, read from this process's environment.
Language LanguageFromEnvironment();

// "zh_TW", "en" or "zh_CN": the suffix of the translation files.
QString LanguageCode(Language language);

// Installs the program's translations, Qt's own for the same language and the lookup core
// uses, for the language the environment asks for; once per run. Needs the application.
Language InstallLanguage();
// Before the application exists: core's texts (the command line's answers) in the language the
// environment asks for, read straight from the program's translation. InstallLanguage later
// takes over.
void InstallCommandLineLanguage();
// Installs one language in place of the one installed before; false, with the source texts
// installed, when its translation cannot be loaded.
bool InstallLanguage(Language language);
// The language installed (the source texts before InstallLanguage).
Language CurrentLanguage();
// The locale of the shown language, for the date fields' names of days and months.
QLocale ShownLocale();

}  // namespace tw
