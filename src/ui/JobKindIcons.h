#pragma once
// The seven job-kind icons drawn on every job row, loaded at start-up from the "CUSTOM"
// resources 101 to 107 and released at shutdown.
#include "ui/ClsIcon.h"

namespace tw {

extern ClsIcon ClockIcon;     // 101, 64 x 64 clock face
extern ClsIcon DisabledIcon;  // 102, orange cross
extern ClsIcon EnabledIcon;   // 103, green tick
extern ClsIcon RadioKindIcon; // 104, antenna
extern ClsIcon MusicKindIcon; // 105, headphones
extern ClsIcon AppKindIcon;   // 106, stack of windows
extern ClsIcon NoteKindIcon;  // 107, note sheet

// Loads the seven icons in resource order; true when every one loaded.
bool LoadJobKindIcons();
// Empties the seven icons; drawing one afterwards draws nothing.
void ReleaseJobKindIcons();

}  // namespace tw
