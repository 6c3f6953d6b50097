#include "radio/StationRow.h"

namespace tw {

void AppendStationRow(StationList& list, const StationRow& row) {
  list.Add(row.name);
  list.AddSub(row.type);
  list.AddSub(row.bitRate);
  list.AddSub(row.url);
  list.AddSub(row.listeners);
  list.AddSub(row.extra);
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

}  // namespace tw
