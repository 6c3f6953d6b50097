#pragma once
// The four directory parsers. Each walks the text of a fetched page and appends a
// StationRow to the list for every station it finds, in page order; the list is expected to
// have been cleared. A page of another shape gives fewer rows or none; nothing fails. A walk
// ends once the list is Full.
#include <string>

#include "radio/StationRow.h"

namespace tw {

// The most rows GetShoutcast makes from one page.
inline constexpr int kShoutcastMaxRows = 200;

// A SHOUTcast search answer, after the search's SHOUTcast text changes. Stream addresses
// are built on ShoutcastTuneInUrl.
void GetShoutcast(const std::u16string& page, StationList& list);
// An Icecast search result page as fetched. Stream addresses are built on IcecastDirectoryUrl.
void GetIcecast(const std::u16string& page, StationList& list);
// The LiveDoor station list, after the search removed its span tags of class many.
void GetLiveDoor(const std::u16string& page, StationList& list);
// The HiNet station list as fetched. Stream addresses are the HinetUrl setting followed by
// the station id.
void GetHinet(const std::u16string& page, StationList& list);

}  // namespace tw
