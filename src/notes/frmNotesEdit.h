#pragma once
// The note editor: a small modal window in which the user writes a note job's text over
// several lines. It opens on the job editor's source text (line breaks stored as
// backslash-r-backslash-n) and, on OK, gives back the text in that stored form.
#include <memory>
#include <optional>
#include <string>

#include "ui/Form.h"

namespace tw {

class PictureBox;
class clsControl;

class frmNotesEdit : public Form {
  Q_OBJECT

 public:
  // The editor over the source text of the job editor (txtSrc).
  explicit frmNotesEdit(std::u16string source, QWidget* parent = nullptr);
  ~frmNotesEdit() override;

  // Shows the editor modally, centred on the owner's window, and returns the new source
  // text; nothing when it was closed with "關 閉", or with "確 定" over an empty text.
  static std::optional<std::u16string> EditNote(QWidget* owner, const std::u16string& source);

  // What "確 定" wrote back; nothing until then.
  const std::optional<std::u16string>& Result() const { return result_; }

  // The host boxes and, while the window is loaded, their controls.
  PictureBox* picText() const { return pic_text_; }
  PictureBox* picNote() const { return pic_note_; }
  PictureBox* picOK() const { return pic_ok_; }
  PictureBox* picCancel() const { return pic_cancel_; }
  clsControl* txtNotes() const { return txt_notes_.get(); }
  clsControl* lblNote() const { return lbl_note_.get(); }
  clsControl* cmdOk() const { return cmd_ok_.get(); }
  clsControl* cmdCancel() const { return cmd_cancel_.get(); }

  // Writes the text back (an empty text writes nothing), then closes.
  void cmdOk_Click();
  // Closes the window.
  void cmdCancel_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::u16string source_;
  std::optional<std::u16string> result_;
  PictureBox* pic_text_;
  PictureBox* pic_note_;
  PictureBox* pic_ok_;
  PictureBox* pic_cancel_;
  std::unique_ptr<clsControl> txt_notes_, lbl_note_, cmd_ok_, cmd_cancel_;
};

}  // namespace tw
