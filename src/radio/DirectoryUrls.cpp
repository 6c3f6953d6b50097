/*
 * Holds the base addresses of the radio directories as globals that start with built-in values and
 * are replaced together by one load from the settings file. IniPath must be set before that load.
 */
#include "radio/DirectoryUrls.h"

#include "core/Settings.h"
#include "core/Text.h"

namespace tw {

std::u16string ShoutcastDirectoryUrl = kDefaultShoutcastDirectoryUrl;
std::u16string ShoutcastTuneInUrl = kDefaultShoutcastTuneInUrl;
std::u16string IcecastDirectoryUrl = kDefaultIcecastDirectoryUrl;
std::u16string LiveDoorDirectoryUrl = kDefaultLiveDoorDirectoryUrl;
std::u16string HinetDirectoryUrl = kDefaultHinetDirectoryUrl;
std::u16string RadioBrowserUrl;

namespace {

// The slashes go before the test for empty, so a value of just "/" also gives the fallback.
std::u16string SettingOr(std::u16string_view key, std::u16string_view fallback) {
  std::u16string value = TrimBlanks(ReadIniValue(u"Setting", key, IniPath));
  while (!value.empty() && value.back() == u'/') value.pop_back();
  return value.empty() ? std::u16string(fallback) : value;
}

}  // namespace

void LoadDirectoryUrls() {
  ShoutcastDirectoryUrl = SettingOr(u"ShoutcastDirectoryUrl", kDefaultShoutcastDirectoryUrl);
  ShoutcastTuneInUrl = SettingOr(u"ShoutcastTuneInUrl", kDefaultShoutcastTuneInUrl);
  IcecastDirectoryUrl = SettingOr(u"IcecastDirectoryUrl", kDefaultIcecastDirectoryUrl);
  LiveDoorDirectoryUrl = SettingOr(u"LiveDoorDirectoryUrl", kDefaultLiveDoorDirectoryUrl);
  HinetDirectoryUrl = SettingOr(u"HinetDirectoryUrl", kDefaultHinetDirectoryUrl);
  // The empty fallback means that no single server is chosen.
  RadioBrowserUrl = SettingOr(u"RadioBrowserUrl", u"");
}

}  // namespace tw
