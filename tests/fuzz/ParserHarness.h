#pragma once
// One directory parser on any page: the rows it gives a list and the rows it gives the
// compact buffer of a search are the same.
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
  FUZZ_CHECK(buffer.Size() == list.Rows().size());
  for (size_t k = 0; k < buffer.Size(); ++k) FUZZ_CHECK(buffer.Row(k) == list.Rows()[k]);
}

}  // namespace tw::fuzz
