#pragma once
// Giving back the memory that a library's mapped files hold while nothing uses them. A library
// loaded at run time brings its own file and those it depends on; once the code in them has
// stopped running, their pages can leave memory and are read back from the files (mostly from
// the page cache) when they are used again. The mappings stay: nothing is unloaded.
#include <set>
#include <string>

namespace tw {

// The paths of the files mapped into this process now.
std::set<std::string> MappedFiles();

// Asks the kernel to take out of memory the pages of every mapping of these files that this
// process alone holds (pages that other processes share, and pages it wrote, stay). Returns how
// many mappings the kernel took the request for.
int PageOutMappingsOf(const std::set<std::string>& files);

}  // namespace tw
