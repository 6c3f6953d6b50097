/*
 * Checks that paging out a named file's mapping frees its memory, leaves another file's mapping
 * resident and loses no data. Each fixture object writes a file, flushes it, maps it and reads it
 * once, so its pages start out resident. The test then compares resident sizes from the kernel
 * before and after the call, and reads the file again to compare checksums.
 */
#include "platform/PageOut.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace tw {
namespace {

namespace fs = std::filesystem;
constexpr size_t kBytes = 8 * 1024 * 1024;

// A file of kBytes that is on the disk (its pages clean), mapped and read through once.
struct MappedFile {
  std::string path;
  const unsigned char* data = nullptr;
  uint64_t sum = 0;

  explicit MappedFile(const std::string& name) : path((fs::temp_directory_path() / name).string()) {
    std::string bytes(kBytes, '\0');
    // Since 4096 * 131 is a multiple of 256, the first term alone would repeat on every 4096-byte
    // block; i / 4096 shifts each block, so byte 0 is 0 in the first and 1 in the second.
    for (size_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), kBytes), static_cast<ssize_t>(kBytes));
    EXPECT_EQ(::fsync(fd), 0);
    void* at = ::mmap(nullptr, kBytes, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    EXPECT_NE(at, MAP_FAILED);
    data = static_cast<const unsigned char*>(at);
    sum = Sum();
  }
  ~MappedFile() {
    ::munmap(const_cast<unsigned char*>(data), kBytes);
    ::unlink(path.c_str());
  }
  uint64_t Sum() const {
    uint64_t total = 0;
    // A step of 512 reads eight bytes in every 4096, enough to fault each page in.
    for (size_t i = 0; i < kBytes; i += 512) total += data[i];
    return total;
  }
  // The resident kilobytes of the mapping, from /proc/self/smaps.
  long ResidentKb() const {
    char head[64];
    std::snprintf(head, sizeof head, "%lx-", reinterpret_cast<unsigned long>(data));
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool in_mapping = false;
    while (std::getline(smaps, line)) {
      // A mapping's header line starts with its start address in hex and its Rss line follows, so
      // the first Rss after the match is the right one.
      if (line.rfind(head, 0) == 0) in_mapping = true;
      else if (in_mapping && line.rfind("Rss:", 0) == 0) return std::stol(line.substr(4));
    }
    return -1;
  }
};

TEST(PageOutTest, OnlyTheNamedFilesLeaveMemoryAndTheyReadTheSameAfter) {
  MappedFile named("tw-pageout-named-" + std::to_string(::getpid()));
  MappedFile other("tw-pageout-other-" + std::to_string(::getpid()));
  ASSERT_GT(named.ResidentKb(), 7 * 1024);
  ASSERT_GT(other.ResidentKb(), 7 * 1024);
  EXPECT_TRUE(MappedFiles().count(named.path));

  EXPECT_EQ(PageOutMappingsOf({named.path}), 1);
  EXPECT_LT(named.ResidentKb(), 1024);
  EXPECT_GT(other.ResidentKb(), 7 * 1024);
  // Read again from the file, as it was.
  EXPECT_EQ(named.Sum(), named.sum);
  EXPECT_GT(named.ResidentKb(), 7 * 1024);

  EXPECT_EQ(PageOutMappingsOf({}), 0);
  EXPECT_EQ(PageOutMappingsOf({"/nonexistent/file"}), 0);
}

}  // namespace
}  // namespace tw
