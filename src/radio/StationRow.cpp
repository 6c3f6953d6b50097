/*
 * Carries station rows from a parser to a list, one cell at a time: Add opens a row with its first
 * column, and each AddSub fills the next. Two in-memory lists take these calls. One keeps full
 * rows without limit, while the other caps rows and text length and stores cells as indexes into a
 * pool of texts. AppendTo replays that compact form into another list through the same calls.
 */
#include "radio/StationRow.h"

#include <algorithm>

#include "core/Translate.h"

namespace tw {

std::u16string ListenersLabel() { return TW_TR("tw::StationRow", "收聽人數："); }
std::u16string UnknownValue() { return TW_TR("tw::StationRow", "未知"); }

void AppendStationRow(StationList& list, const StationRow& row) {
  list.Add(row.name);
  list.AddSub(row.type);
  list.AddSub(row.bitRate);
  list.AddSub(row.url);
  list.AddSub(row.listeners);
  list.AddSub(row.extra);
}

void AppendStationRow(StationList& list, const std::u16string& name, const std::u16string& type,
                      const std::u16string& bitRate, const std::u16string& url,
                      const std::u16string& listeners, const std::u16string& extra) {
  list.Add(name);
  list.AddSub(type);
  list.AddSub(bitRate);
  list.AddSub(url);
  list.AddSub(listeners);
  list.AddSub(extra);
}

StationRow ShownStationRow(StationRow row) {
  for (std::u16string* text :
       {&row.name, &row.type, &row.bitRate, &row.url, &row.listeners, &row.extra}) {
    if (text->size() > kMaxStationText) text->resize(kMaxStationText);
  }
  return row;
}

void StationRowList::Clear() {
  rows_.clear();
  next_column_ = 0;
}

void StationRowList::Block(bool blocked) { blocked_ = blocked; }

void StationRowList::Add(const std::u16string& text) {
  rows_.push_back(StationRow{});
  rows_.back().name = text;
  next_column_ = 1;
}

void StationRowList::AddSub(const std::u16string& text) {
  // Text that arrives before the first Add is dropped, since back() on an empty vector is
  // undefined.
  if (rows_.empty()) return;
  StationRow& row = rows_.back();
  switch (next_column_) {
    case 1:
      row.type = text;
      break;
    case 2:
      row.bitRate = text;
      break;
    case 3:
      row.url = text;
      break;
    case 4:
      row.listeners = text;
      break;
    case 5:
      row.extra = text;
      break;
    default:
      return;  // a row has six columns; further text has nowhere to go
  }
  ++next_column_;
}

StationRowBuffer::StationRowBuffer() : values_(1) {}

void StationRowBuffer::Clear() {
  // Entry 0, the empty text, has to survive because the zeros in last_ refer to it.
  values_.resize(1);
  rows_.clear();
  last_.fill(0);
  next_column_ = kColumns;
  more_ = false;
}

void StationRowBuffer::Block(bool) {}

// Only the cell directly above is compared: MP3, MP3, AAC, MP3 down one column store three texts,
// the last MP3 anew. Needs a row already pushed.
void StationRowBuffer::Put(size_t column, std::u16string_view text) {
  // Cutting comes before the comparison, so texts that differ only past the limit share one entry.
  text = text.substr(0, kMaxStationText);
  uint32_t& value = last_[column];
  if (values_[value] != text) {
    if (text.empty()) {
      value = 0;
    } else {
      value = static_cast<uint32_t>(values_.size());
      values_.emplace_back(text);
    }
  }
  rows_.back()[column] = value;
}

void StationRowBuffer::Add(const std::u16string& text) {
  // Exactly 2000 rows leave more_ false; the 2001st Add sets it.
  if (rows_.size() >= kMaxShownStations) {
    more_ = true;
    next_column_ = kColumns;  // its columns go nowhere
    return;
  }
  rows_.push_back({});
  next_column_ = 0;
  Put(next_column_++, text);
}

void StationRowBuffer::AddSub(const std::u16string& text) {
  if (rows_.empty() || next_column_ >= kColumns) return;  // nowhere to go, as in the list
  Put(next_column_++, text);
}

// The index must be below Size(); it is not checked.
StationRow StationRowBuffer::Row(size_t index) const {
  const auto& r = rows_[index];
  return StationRow{values_[r[0]], values_[r[1]], values_[r[2]],
                    values_[r[3]], values_[r[4]], values_[r[5]]};
}

void StationRowBuffer::AppendTo(StationList& list, size_t from, size_t to) const {
  // A `from` at or past the clamped end appends nothing.
  to = std::min(to, rows_.size());
  for (size_t k = from; k < to; ++k) {
    const auto& r = rows_[k];
    list.Add(values_[r[0]]);
    for (size_t c = 1; c < kColumns; ++c) list.AddSub(values_[r[c]]);
  }
}

}  // namespace tw
