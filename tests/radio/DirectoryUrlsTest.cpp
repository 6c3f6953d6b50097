/*
 * Checks how the radio directory addresses are loaded from an ini file into global variables. One
 * load reads a file with overrides, the next a path where no file exists; both must leave the disk
 * as it was. The ini path is itself a global, so the test saves it and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "core/Settings.h"
#include "radio/DirectoryUrls.h"

namespace tw {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DirectoryUrls, SettingIniRepointsEachServiceAndIsNeverWritten) {
  char pattern[] = "/tmp/tw-radio-urls-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string ini = folder + "/Setting.ini";
  const std::string content =
      "[Setting]\r\nHinetUrl=http://play.test/?id=\r\n"
      "shoutcastdirectoryurl=http://127.0.0.1:8001/\r\n"
      "IcecastDirectoryUrl =  http://127.0.0.1:8002  \r\n"
      "LiveDoorDirectoryUrl=\r\n"
      "HinetDirectoryUrl=http://127.0.0.1:8004//\r\n"
      "RadioBrowserUrl=http://127.0.0.1:8005/\r\n";
  std::ofstream(ini, std::ios::binary) << content;
  const std::string saved_ini_path = IniPath;
  IniPath = ini;

  // A stale value shows that loading resets a key the file lacks instead of leaving the variable
  // alone.
  ShoutcastTuneInUrl = u"left over from before";
  LoadDirectoryUrls();
  EXPECT_EQ(ShoutcastDirectoryUrl, u"http://127.0.0.1:8001");
  EXPECT_EQ(IcecastDirectoryUrl, u"http://127.0.0.1:8002");
  EXPECT_EQ(HinetDirectoryUrl, u"http://127.0.0.1:8004");
  EXPECT_EQ(RadioBrowserUrl, u"http://127.0.0.1:8005");
  EXPECT_EQ(LiveDoorDirectoryUrl, kDefaultLiveDoorDirectoryUrl);  // empty: the built-in one
  EXPECT_EQ(ShoutcastTuneInUrl, kDefaultShoutcastTuneInUrl);      // missing: the built-in one
  EXPECT_EQ(Slurp(ini), content);

  IniPath = folder + "/missing.ini";
  LoadDirectoryUrls();
  EXPECT_EQ(ShoutcastDirectoryUrl, kDefaultShoutcastDirectoryUrl);
  EXPECT_EQ(HinetDirectoryUrl, kDefaultHinetDirectoryUrl);
  EXPECT_EQ(RadioBrowserUrl, u"");  // the public servers, through DNS
  // Loading must not create the file either.
  EXPECT_FALSE(std::filesystem::exists(IniPath));

  IniPath = saved_ini_path;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tw
