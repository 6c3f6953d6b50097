// The SHOUTcast search answer: one record per line, each starting with its id field, every
// field name directly followed by a colon. The walk cuts id, mt, name, lc and br of each
// record with fixed markers.
#include "radio/DirectoryUrls.h"
#include "radio/Parsers.h"
#include "radio/ReplaceHTML.h"
#include "radio/TextWalk.h"

namespace tw {

using walk::InStr;
using walk::InStrFolded;
using walk::Mid;
using walk::Pos;

void GetShoutcast(const std::u16string& page, StationList& list) {
  const std::u16string s = ReplaceHTML(page);

  // Marker and delimiter positions, and the five values, carry over from record to record:
  // a step whose start would lie before position 1, or a cut of negative length, is
  // skipped and leaves its variable as the previous record (or the start) left it. So a
  // record with a missing marker still gives a row, cut from whatever the steps left.
  Pos i = 0;
  Pos j = 0;
  std::u16string id, mt, name, lc, br;
  const auto search = [&s](Pos& into, Pos start, std::u16string_view what) {
    if (start >= 1) into = InStr(s, start, what);
  };
  const auto cut = [&s](std::u16string& into, Pos start, Pos length) {
    if (start >= 1 && length >= 0) into = Mid(s, start, length);
  };

  Pos end = 0;
  int rows = 0;
  while (rows < kShoutcastMaxRows) {
    const Pos record = InStrFolded(s, end + 1, u"id:");
    if (record == 0) break;
    i = record;
    search(i, i, u"\"");  // the quote that opens the id
    search(j, i + 1, u"\"");
    cut(id, i + 1, j - i - 1);
    search(i, j, u"mt:");
    search(j, i + 4, u"\"");
    cut(mt, i + 4, j - i - 4);
    search(i, j, u"name:");
    search(j, i + 6, u"\"");
    cut(name, i + 6, j - i - 6);
    search(i, i + 6, u"lc:");
    search(j, i + 3, u",");
    cut(lc, i + 3, j - i - 3);
    search(i, i + 3, u"br:");
    search(j, i + 3, u",");
    cut(br, i + 3, j - i - 3);
    // The next record is looked for after the comma that ended br. A record whose markers
    // are missing can leave that comma before the record itself (or at 0 when there is no
    // comma left, as after the last field of the page); the walk then goes on after this
    // record's id marker, so that no record is read twice.
    end = std::max(j, record);

    ++rows;
    AppendStationRow(list, StationRow{name, mt, br + u" kbps",
                                      ShoutcastTuneInUrl + u"/sbin/tunein-station.pls?id=" + id,
                                      u"收聽人數：" + lc, u""});
  }
}

}  // namespace tw
