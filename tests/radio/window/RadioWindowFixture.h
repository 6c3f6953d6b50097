#pragma once
// The setting of a radio window test: Setting.ini in a folder of its own, failures that would
// be shown collected instead, and every directory address back at its built-in value after.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "radio/DirectoryUrls.h"
#include "radio/frmRadioList.h"

namespace tw::test {

class RadioWindowFixture : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tw-radio-window-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    saved_ini_ = IniPath;
    IniPath = folder_ + "/Setting.ini";
    frmRadioList::SetFailureNotice(
        [this](QWidget*, const std::u16string& text) { failures_.push_back(text); });
  }
  void TearDown() override {
    frmRadioList::SetFailureNotice({});
    ShoutcastDirectoryUrl = kDefaultShoutcastDirectoryUrl;
    ShoutcastTuneInUrl = kDefaultShoutcastTuneInUrl;
    IcecastDirectoryUrl = kDefaultIcecastDirectoryUrl;
    LiveDoorDirectoryUrl = kDefaultLiveDoorDirectoryUrl;
    HinetDirectoryUrl = kDefaultHinetDirectoryUrl;
    RadioBrowserUrl.clear();
    IniPath = saved_ini_;
    std::filesystem::remove_all(folder_);
  }

  std::string folder_;
  std::string saved_ini_;
  std::vector<std::u16string> failures_;
};

}  // namespace tw::test
