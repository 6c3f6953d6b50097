#pragma once
// One station of the radio directory list, and the list the parsers append to.
#include <array>
#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The most rows one search shows; the rest of a longer page is left out, and the window says
// so.
inline constexpr size_t kMaxShownStations = 2000;
// The most characters a cell of the window's list keeps and gives back.
inline constexpr size_t kMaxStationText = 259;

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

// The shown texts the parsers put in the cells, in the user's language: the label before a
// listener count ("收聽人數："), and "未知" for a value the directory does not give.
std::u16string ListenersLabel();
std::u16string UnknownValue();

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
  // True once the list takes no more rows: a parser may end its walk there.
  virtual bool Full() const { return false; }
};

// The row as the window's list keeps it: each text cut to kMaxStationText characters.
StationRow ShownStationRow(StationRow row);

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

// A list held in memory compactly, for the rows of a page read away from the window. It keeps
// what the window's list would show: the first kMaxShownStations rows, each text cut as the
// list cuts it; a row beyond them is only noted (MoreFound), and the buffer is Full from then
// on. A value that repeats the one above it in its column (as the walks carry values from
// station to station) is kept once, so a row costs 24 bytes and its new values.
class StationRowBuffer : public StationList {
 public:
  StationRowBuffer();
  void Clear() override;
  void Block(bool blocked) override;
  void Add(const std::u16string& text) override;
  void AddSub(const std::u16string& text) override;
  bool Full() const override { return more_; }

  size_t Size() const { return rows_.size(); }
  // The page held more stations than the rows kept.
  bool MoreFound() const { return more_; }
  StationRow Row(size_t index) const;
  // Appends rows [from, to) (to is cut to Size()) to `list` as the parser appended them: Add,
  // then five AddSub.
  void AppendTo(StationList& list, size_t from = 0, size_t to = SIZE_MAX) const;

 private:
  static constexpr size_t kColumns = 6;
  void Put(size_t column, std::u16string_view text);

  std::vector<std::u16string> values_;  // values_[0] is the empty text
  std::vector<std::array<uint32_t, kColumns>> rows_;
  std::array<uint32_t, kColumns> last_{};  // each column's value in the row above
  size_t next_column_ = kColumns;
  bool more_ = false;
};

}  // namespace tw
