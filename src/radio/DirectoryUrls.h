#pragma once
// Where the radio directories are reached: scheme and host of each service, no
// trailing slash. Each can be repointed by a key of the same name in section "Setting" of
// Setting.ini, read at start-up; the program never writes these keys.
#include <string>

namespace tw {

extern std::u16string ShoutcastDirectoryUrl;  // SHOUTcast searches
extern std::u16string ShoutcastTuneInUrl;     // SHOUTcast stream playlists
extern std::u16string IcecastDirectoryUrl;    // Icecast searches and stream playlists
extern std::u16string LiveDoorDirectoryUrl;   // the LiveDoor station list
extern std::u16string HinetDirectoryUrl;      // the HiNet station list
// The one Radio Browser server to ask; empty (the built-in value): the public servers, found
// through DNS.
extern std::u16string RadioBrowserUrl;

// The built-in value of each, before any override.
inline constexpr char16_t kDefaultShoutcastDirectoryUrl[] = u"https://www.shoutcast.com";
inline constexpr char16_t kDefaultShoutcastTuneInUrl[] = u"http://yp.shoutcast.com";
inline constexpr char16_t kDefaultIcecastDirectoryUrl[] = u"https://dir.xiph.org";
inline constexpr char16_t kDefaultLiveDoorDirectoryUrl[] = u"http://ladio.livedoor.jp";
inline constexpr char16_t kDefaultHinetDirectoryUrl[] = u"https://hichannel.hinet.net";

// Sets each base URL from its Setting.ini key at IniPath, or to its built-in value when the
// key is missing or empty. Trailing slashes of an override are dropped. Call after
// LoadSettings.
void LoadDirectoryUrls();

}  // namespace tw
