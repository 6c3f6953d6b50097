#pragma once
// Qt's own texts (the standard buttons of message boxes, the file dialog) in the program's
// language, from the translations the system's Qt installs.

namespace tw {

// Installs Qt's Traditional Chinese translations into the running application once; false
// when they are not installed (the buttons then stay in English).
bool LoadQtTranslations();

}  // namespace tw
