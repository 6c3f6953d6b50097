/*
 * Chooses for each note between the pop-up and a desktop notification, and falls back to the
 * pop-up when a notification sent alone fails. ShowNote keeps such a note in waiting_ under its
 * request number until the service's Shown drops it or Failed turns it into a pop-up.
 */
#include "main/NoteDelivery.h"

#include <utility>

#include "core/Number.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/Translate.h"
#include "main/AlarmControl.h"
#include "notes/NoteRules.h"

namespace tw {

int ReadNoteStyle(const std::string& ini_path, bool native_wayland) {
  const std::optional<int32_t> style = ReadSettingInt(u"NoteStyle", ini_path);
  if (style && *style >= kNoteStylePopup && *style <= kNoteStyleBoth) return *style;
  return native_wayland ? kNoteStyleNotification : kNoteStylePopup;
}

NotificationRequest NoteNotification(const std::u16string& name,
                                     const std::u16string& stored_note) {
  NotificationRequest r;
  r.summary = QString::fromStdU16String(name.empty() ? TW_TR("tw::RepeatText", "記事提醒") : name);
  // Escaping comes last, on the decoded text, so that characters of the note itself are not read
  // as markup.
  QString text = QString::fromStdU16String(DecodeNoteText(stored_note));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  r.body = EscapeMarkup(text);
  r.expire_timeout = 0;
  return r;
}

NoteDelivery::NoteDelivery(NotePopups& popups, NotificationService& service,
                           std::function<int()> style, QObject* parent)
    : QObject(parent), popups_(popups), service_(service), style_(std::move(style)) {
  connect(&service_, &NotificationService::Shown, this,
          [this](quint64 request, uint) { waiting_.erase(request); });
  connect(&service_, &NotificationService::Failed, this, [this](quint64 request, const QString&) {
    const auto it = waiting_.find(request);
    if (it == waiting_.end()) return;
    // Moved out and erased first, so the entry is already gone while the pop-up is being shown.
    const Waiting note = std::move(it->second);
    waiting_.erase(it);
    popups_.ShowNote(note.name, note.note_text, note.now_text);
  });
}

bool NoteDelivery::ShowNote(const std::u16string& name, const std::u16string& note_text,
                            const std::u16string& now_text) {
  // Asked for every note, so a changed setting applies to the next one.
  const int style = style_ ? style_() : kNoteStylePopup;
  if (style == kNoteStylePopup) return popups_.ShowNote(name, note_text, now_text);
  const quint64 request = service_.Notify(NoteNotification(name, note_text));
  // Not entered in waiting_: the pop-up is shown here, and a later failure must not show it twice.
  if (style == kNoteStyleBoth) return popups_.ShowNote(name, note_text, now_text);
  waiting_[request] = {name, note_text, now_text};
  return true;
}

}  // namespace tw
