/*
 * Holds the shared job-kind icons and fills or empties them together through one table.
 */
#include "JobKindIcons.h"

#include "ui/Resources.h"

namespace tw {

ClsIcon ClockIcon;
ClsIcon DisabledIcon;
ClsIcon EnabledIcon;
ClsIcon RadioKindIcon;
ClsIcon MusicKindIcon;
ClsIcon AppKindIcon;
ClsIcon NoteKindIcon;

namespace {
// Position decides the resource: the first entry loads 101, the last 107, so reordering swaps
// pictures.
ClsIcon* const kIcons[] = {&ClockIcon,     &DisabledIcon, &EnabledIcon, &RadioKindIcon,
                           &MusicKindIcon, &AppKindIcon,  &NoteKindIcon};
}  // namespace

bool LoadJobKindIcons() {
  bool all = true;
  int id = 101;
  // &= does not short-circuit, so one failed icon still lets the rest load.
  for (ClsIcon* icon : kIcons) all &= icon->LoadFromData(LoadResData(id++));
  return all;
}

void ReleaseJobKindIcons() {
  for (ClsIcon* icon : kIcons) icon->Clear();
}

}  // namespace tw
