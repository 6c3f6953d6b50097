#pragma once
// The program keeps its texts as UTF-16 strings; Qt shows them as QString.
#include <QString>
#include <string>

namespace tw {

inline QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

}  // namespace tw
