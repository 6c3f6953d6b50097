/*
 * Walks this process's memory map to list the mapped files or to ask the kernel to page some of
 * them out. Both functions go through ForEachMapping, which reads /proc/self/maps anew each time,
 * and paths are matched exactly as they stand there.
 */
#include "platform/PageOut.h"

#include <sys/mman.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>

namespace tw {

namespace {

// One line of /proc/self/maps: "start-end perms offset dev inode    path".
struct Mapping {
  uintptr_t start = 0, end = 0;
  std::string path;  // empty for memory that is no file's
};

bool ParseMapping(const std::string& line, Mapping& mapping) {
  if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &mapping.start, &mapping.end) != 2) {
    return false;
  }
  // The fields before the path hold no slash, so the first one starts it; names such as [heap]
  // have none and count as no file.
  const size_t slash = line.find('/');
  mapping.path = slash == std::string::npos ? std::string() : line.substr(slash);
  return mapping.end > mapping.start;
}

template <typename Visit>
void ForEachMapping(Visit visit) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  Mapping mapping;
  while (std::getline(maps, line)) {
    if (ParseMapping(line, mapping) && !mapping.path.empty()) visit(mapping);
  }
}

}  // namespace

std::set<std::string> MappedFiles() {
  std::set<std::string> files;
  ForEachMapping([&files](const Mapping& mapping) { files.insert(mapping.path); });
  return files;
}

int PageOutMappingsOf(const std::set<std::string>& files) {
  if (files.empty()) return 0;
  int asked = 0;
  ForEachMapping([&](const Mapping& mapping) {
    if (files.count(mapping.path) == 0) return;
    // A file can have several mappings, and each one the kernel accepts is counted.
    if (::madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start, MADV_PAGEOUT) == 0) {
      ++asked;
    }
  });
  return asked;
}

}  // namespace tw
