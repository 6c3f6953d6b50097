#pragma once
// How a note job's note reaches the user, by "NoteStyle" of Setting.ini: 0 the pop-up window,
// 1 a desktop notification instead, 2 both. A notification that cannot be shown (no service, a
// refusal, no answer) brings the pop-up after all, so that no note is lost.
#include <QObject>
#include <functional>
#include <map>
#include <string>

#include "main/JobServices.h"
#include "main/Notifications.h"

namespace tw {

inline constexpr int kNoteStylePopup = 0;
inline constexpr int kNoteStyleNotification = 1;
inline constexpr int kNoteStyleBoth = 2;

// "NoteStyle": 0, 1 or 2; missing, empty or anything else the default, which is the
// notification on a native Wayland session (where the pop-up cannot be placed) and the pop-up
// elsewhere.
int ReadNoteStyle(const std::string& ini_path, bool native_wayland);

// The note's notification: summary the job's name, body the note with its line breaks and its
// markup escaped, never expiring.
NotificationRequest NoteNotification(const std::u16string& name, const std::u16string& stored_note);

class NoteDelivery : public QObject, public NotePopups {
  Q_OBJECT

 public:
  // popups shows the window; style gives "NoteStyle" for each note.
  NoteDelivery(NotePopups& popups, NotificationService& service, std::function<int()> style,
               QObject* parent = nullptr);

  bool ShowNote(const std::u16string& name, const std::u16string& note_text,
                const std::u16string& now_text) override;

 private:
  struct Waiting {
    std::u16string name, note_text, now_text;
  };
  NotePopups& popups_;
  NotificationService& service_;
  std::function<int()> style_;
  // Notes sent as a notification alone, until the service has shown them.
  std::map<quint64, Waiting> waiting_;
};

}  // namespace tw
