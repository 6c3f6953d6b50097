// Switches the autostart entry on from wherever this program stands and prints what a failure
// tells the user: the autostart tests copy it into folders whose names cannot stand in an
// entry. Exit status 0 when the entry was written, else 10 plus the problem's number.
#include <cstdio>

#include "core/Text.h"
#include "platform/Autostart.h"

int main() {
  const tw::AutostartResult result = tw::SetAutostart(true);
  std::fputs(tw::Utf16ToUtf8(tw::AutostartProblemText(result)).c_str(), stdout);
  return result ? 0 : 10 + static_cast<int>(result.problem);
}
