// The shipped Setting.ini goes beside the program only when there is none.
#include <gtest/gtest.h>

#include <filesystem>

#include "Harness.h"

namespace tw::e2e {
namespace {

namespace fs = std::filesystem;

TEST(ShippedSettings, BuildPutsItBesideTheProgram) {
  const std::string ini = ReadFile((fs::path(ProgramPath()).parent_path() / "Setting.ini").string());
  EXPECT_NE(ini.find("[Setting]"), std::string::npos);
  // Matching the start of the value too makes an empty HinetUrl fail.
  EXPECT_NE(ini.find("HinetUrl=http"), std::string::npos);
}

TEST(ShippedSettings, CopyNeverOverwritesAnExistingFile) {
  TempDir dir("shipped");
  const std::string dst = dir / "Setting.ini";
  auto copy = [&] {
    // Starts at -1 so that a run which never sets it cannot pass for exit code 0.
    int status = -1;
    // CMake needs the -D definitions before -P, or the script would not see SRC and DST.
    RunCapture({TW_CMAKE, "-DSRC=" TW_SOURCE "/resources/Setting.ini", "-DDST=" + dst, "-P",
                TW_SOURCE "/resources/CopyIfMissing.cmake"},
               {}, &status);
    return status;
  };
  ASSERT_EQ(copy(), 0);
  EXPECT_EQ(ReadFile(dst), ReadFile(TW_SOURCE "/resources/Setting.ini"));
  // Text unlike the shipped file, so an overwrite would show; the second copy must still exit with
  // 0.
  WriteFile(dst, "[Setting]\r\nSavedVolume=35\r\n");
  ASSERT_EQ(copy(), 0);
  EXPECT_EQ(ReadFile(dst), "[Setting]\r\nSavedVolume=35\r\n");
}

}  // namespace
}  // namespace tw::e2e
