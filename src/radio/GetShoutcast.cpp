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
using walk::Pos;

void GetShoutcast(const std::u16string& page, StationList& list) {
  const std::u16string listenersLabel = ListenersLabel();
  const std::u16string s = ReplaceHTML(page);

  // Marker and delimiter positions, and the five values, carry over from record to record:
  // a step whose start would lie before position 1, or a cut of negative length, is
  // skipped and leaves its variable as the previous record (or the start) left it. So a
  // record with a missing marker still gives a row, cut from whatever the steps left.
  Pos i = 0;
  Pos j = 0;
  std::u16string id, mt, name, lc, br;
  // Each marker's positions are gathered once, since the starts of the searches can go
  // back to the top of the page and a missing marker would otherwise be looked for to the
  // end of the page for every record.
  walk::Occurrences quotes(s, u"\""), mts(s, u"mt:"), names(s, u"name:"), lcs(s, u"lc:"),
      commas(s, u","), brs(s, u"br:"), records(s, u"id:", true);
  const auto search = [](Pos& into, Pos start, walk::Occurrences& what) {
    if (start >= 1) into = what.From(start);
  };
  // Into the variable's own storage: a value can be most of the page, and be cut again for
  // every record.
  const auto cut = [&s](std::u16string& into, Pos start, Pos length) {
    if (start < 1 || length < 0) return;
    if (start > static_cast<Pos>(s.size())) {
      into.clear();
    } else {
      into.assign(s, static_cast<size_t>(start - 1), static_cast<size_t>(length));
    }
  };

  Pos end = 0;
  int rows = 0;
  while (rows < kShoutcastMaxRows && !list.Full()) {
    const Pos record = records.From(end + 1);
    if (record == 0) break;
    i = record;
    search(i, i, quotes);  // the quote that opens the id
    search(j, i + 1, quotes);
    cut(id, i + 1, j - i - 1);
    search(i, j, mts);
    search(j, i + 4, quotes);
    cut(mt, i + 4, j - i - 4);
    search(i, j, names);
    search(j, i + 6, quotes);
    cut(name, i + 6, j - i - 6);
    search(i, i + 6, lcs);
    search(j, i + 3, commas);
    cut(lc, i + 3, j - i - 3);
    search(i, i + 3, brs);
    search(j, i + 3, commas);
    cut(br, i + 3, j - i - 3);
    // The next record is looked for after the comma that ended br. A record whose markers
    // are missing can leave that comma before the record itself (or at 0 when there is no
    // comma left, as after the last field of the page); the walk then goes on after this
    // record's id marker, so that no record is read twice.
    end = std::max(j, record);

    ++rows;
    AppendStationRow(list, name, mt, br + u" kbps",
                     ShoutcastTuneInUrl + u"/sbin/tunein-station.pls?id=" + id, listenersLabel + lc);
  }
}

}  // namespace tw
