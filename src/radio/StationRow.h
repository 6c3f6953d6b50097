#pragma once
// One station of the radio directory list, and the list the parsers append to.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

// The six text columns of a row of the directory list.
struct StationRow {
  std::u16string name;       // column 0, "電台名稱"
  std::u16string type;       // column 1, "類型"
  std::u16string bitRate;    // column 2, "壓縮頻率"
  std::u16string url;        // column 3: the stream address handed to the job editor
  std::u16string listeners;  // column 4: "收聽人數：" and a count or "未知"
  std::u16string extra;      // column 5: always empty

  bool operator==(const StationRow&) const = default;
};

// The directory list as the search and the parsers use it; the window's list implements it.
class StationList {
 public:
  virtual ~StationList() = default;
  virtual void Clear() = 0;
  // True suspends the list's redrawing, false resumes it.
  virtual void Block(bool blocked) = 0;
  // Appends a row with the text of column 0.
  virtual void Add(const std::u16string& text) = 0;
  // Writes the next column of the last row added.
  virtual void AddSub(const std::u16string& text) = 0;
};

// Add with column 0, then AddSub for columns 1 to 5 in order.
void AppendStationRow(StationList& list, const StationRow& row);
// The same from the six column texts, without copying them into a row first.
void AppendStationRow(StationList& list, const std::u16string& name, const std::u16string& type,
                      const std::u16string& bitRate, const std::u16string& url,
                      const std::u16string& listeners, const std::u16string& extra = {});

// A list held in memory.
class StationRowList : public StationList {
 public:
  void Clear() override;
  void Block(bool blocked) override;
  void Add(const std::u16string& text) override;
  void AddSub(const std::u16string& text) override;

  const std::vector<StationRow>& Rows() const { return rows_; }
  bool Blocked() const { return blocked_; }

 private:
  std::vector<StationRow> rows_;
  int next_column_ = 0;
  bool blocked_ = false;
};

// A list held in memory compactly, for the rows of a large page read away from the window:
// a value that repeats the one above it in its column (as the walks carry values from
// station to station) is kept once, so a row costs 24 bytes and its new values.
class StationRowBuffer : public StationList {
 public:
  StationRowBuffer();
  void Clear() override;
  void Block(bool blocked) override;
  void Add(const std::u16string& text) override;
  void AddSub(const std::u16string& text) override;

  size_t Size() const { return rows_.size(); }
  StationRow Row(size_t index) const;
  // Appends every row to `list` as the parser appended them: Add, then five AddSub.
  void AppendTo(StationList& list) const;

 private:
  static constexpr size_t kColumns = 6;
  void Put(size_t column, const std::u16string& text);

  std::vector<std::u16string> values_;  // values_[0] is the empty text
  std::vector<std::array<uint32_t, kColumns>> rows_;
  std::array<uint32_t, kColumns> last_{};  // each column's value in the row above
  size_t next_column_ = kColumns;
};

}  // namespace tw
