// The note editor and the note in each language: texts from the translation that fit.
#include <gtest/gtest.h>

#include "../ui/WindowTexts.h"
#include "notes/frmNotes.h"
#include "notes/frmNotesEdit.h"
#include "ui/clsControl.h"

namespace tw {
namespace {

TEST(NotesLanguageTest, TheNoteEditorAndTheNoteSpeakTheLanguage) {
  EnsureApplication();
  frmNotes::FadePause = [](int) {};
  const struct {
    Language language;
    const char* hint;
    const char* ok;
    const char* cancel;
    const char* note_title;
  } cases[] = {
      {Language::Source, "撰寫時請勿超過 8 行，每行限制字數為 21 字", "確 定", "關 閉", "記事提醒"},
      {Language::English, "At most 8 lines of 21 characters each", "OK", "Close", "Reminder note"},
      {Language::SimplifiedChinese, "撰写时请勿超过 8 行，每行限制字数为 21 字", "确 定", "关 闭", "记事提醒"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(LanguageCode(c.language).toStdString());
    ASSERT_TRUE(InstallLanguage(c.language));
    frmNotesEdit editor(u"");
    editor.Load();
    editor.show();
    QStringList texts;
    for (const clsControl* control : {editor.lblNote(), editor.cmdOk(), editor.cmdCancel()}) texts << control->text();
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8(c.hint), QString::fromUtf8(c.ok), QString::fromUtf8(c.cancel)}));
    QStringList clipped = ClippedTexts(editor);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
    SaveWindowPicture(editor, QStringLiteral("note-editor"));

    auto* note = new frmNotes();
    note->show();
    note->FormTime(u"Water the plants\\r\\n澆花", u"2026-12-18 15:04:05");
    EXPECT_EQ(note->windowTitle().toStdString(), c.note_title);
    SaveWindowPicture(*note, QStringLiteral("note"));
    delete note;
  }
  InstallLanguage(Language::Source);
}

}  // namespace
}  // namespace tw
