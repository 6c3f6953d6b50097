#pragma once
// Message boxes and dialogs over the desktop clock: the clock stays on top of every other
// window, so a dialog that did not would open under it, its buttons hidden.

namespace tw {

// From now on every dialog (a QDialog, such as the message boxes and the file dialog) and every
// modal window of the application stays on top as well while it is shown, and so above the
// clock, which was on top before it. Installed once; later calls do nothing.
void KeepDialogsAboveClock();

}  // namespace tw
