#pragma once
// One directory parser on any page: the rows it gives the compact buffer of a search are the
// first rows it gives a list, as the window's list keeps them.
#include <algorithm>

#include "FuzzSupport.h"
#include "core/Text.h"
#include "radio/Parsers.h"
#include "radio/StationRow.h"

namespace tw::fuzz {

inline void CheckParser(void (*parser)(const std::u16string&, StationList&), const uint8_t* data,
                        size_t size) {
  const std::u16string page = Utf8ToUtf16(Bytes(data, size));
  StationRowList list;
  parser(page, list);
  StationRowBuffer buffer;
  parser(page, buffer);
  FUZZ_CHECK(buffer.Size() == std::min(list.Rows().size(), kMaxShownStations));
  FUZZ_CHECK(buffer.MoreFound() == (list.Rows().size() > kMaxShownStations));
  for (size_t k = 0; k < buffer.Size(); ++k) {
    FUZZ_CHECK(buffer.Row(k) == ShownStationRow(list.Rows()[k]));
  }
}

}  // namespace tw::fuzz
