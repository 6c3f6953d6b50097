#pragma once
// Qt's own texts (the standard buttons of message boxes, the file dialog) in the program's
// language, from the translations the system's Qt installs.
#include <QString>

namespace tw {

// Installs Qt's translations into the running application once, Traditional Chinese unless
// another language code ("zh_CN") is given; false when they are not installed (the buttons
// then stay in English).
// Loading another language replaces the one loaded before.
bool LoadQtTranslations(const QString& code = QStringLiteral("zh_TW"));
// Takes them out again: Qt's own English texts.
void UnloadQtTranslations();

}  // namespace tw
