/*
 * Checks reading and writing single values of an INI file, and the settings loaded from it at
 * start-up. The fixture gives each test its own folder with one path for Setting.ini; a test
 * writes raw bytes there, calls the reader or writer, and compares the bytes or the value. The
 * writer is held to changing just the line it is asked for, whatever the encoding, line ends or
 * damage around it. The last test also follows an unreadable file from LoadSettings through its
 * message to the notices of later saves, which share state across the process.
 */
#include "core/Ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "AsOrdinaryUser.h"
#include "core/FileWrite.h"
#include "core/Settings.h"
#include "core/Text.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class IniTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep runs side by side apart. The file itself is not
  // created, so a test starts without one.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tw-ini-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "Setting.ini").string();
  }
  // One test takes the write permission off the folder; without it, the contents could not be
  // removed.
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  // Replaces the whole file and closes it within the statement, so the next read sees all the
  // bytes.
  void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Contents() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Uses the [Setting] section unless told otherwise, and gives the value in UTF-8 for easy
  // comparison.
  std::string Read(const char* key, const char* section = "Setting") {
    return Utf16ToUtf8(ReadIniValue(ToU16(section), ToU16(key), path_));
  }

  fs::path dir_;
  std::string path_;
};

// A missing file, section or key all read as the empty string, so a caller cannot tell them apart
// from a key without a value.
TEST_F(IniTest, MissingFileSectionOrKeyReadsEmpty) {
  EXPECT_EQ(Read("SavedVolume"), "");
  Write("[Other]\r\nSavedVolume=5\r\n");
  EXPECT_EQ(Read("SavedVolume"), "");
  Write("[Setting]\r\nTimeForm=1\r\n");
  EXPECT_EQ(Read("SavedVolume"), "");
  EXPECT_EQ(Read("TimeForm"), "1");
}

// The same key stands in two sections with different values, so a search that ignored the section
// would return 9. Spaces around the key and the value are dropped.
TEST_F(IniTest, SectionsAndKeysFoundWhateverTheirCase) {
  Write("; comment\r\n[other]\r\nsongloop=9\r\n[SETTING]\r\n  songLOOP =  1  \r\nStartPlay=\r\n");
  EXPECT_EQ(Read("SongLoop"), "1");
  EXPECT_EQ(Read("STARTPLAY"), "");
  EXPECT_EQ(Read("songloop", "Other"), "9");
}

TEST_F(IniTest, LongValuesComeBackCutTo127AndNulsRemoved) {
  const std::string long_value(130, 'x');
  // The NUL is added as a string of length 1, since inside a plain literal it would end the text
  // early.
  Write("[Setting]\nFilesPath=" + long_value + "\nHinetUrl=a" + std::string(1, '\0') + "b\n");
  EXPECT_EQ(Read("FilesPath"), std::string(127, 'x'));
  EXPECT_EQ(Read("HinetUrl"), "ab");
  // A value of Chinese text counts characters, not bytes.
  Write("[Setting]\nFilesPath=" + std::string() + [] {
    std::string s;
    for (int i = 0; i < 130; ++i) s += "路";
    return s;
  }() + "\n");
  // 130 characters are 390 bytes in UTF-8. A cut by bytes would leave about 42 characters; the
  // limit applies to UTF-16 units.
  EXPECT_EQ(ReadIniValue(u"Setting", u"FilesPath", path_).size(), 127u);
}

TEST_F(IniTest, WriteCreatesFileAndSectionAndKeepsEveryOtherLine) {
  WriteIniValue(u"Setting", u"SavedVolume", 35, path_);
  EXPECT_EQ(Contents(), "[Setting]\r\nSavedVolume=35\r\n");
  EXPECT_EQ(Read("SavedVolume"), "35");

  // The new key must land after the last line of its section but before the blank line that
  // separates the next one. The existing key is changed where it stands.
  Write("; keep me\r\n[Other]\r\nA=1\r\n\r\n[setting]\r\nTimeForm=1\r\n\r\n[Third]\r\nB = 2\r\n");
  WriteIniValue(u"Setting", u"SavedVolume", 35, path_);
  WriteIniValue(u"Setting", u"TimeForm", 0, path_);
  EXPECT_EQ(Contents(),
            "; keep me\r\n[Other]\r\nA=1\r\n\r\n[setting]\r\nTimeForm=0\r\nSavedVolume=35\r\n\r\n"
            "[Third]\r\nB = 2\r\n");

  Write("[Other]\nA=1");  // no final line break, LF only
  // The missing final line break has to be added first, or the new section would be glued to
  // "A=1". New lines take the file's own line end, here LF alone.
  WriteIniValue(u"Setting", u"FilesPath", u"/home/u/音樂/", path_);
  EXPECT_EQ(Contents(), "[Other]\nA=1\n[Setting]\nFilesPath=/home/u/音樂/\n");
  EXPECT_EQ(Read("FilesPath"), "/home/u/音樂/");
}

TEST_F(IniTest, Utf16FilesAreReadAndStayUtf16) {
  const std::u16string text = u"[Setting]\r\nHinetUrl=http://例/\r\n";
  std::string bytes = "\xFF\xFE";
  // Writes the low byte of each unit first, matching the FF FE mark in front.
  for (char16_t c : text) bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  Write(bytes);
  EXPECT_EQ(Read("HinetUrl"), "http://例/");
  WriteIniValue(u"Setting", u"SavedVolume", 7, path_);
  const std::string after = Contents();
  ASSERT_GE(after.size(), bytes.size());
  // The old bytes must be an unchanged prefix: adding the key may not convert the file to UTF-8 or
  // touch earlier lines.
  EXPECT_EQ(after.substr(0, bytes.size()), bytes);
  EXPECT_EQ(Read("SavedVolume"), "7");
  EXPECT_EQ(Read("HinetUrl"), "http://例/");
}

TEST_F(IniTest, DamagedFileIsReadAsFarAsItCanBeAndNotRewrittenAsAWhole) {
  // The junk holds a NUL, so the s suffix is needed to keep the full length of the literal.
  const std::string junk = "\x89PNG\r\n\x1a\n\x00\x01\x02garbage=\xff\xfe\r\n"
                           "[Setting]\r\nSavedVolume=42\r\n\xc3\x28 broken utf8\r\n"s;
  Write(junk);
  EXPECT_EQ(Read("SavedVolume"), "42");
  WriteIniValue(u"Setting", u"FilesPath", u"/tmp/", path_);
  // The broken line belongs to [Setting] as its last line, so the new key follows it. None of the
  // bad bytes are repaired or dropped.
  EXPECT_EQ(Contents(), junk + "FilesPath=/tmp/\r\n");
}

TEST_F(IniTest, ValuesWithLineBreaksAreNotWritten) {
  Write("[Setting]\r\nFilesPath=/music/\r\n");
  // Written as it is, this value would end its own line and add a second section with a
  // SavedVolume of its own. A carriage return in the key is refused in the same way.
  EXPECT_FALSE(IniWrite(path_, u"Setting", u"FilesPath", u"/tmp/x\n[Setting]\nSavedVolume=100"));
  EXPECT_FALSE(IniWrite(path_, u"Setting", u"Files\rPath", u"/a/"));
  EXPECT_EQ(Contents(), "[Setting]\r\nFilesPath=/music/\r\n");
}

TEST_F(IniTest, AFifoByThatNameNeitherBlocksNorIsWrittenOver) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  EXPECT_EQ(Read("SavedVolume"), "");  // returns at once instead of waiting for a writer
  EXPECT_FALSE(IniWrite(path_, u"Setting", u"SavedVolume", u"1"));
  // Looks at the type of the file, because a save that renamed a new file over the FIFO would have
  // destroyed it.
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(IniTest, ALinkStaysALinkAndItsFileIsWritten) {
  // Kept elsewhere (a synced folder, say) and linked into the program's folder.
  fs::create_directories(dir_ / "synced");
  const fs::path target = dir_ / "synced" / "Setting.ini";
  std::ofstream(target, std::ios::binary) << "[Setting]\r\nSavedVolume=1\r\n";
  fs::create_symlink("synced/Setting.ini", path_);
  // The write must follow the link. Renaming a new file onto the link's own name would leave the
  // synced copy at the old value.
  EXPECT_TRUE(IniWrite(path_, u"Setting", u"SavedVolume", u"2"));
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(Contents(), "[Setting]\r\nSavedVolume=2\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "synced" / "Setting.ini.tmp"));
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(IniTest, ReadOnlyFolderFailsQuietly) {
  Write("[Setting]\r\nSavedVolume=1\r\n");
  testing::HandToOrdinaryUser(dir_);
  // Without write permission on the folder no file can be created or renamed there, although
  // Setting.ini itself is writable. The folder is handed over first, so that this limit applies to
  // the user of the piece.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(testing::AsOrdinaryUser([&] {
              const SaveResult result = IniWrite(path_, u"Setting", u"SavedVolume", u"2");
              // Gives 0 when the save failed for the expected reason, as the piece can hand back
              // nothing but a small number.
              return !result && result.error == SaveError::NoPermission ? 0 : 1;
            }),
            0);
  EXPECT_EQ(Read("SavedVolume"), "1");
}

TEST_F(IniTest, AStrayOddByteOfAUtf16FileStaysLastAndNewLinesStartOnACodeUnit) {
  // "echo >> Setting.ini" on a UTF-16LE file leaves one byte, 0A, at its end.
  std::string bytes = "\xFF\xFE";
  // ASCII in UTF-16LE is the character followed by a zero byte.
  for (const char c : std::string("[Setting]\r\nSavedVolume=1\r\n")) bytes += {c, '\0'};
  bytes += '\n';
  Write(bytes);
  EXPECT_EQ(Read("SavedVolume"), "1");
  ASSERT_TRUE(IniWrite(path_, u"Setting", u"FilesPath", u"/m/"));
  const std::string once = Contents();
  // The length stays odd: the stray byte is kept at the end and the new line goes in before it.
  // Appended after it, each new unit would be shifted by one byte and read as other characters.
  EXPECT_EQ(once.size() % 2, 1u);
  EXPECT_EQ(once.back(), '\n');
  EXPECT_EQ(Read("FilesPath"), "/m/");
  EXPECT_EQ(Read("SavedVolume"), "1");
  // Writing the same values again finds them: the file does not grow.
  ASSERT_TRUE(IniWrite(path_, u"Setting", u"FilesPath", u"/m/"));
  ASSERT_TRUE(IniWrite(path_, u"Other", u"Key", u"v"));
  ASSERT_TRUE(IniWrite(path_, u"Other", u"Key", u"v"));
  const std::string twice = Contents();
  EXPECT_EQ(Read("Key", "Other"), "v");
  // Apart from the stray byte, what was there before is an unchanged prefix of the new file.
  EXPECT_EQ(twice.substr(0, once.size() - 1), once.substr(0, once.size() - 1));
  EXPECT_EQ(twice.back(), '\n');
  // "[Other]\r\nKey=v\r\n" has 16 characters, so the file grows by 32 bytes: one copy of the
  // lines, although the value was written twice.
  EXPECT_EQ(twice.size(), once.size() + 2 * std::string("[Other]\r\nKey=v\r\n").size());
}

TEST_F(IniTest, LoadSettingsReadsEveryStartupKey) {
  Write("[Setting]\r\nSavedVolume=35\r\nTimeForm=1\r\nSongLoop=2.5\r\nStartPlay=abc\r\n"
        "FilesPath=/music/\r\nHinetUrl=http://example.test/?id=\r\n");
  // Takes the folder and works out the file's path itself, leaving it in IniPath. Numbers are read
  // leniently: "2.5" gives 2 and "abc" gives 0.
  LoadSettings(dir_.string());
  EXPECT_EQ(IniPath, path_);
  EXPECT_EQ(SavedVolume, 35);
  EXPECT_EQ(TimeForm, 1);
  EXPECT_EQ(SongLoop, 2);
  EXPECT_EQ(StartPlay, 0);
  EXPECT_EQ(Utf16ToUtf8(FilesPath), "/music/");
  EXPECT_EQ(Utf16ToUtf8(HinetUrl), "http://example.test/?id=");
  fs::remove(path_);
  // Loading again without a file must put the defaults back, not keep the values of the first
  // load.
  LoadSettings(dir_.string());
  EXPECT_EQ(SavedVolume, 0);
  EXPECT_EQ(FilesPath, u"");
}

// A Setting.ini that is there but cannot be read is found at start-up and told once, in words
// that say why; the program runs on the defaults, and its saves that fail there are not told
// again until one succeeds.
TEST_F(IniTest, AnUnreadableSettingsFileIsFoundAtStartUpAndToldOnce) {
  std::vector<std::string> told;
  // The notice state outlives a single test, so an earlier failure could otherwise silence the one
  // expected below.
  ResetSaveProblemNotices();
  // The handler refers to a local variable, so it is taken off at the end of the test.
  SetSaveProblemHandler([&](SavedFile, const std::u16string& text) { told.push_back(Utf16ToUtf8(text)); });
  // Each case makes the unreadable thing at the given path, and names the reason and a word the
  // message must contain.
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
    IniReadProblem reason;
    const char* words;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       IniReadProblem::NotAFile, "具名管道"},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, IniReadProblem::NotAFile,
       "具名管道"},
      {"over 16 MiB",
       [](const std::string& p) {
         std::ofstream(p, std::ios::binary) << "[Setting]\r\nSavedVolume=35\r\n";
         // Grows the file to 16777217 bytes, one over the limit. The start is a valid setting, so
         // SavedVolume would become 35 if the size were not checked.
         fs::resize_file(p, (16u << 20) + 1);
       },
       IniReadProblem::TooLarge, "太大"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path_);
    c.make(path_);
    ::alarm(20);  // an open that waits for a FIFO's writer ends the test instead of the run
    LoadSettings(dir_.string());
    ::alarm(0);
    EXPECT_EQ(SavedVolume, 0);
    const auto problem = TakeSettingsFileProblem();
    ASSERT_TRUE(problem.has_value());
    // Taking the problem also clears it, so the user is told once per load.
    EXPECT_FALSE(TakeSettingsFileProblem().has_value());  // once
    EXPECT_EQ(problem->path, path_);
    EXPECT_EQ(problem->reason, c.reason);
    const std::string text = Utf16ToUtf8(SettingsFileProblemText(*problem));
    EXPECT_NE(text.find("無法讀取設定檔 Setting.ini"), std::string::npos) << text;
    EXPECT_NE(text.find(path_), std::string::npos) << text;
    EXPECT_NE(text.find(c.words), std::string::npos) << text;
    EXPECT_NE(text.find("預設的設定"), std::string::npos) << text;
    // Its saves fail, and that message stands for theirs.
    WriteIniValue(u"Setting", u"SavedVolume", 5, IniPath);
    // The save just above failed, but the start-up problem already counts as its notice. The text
    // after << is read only when the list is not empty.
    EXPECT_TRUE(told.empty()) << told.front();
  }

  // Made a plain file again, the next save works; a later failure is told once more.
  fs::remove_all(path_);
  // This success ends the silence, so the failure on the FIFO below is the one notice counted.
  WriteIniValue(u"Setting", u"SavedVolume", 5, IniPath);
  EXPECT_EQ(Read("SavedVolume"), "5");
  fs::remove(path_);
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  WriteIniValue(u"Setting", u"SavedVolume", 6, IniPath);
  EXPECT_EQ(told.size(), 1u);

  // A file this user may not read (as nobody, when the test runs as root), a readable one and
  // none at all.
  fs::remove(path_);
  Write("[Setting]\r\nSavedVolume=35\r\n");
  // Leaves the owner without read permission. Root could read the file all the same, which is why
  // the check runs as an ordinary user.
  fs::permissions(path_, fs::perms::owner_write);
  testing::HandToOrdinaryUser(dir_);
  EXPECT_EQ(testing::AsOrdinaryUser([&] {
              return FindIniReadProblem(path_) == IniReadProblem::NoPermission ? 0 : 1;
            }),
            0);
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
  LoadSettings(dir_.string());
  EXPECT_EQ(SavedVolume, 35);
  EXPECT_FALSE(TakeSettingsFileProblem().has_value());
  fs::remove(path_);
  // A missing file is the normal state of a first start and is not reported as a problem.
  LoadSettings(dir_.string());
  EXPECT_FALSE(TakeSettingsFileProblem().has_value());
  SetSaveProblemHandler(nullptr);
  ResetSaveProblemNotices();
}

}  // namespace
}  // namespace tw
