#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../core/AsOrdinaryUser.h"
#include "ScopedEnv.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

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

TEST(Platform, OneCopyPerProgramFolderWhateverTheRuntimeFolder) {
  const fs::path dir = fs::temp_directory_path() / ("tw-folder-lock-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (const char* sub : {"run1", "run2", "home", "other"}) fs::create_directories(dir / sub);
  const std::string home = (dir / "home").string();

  SingleInstanceLock first;
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "run1").c_str());
    ASSERT_TRUE(first.TryAcquire(home));
    EXPECT_TRUE(first.FolderHeld());
  }
  {
    // Another runtime folder (a start from ssh), or none at all: the folder still says no.
    ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "run2").c_str());
    SingleInstanceLock second;
    EXPECT_FALSE(second.TryAcquire(home));
    EXPECT_FALSE(second.Held());  // the per-user part it took is given back
    EXPECT_TRUE(second.TryAcquire((dir / "other").string()));  // another folder is fine
    second.Release();
    ScopedEnv no_runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv user_home("HOME", (dir / "run2").c_str());
    SingleInstanceLock third;
    EXPECT_FALSE(third.TryAcquire(home));
  }
  EXPECT_EQ(fs::directory_iterator(home), fs::directory_iterator());  // the lock adds no file

  // After the release a new copy takes the folder.
  first.Release();
  ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "run2").c_str());
  SingleInstanceLock again;
  EXPECT_TRUE(again.TryAcquire(home));
  EXPECT_TRUE(again.FolderHeld());
  again.Release();
  fs::remove_all(dir);
}

TEST(Platform, AFolderThatCannotBeOpenedIsLockedThroughAFileInIt) {
  // Write and search permission only: the folder cannot be opened, but files can be made in it.
  // Root opens every folder, so this runs as an ordinary user.
  const fs::path dir = fs::temp_directory_path() / ("tw-folder-wx-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "run");
  const fs::path home = dir / "home";
  testing::HandToOrdinaryUser(dir);
  fs::permissions(home, fs::perms::owner_write | fs::perms::owner_exec);
  const auto piece = [&] {
    ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "run").c_str());
    SingleInstanceLock first, second;
    if (!first.TryAcquire(home.string()) || !first.FolderHeld()) return 1;
    if (second.TryAcquire(home.string())) return 2;
    first.Release();
    if (!second.TryAcquire(home.string())) return 3;
    return 0;
  };
  EXPECT_EQ(testing::AsOrdinaryUser(piece), 0);
  fs::permissions(home, fs::perms::owner_all);
  EXPECT_TRUE(fs::exists(home / "Tidewarden.lock"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tw
