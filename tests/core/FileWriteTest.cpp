/*
 * Checks how the job table and the settings reach the disk: a save replaces the old file as a
 * whole or leaves it untouched, and says why it failed. The fixture gives each test a folder of
 * its own, points the global job list there and collects the notices shown to the user. Tests then
 * save through SaveJobs, IniWrite or WriteFileReplacing and look at the bytes, names and modes
 * left in the folder. Failures are made with a replaced write function or with file permissions,
 * the latter in a child process when the test runs as root.
 */
#include "core/FileWrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AsOrdinaryUser.h"
#include "ScopedUmask.h"
#include "core/Ini.h"
#include "core/Jobs.h"
#include "core/Settings.h"
#include "core/Text.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the "\r\n" and the byte order mark as they are on disk. A file that cannot be
// opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // before the next line runs. Earlier content is cut off.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Sorted, because a directory is listed in no fixed order. Names with a leading dot are included,
// so a forgotten temporary shows up in the comparisons.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A job that repeats every 5 minutes. Its next run in 2030 lies after the 2029 clock the tests
// hand to LoadJobs.
ScheduleJob Job(std::u16string name) {
  ScheduleJob job;
  job.TimeType = kTimeMinutes;
  job.Interval = 5;
  job.Enabled = true;
  job.Name = std::move(name);
  job.Source = u"http://127.0.0.1/";
  job.NextRun = DateFromFields({2030, 1, 1, 8, 0, 0, 0}).value();
  return job;
}

// A disk with no space left, for as long as it is set.
ssize_t FullDiskWrite(int, const void*, size_t) {
  // Imitates write(2): the result says that it failed, and errno carries the reason from which the
  // save derives its SaveError.
  errno = ENOSPC;
  return -1;
}

class FileWriteTest : public ::testing::Test {
 protected:
  // Jobs, KeptJobLines, JobListPath and the notice state are global to the process, so each test
  // starts by clearing what an earlier one may have left.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tw-write-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    jobs_ = (dir_ / "JobList.dbs").string();
    ini_ = (dir_ / "Setting.ini").string();
    JobListPath = jobs_;
    Jobs.clear();
    KeptJobLines.clear();
    ResetSaveProblemNotices();
    // The handler holds a pointer to this fixture, so it must be taken off again before the
    // fixture is gone.
    SetSaveProblemHandler([this](SavedFile file, const std::u16string& text) {
      told_.emplace_back(file, Utf16ToUtf8(text));
    });
  }
  // Puts the real write function back first, then detaches the handler. The folder gets its
  // owner's full rights back before removal, in case a test took them away.
  void TearDown() override {
    SetSaveWriteFunctionForTests(nullptr);
    SetSaveProblemHandler(nullptr);
    ResetSaveProblemNotices();
    JobListPath.clear();
    Jobs.clear();
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }

  fs::path dir_;
  std::string jobs_, ini_;
  // The notices in the order they were given: which file they were about, and their text in UTF-8.
  std::vector<std::pair<SavedFile, std::string>> told_;
};

TEST_F(FileWriteTest, ThingsAtTheOldTemporaryNamesAreLeftAloneAndTheSaveSucceeds) {
  // A FIFO would hang an open for writing; a link would send the table outside the folder.
  ASSERT_EQ(::mkfifo((jobs_ + ".tmp").c_str(), 0600), 0);
  const fs::path outside = dir_ / "outside.txt";
  WriteBytes(outside, "mine");
  fs::create_symlink(outside, ini_ + ".tmp");
  ::alarm(20);  // a save that hangs ends the test instead of the whole run

  Jobs = {Job(u"A")};
  EXPECT_TRUE(SaveJobs());
  EXPECT_TRUE(IniWrite(ini_, u"Setting", u"SavedVolume", u"3"));
  ::alarm(0);

  EXPECT_TRUE(fs::is_fifo(jobs_ + ".tmp"));
  EXPECT_TRUE(fs::is_symlink(ini_ + ".tmp"));
  EXPECT_EQ(ReadBytes(outside), "mine");
  // Reads the table back to show that the save wrote a usable file and not merely some file.
  EXPECT_TRUE(LoadJobs([] { return DateFromFields({2029, 1, 1}).value(); }));
  EXPECT_EQ(Jobs.size(), 1u);
  EXPECT_EQ(ReadBytes(ini_), "[Setting]\r\nSavedVolume=3\r\n");
  // Nothing else was left behind.
  const std::vector<std::string> expected = {"JobList.dbs", "JobList.dbs.tmp", "Setting.ini",
                                             "Setting.ini.tmp", "outside.txt"};
  EXPECT_EQ(Names(dir_), expected);
  EXPECT_TRUE(told_.empty());
}

// The folder stays writable, so replacing the file by a rename would succeed. The save has to
// respect the mode of the file itself.
TEST_F(FileWriteTest, AReadOnlyTargetIsLeftByteForByteAndTheSaveFails) {
  Jobs = {Job(u"Old")};
  ASSERT_TRUE(SaveJobs());
  WriteBytes(ini_, "[Setting]\r\nSavedVolume=1\r\n");
  const std::string jobs_before = ReadBytes(jobs_);
  fs::permissions(jobs_, fs::perms::owner_read | fs::perms::group_read);
  fs::permissions(ini_, fs::perms::owner_read);
  testing::HandToOrdinaryUser(dir_);  // the folder itself stays writable for the user

  // As root the piece runs in a forked child: its changes to files are seen here, but its changes
  // to Jobs are not. The outcome comes back as bits 1, 2 and 4, so a result of 5 means the first
  // and the last check failed.
  const int result = testing::AsOrdinaryUser([&] {
    int failures = 0;
    Jobs = {Job(u"New")};
    const SaveResult jobs = SaveJobs();
    if (jobs || jobs.error != SaveError::NoPermission) failures |= 1;
    const SaveResult ini = IniWrite(ini_, u"Setting", u"SavedVolume", u"2");
    if (ini || ini.error != SaveError::NoPermission) failures |= 2;
    // Made writable again, the same user's next save replaces the file.
    fs::permissions(jobs_, fs::perms::owner_read | fs::perms::owner_write);
    if (!SaveJobs()) failures |= 4;
    return failures;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(ini_), "[Setting]\r\nSavedVolume=1\r\n");
  EXPECT_NE(ReadBytes(jobs_), jobs_before);
  // The piece made the table writable, so that is taken back before the attempt from this process.
  fs::permissions(jobs_, fs::perms::owner_read);
  // As root too: the mode says no.
  EXPECT_EQ(SaveJobs().error, SaveError::NoPermission);
  // The refused saves left no temporary file beside the two targets.
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"JobList.dbs", "Setting.ini"}));
}

// Follows the notice through its cycle: told at the first failure, silent during the repeats, and
// ready again after a successful save.
TEST_F(FileWriteTest, AFullDiskKeepsTheOldFileAndIsToldOnceUntilASaveSucceeds) {
  Jobs = {Job(u"A")};
  ASSERT_TRUE(SaveJobs());
  const std::string before = ReadBytes(jobs_);

  SetSaveWriteFunctionForTests(FullDiskWrite);
  // A second job makes the new table differ from the old one, so that a partly written file would
  // show in the byte comparison.
  Jobs.push_back(Job(u"B"));
  const SaveResult full = SaveJobs();
  EXPECT_FALSE(full);
  EXPECT_EQ(full.error, SaveError::DiskFull);
  EXPECT_FALSE(SaveJobs());
  EXPECT_FALSE(SaveJobs());
  EXPECT_EQ(ReadBytes(jobs_), before);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"JobList.dbs"});  // no temporary left
  // Three saves failed by now, yet one notice was given. It must name the file, the reason and the
  // fact that saving goes on being tried.
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(told_[0].first, SavedFile::JobTable);
  EXPECT_NE(told_[0].second.find("JobList.dbs"), std::string::npos);
  EXPECT_NE(told_[0].second.find("磁碟空間不足"), std::string::npos);
  EXPECT_NE(told_[0].second.find("繼續嘗試"), std::string::npos);

  // The settings have a notice of their own.
  WriteIniValue(u"Setting", u"SavedVolume", 5, ini_);
  WriteIniValue(u"Setting", u"SavedVolume", 6, ini_);
  // Two failed writes of the settings add one notice, although the job table's has already been
  // given: the files are tracked apart.
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[1].first, SavedFile::Settings);
  EXPECT_NE(told_[1].second.find("Setting.ini"), std::string::npos);

  // Space is back: the next save writes both jobs; a later failure is told again.
  SetSaveWriteFunctionForTests(nullptr);
  // This success is also what arms the notice again for the failure below.
  ASSERT_TRUE(SaveJobs());
  EXPECT_TRUE(LoadJobs([] { return DateFromFields({2029, 1, 1}).value(); }));
  EXPECT_EQ(Jobs.size(), 2u);
  SetSaveWriteFunctionForTests(FullDiskWrite);
  EXPECT_FALSE(SaveJobs());
  EXPECT_EQ(told_.size(), 3u);
}

// Several errno values share one reason, such as a full disk and an exhausted quota. Those without
// a class of their own, like EIO, become Other.
TEST_F(FileWriteTest, TheReasonsOfAFailureAreToldInWords) {
  EXPECT_EQ(SaveErrorFromErrno(ENOSPC), SaveError::DiskFull);
  EXPECT_EQ(SaveErrorFromErrno(EDQUOT), SaveError::DiskFull);
  EXPECT_EQ(SaveErrorFromErrno(EACCES), SaveError::NoPermission);
  EXPECT_EQ(SaveErrorFromErrno(EROFS), SaveError::NoPermission);
  EXPECT_EQ(SaveErrorFromErrno(EIO), SaveError::Other);
  const auto text = [](SaveError error) {
    return Utf16ToUtf8(SaveProblemText(SavedFile::Settings, SaveResult::Failed(error)));
  };
  EXPECT_NE(text(SaveError::NoPermission).find("權限"), std::string::npos);
  EXPECT_NE(text(SaveError::TooLarge).find("太大"), std::string::npos);
  EXPECT_NE(text(SaveError::Other).find("錯誤"), std::string::npos);
}

TEST_F(FileWriteTest, StrayTemporariesOfAKilledSaveAreRemovedAndNothingElse) {
  // A temporary is named by a dot, the target's name, ".tw-save-" and six characters.
  const std::vector<std::string> strays = {".JobList.dbs.tw-save-Ab3dE9", ".Setting.ini.tw-save-000000"};
  // Each of these misses that pattern in one way: a suffix of five or seven characters, no leading
  // dot or another file's name. The last one fits the pattern but is a folder.
  const std::vector<std::string> kept = {
      "JobList.dbs", "JobList.dbs.tmp", ".JobList.dbs.tw-save-short", ".JobList.dbs.tw-save-Ab3dE9x",
      "JobList.dbs.tw-save-Ab3dE9", ".Other.txt.tw-save-Ab3dE9", ".JobList.dbs.tw-save-dir999"};
  for (const auto& name : strays) WriteBytes(dir_ / name, "cut");
  for (const auto& name : kept) WriteBytes(dir_ / name, "user");
  // The loop above made a plain file by this name; it is swapped for a folder.
  fs::remove(dir_ / ".JobList.dbs.tw-save-dir999");
  fs::create_directory(dir_ / ".JobList.dbs.tw-save-dir999");  // a folder is nobody's temporary

  // Each call counts one removal: the stray of the other target is left for that target's own
  // call.
  EXPECT_EQ(RemoveStraySaveFiles(jobs_), 1);
  EXPECT_EQ(RemoveStraySaveFiles(ini_), 1);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir_), expected);
}

TEST_F(FileWriteTest, ALinkedTableStaysLinkedAndItsFileIsReplaced) {
  fs::create_directories(dir_ / "synced");
  WriteBytes(dir_ / "synced" / "JobList.dbs", "");
  // The link is relative, so it has to be resolved from the folder it lies in, not from the
  // working directory.
  fs::create_symlink("synced/JobList.dbs", jobs_);
  Jobs = {Job(u"A")};
  ASSERT_TRUE(SaveJobs());
  EXPECT_TRUE(fs::is_symlink(jobs_));
  // FF FE is the byte order mark of UTF-16LE. It proves that the table, empty before, was written
  // through the link.
  EXPECT_EQ(ReadBytes(jobs_).substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(Names(dir_ / "synced"), std::vector<std::string>{"JobList.dbs"});
  // A stray beside the linked file is found there.
  WriteBytes(dir_ / "synced" / ".JobList.dbs.tw-save-xxxxxx", "cut");
  EXPECT_EQ(RemoveStraySaveFiles(jobs_), 1);
}

// Whatever the umask, the table, the settings and any other file a save makes are for their
// user alone; a file that was there keeps its mode, wider or narrower, through every save.
TEST_F(FileWriteTest, NewFilesAreTheUsersAloneUnderAnOpenUmaskAndReplacedOnesKeepTheirMode) {
  // A umask of 0 takes no bits away, so a mode of 0600 can come only from the save itself.
  const testing::ScopedUmask open(0);
  const std::string other = (dir_ / "other.txt").string();
  Jobs = {Job(u"A")};
  ASSERT_TRUE(SaveJobs());
  ASSERT_TRUE(IniWrite(ini_, u"Setting", u"SavedVolume", u"3"));
  ASSERT_TRUE(WriteFileReplacing(other, "x"));
  for (const std::string& path : {jobs_, ini_, other}) EXPECT_EQ(testing::ModeOf(path.c_str()), 0600) << path;
  // Another user opens none of them (when the test runs as root; as an ordinary user the piece
  // runs as that same user, the owner).
  if (::geteuid() == 0) {
    // The folder is not handed over here, so the files still belong to root and the child is a
    // different user. The open must fail with EACCES; another error, such as a missing file,
    // counts as a failure of the test.
    EXPECT_EQ(testing::AsOrdinaryUser([&] {
                for (const std::string& path : {jobs_, ini_, other}) {
                  const int fd = ::open(path.c_str(), O_RDONLY);
                  if (fd >= 0 || errno != EACCES) return 1;
                }
                return 0;
              }),
              0);
  }

  // All these modes let the owner read and write, since a save refuses a read-only target. The
  // last is 0600.
  for (const int mode : {0644, 0640, 0604, 0660, 0755, 0400 | 0200}) {
    SCOPED_TRACE(mode);
    for (const std::string& path : {jobs_, ini_, other}) ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    Jobs.push_back(Job(u"B"));
    ASSERT_TRUE(SaveJobs());
    // The mode serves as the value too, in decimal: 0644 writes "420". The content changes in each
    // round, so a save that skipped the writing would be noticed.
    ASSERT_TRUE(IniWrite(ini_, u"Setting", u"SavedVolume", ToU16(std::to_string(mode))));
    ASSERT_TRUE(WriteFileReplacing(other, std::to_string(mode)));
    for (const std::string& path : {jobs_, ini_, other}) EXPECT_EQ(testing::ModeOf(path.c_str()), mode) << path;
    EXPECT_EQ(ReadBytes(other), std::to_string(mode));
  }
}

}  // namespace
}  // namespace tw
