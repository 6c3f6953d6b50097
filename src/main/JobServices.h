#pragma once
// What the scheduler and RunJob use of the rest of the program, as small interfaces so that
// they run without windows in the tests. FrmMain gives them the real ones.
#include <time.h>

#include <cstdint>
#include <string>

#include "core/DateTime.h"

namespace tw {

// The wall clock; tests give a clock they set.
class JobClock {
 public:
  virtual ~JobClock() = default;
  virtual DateTime Now() = 0;
  // Milliseconds on a clock that nobody sets and that goes on through suspend: how much time
  // really passed between two readings, whatever the wall clock did meanwhile.
  virtual int64_t ElapsedMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }
};

// The main window's job list: one row per element of Jobs, in the same order.
class JobListView {
 public:
  virtual ~JobListView() = default;
  virtual int ListCount() const = 0;
  virtual int SelCount() const = 0;
  // Selects or clears every row.
  virtual void SetSelectList(bool selected) = 0;
  // Makes row the only selected row.
  virtual void SelectOnly(int row) = 0;
  // The next selected row after `after` (-1 searches from the top); -1 when there is none.
  virtual int NextSelected(int after) const = 0;
  virtual void RedrawItem(int row) = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

// The audio player as RunJob drives it. A false result is an error: RunJob then stops and
// leaves the job's times alone, so the job stays due.
class JobPlayer {
 public:
  virtual ~JobPlayer() = default;
  virtual bool StopPlayback() = 0;
  // Starts an internet radio stream (http, https, mms address or playlist).
  virtual bool StartStream(const std::u16string& url) = 0;
  // Starts a local file; called only when the file exists.
  virtual bool StartFile(const std::u16string& path) = 0;
  // A music job's file is not there.
  virtual void FileMissing(const std::u16string& /*path*/) {}
  // Said after the stop and before the start of each job's sound: true when the scheduler
  // starts it (an alarm), false for the user's own run.
  virtual void NextStartScheduled(bool /*scheduled*/) {}
};

// Shows a note job's note (as the job keeps it) with the time it came up: a new pop-up without
// an owner, a desktop notification titled with the job's name, or both.
class NotePopups {
 public:
  virtual ~NotePopups() = default;
  virtual bool ShowNote(const std::u16string& name, const std::u16string& note_text,
                        const std::u16string& now_text) = 0;
};

}  // namespace tw
