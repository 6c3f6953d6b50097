#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tw {
namespace {

namespace fs = std::filesystem;

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) ::setenv(name_, old_.c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(Platform, AppFolderIsTheHomeSettingOrTheProgramFolder) {
  {
    ScopedEnv home("TIDEWARDEN_HOME", "/tmp/some/where/");
    EXPECT_EQ(AppFolder(), "/tmp/some/where");
  }
  {
    // A relative folder is taken from the current one: start-up changes into it later.
    ScopedEnv home("TIDEWARDEN_HOME", "rel/./home/");
    EXPECT_EQ(AppFolder(), (fs::current_path() / "rel/home").string());
  }
  ScopedEnv home("TIDEWARDEN_HOME", nullptr);
  EXPECT_EQ(AppFolder(), fs::path(ExecutablePath()).parent_path().string());
  EXPECT_TRUE(fs::exists(ExecutablePath()));
}

TEST(Platform, FileExistsForFilesAndFolders) {
  const fs::path dir = fs::temp_directory_path() / ("tw-exists-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "a b.txt") << "x";
  EXPECT_TRUE(FileExists((dir / "a b.txt").string()));
  EXPECT_TRUE(FileExists(dir.string()));
  EXPECT_FALSE(FileExists((dir / "missing").string()));
  EXPECT_FALSE(FileExists(""));
  fs::remove_all(dir);
}

TEST(Platform, SingleInstanceLockIsHeldUntilReleased) {
  const fs::path dir = fs::temp_directory_path() / ("tw-lock-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.c_str());
  EXPECT_EQ(SingleInstanceLock::LockPath(), (dir / "Tidewarden.lock").string());
  SingleInstanceLock first, second;
  ASSERT_TRUE(first.TryAcquire());
  EXPECT_FALSE(second.TryAcquire());
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_TRUE(second.TryAcquire());
  {
    SingleInstanceLock third;
    EXPECT_FALSE(third.TryAcquire());
  }
  second.Release();
  // Without a runtime folder the lock lives in the user's own cache folder, named for the user,
  // where no other user can take it first.
  ScopedEnv no_runtime("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv home("HOME", dir.c_str());
  EXPECT_EQ(SingleInstanceLock::LockPath(), (dir / ".cache" / ("Tidewarden-" + std::to_string(::getuid()) + ".lock")).string());
  SingleInstanceLock in_cache;
  EXPECT_TRUE(in_cache.TryAcquire());
  in_cache.Release();
  // Without either, the temp folder.
  ScopedEnv no_home("HOME", nullptr);
  EXPECT_NE(SingleInstanceLock::LockPath().find("Tidewarden-" + std::to_string(::getuid())), std::string::npos);
  fs::remove_all(dir);
}

TEST(Platform, ALockFileThatCannotBeOpenedDoesNotStopTheProgram) {
  const fs::path dir = fs::temp_directory_path() / ("tw-lock-dir-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Tidewarden.lock");  // a folder where the file should be
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.c_str());
  SingleInstanceLock lock;
  EXPECT_TRUE(lock.TryAcquire());
  EXPECT_FALSE(lock.Held());
  lock.Release();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tw
