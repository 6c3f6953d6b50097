#pragma once
// Puts an icon resource on a window, and on its top-level owner when asked.
#include <QString>

class QWidget;

namespace tw {

// Loads the icon group resource `name` (every size it holds, so the window manager takes the
// big and the small one it needs) and sets it on the top-level owner of the window when
// `top_owner` is set, then on the window itself. False when there is no such resource.
bool SetWindowIcons(QWidget* window, const QString& name, bool top_owner);

}  // namespace tw
