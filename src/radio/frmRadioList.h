#pragma once
// The radio directory window: the user picks a directory, searches it by genre or by name and
// chooses a station; the chosen station's stream address goes back to the job editor. The
// window is made the first time it is opened and only hidden afterwards, so it opens again as
// it was left; it is unloaded with the other windows when the program ends, and only then are
// the genre and the search text written to Setting.ini.
#include <QRadioButton>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "radio/RadioListRules.h"
#include "radio/RadioSearch.h"
#include "ui/Form.h"

namespace tw {

class PictureBox;
class clsControl;
class clsLictView;
struct LvCustomDraw;

class frmRadioList : public Form, private RadioSearchView {
  Q_OBJECT

 public:
  explicit frmRadioList(QWidget* parent = nullptr);
  ~frmRadioList() override;

  // Shows the window modally over the owner and returns the stream address of the station the
  // user chose, or nothing when the window was closed without a choice. The window of the
  // program is made at the first call; while it is open already, a call only brings it forward.
  static std::optional<std::u16string> ChooseStation(QWidget* owner, const std::u16string& current);
  // The window ChooseStation uses; null before the first call and after the program's unload.
  static frmRadioList* Instance();

  // How a failed fetch is told: by default a warning box titled "Tidewarden" over the window.
  using FailureNotice = std::function<void(QWidget* owner, const std::u16string& text)>;
  static void SetFailureNotice(FailureNotice notice);

  const RadioListRules& Rules() const { return rules_; }
  // The search, for its fetch options; null while the window is not loaded.
  RadioSearch* Search() const { return search_.get(); }
  // What the last confirmed choice handed back; nothing until then.
  const std::optional<std::u16string>& Result() const { return result_; }

  // The controls and their holders, while the window is loaded.
  PictureBox* picRadioType() const { return pic_radio_type_; }
  PictureBox* picGenre() const { return pic_genre_; }
  PictureBox* picSearch() const { return pic_search_; }
  PictureBox* picSearch1() const { return pic_search1_; }
  PictureBox* PicListView() const { return pic_list_view_; }
  PictureBox* picEdit() const { return pic_edit_; }
  PictureBox* picOK() const { return pic_ok_; }
  PictureBox* picCancel() const { return pic_cancel_; }
  PictureBox* picMore() const { return pic_more_; }
  QRadioButton* SearchType(int index) const { return index == 0 ? search_type0_ : search_type1_; }
  clsControl* cmbRadioType() const { return cmb_radio_type_.get(); }
  clsControl* cmbGenre() const { return cmb_genre_.get(); }
  clsControl* txtSearch() const { return txt_search_.get(); }
  clsControl* cmdSearch() const { return cmd_search_.get(); }
  clsControl* txtRichEdit() const { return txt_rich_edit_.get(); }
  clsControl* cmdOk() const { return cmd_ok_.get(); }
  clsControl* cmdCancel() const { return cmd_cancel_.get(); }
  // The line left of the buttons that tells of stations left out of a long page.
  clsControl* lblMore() const { return lbl_more_.get(); }
  clsLictView* ListView() const { return list_view_.get(); }

  void cmbRadioType_Click();
  void SearchType_Click(int index);
  void cmdSearch_Click();
  // Hands the selected row's stream address back (an empty one changes nothing) and hides; a
  // Radio Browser station's choice is reported to that directory.
  void cmdOk_Click();
  void cmdCancel_Click();
  void ListView_DblClick();

 signals:
  // A search has ended (rows in the list, or its failure told).
  void SearchEnded(bool ok);

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;
  void Form_Resize();
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class Stations;

  // RadioSearchView.
  void SetSearchButtonEnabled(bool enabled) override;
  void SetSearchTextEnabled(bool enabled) override;
  void SetListHolderEnabled(bool enabled) override;
  void ProcessPendingMessages() override;
  void ShowFailure(const std::u16string& message) override;

  // Copies the rules' states onto the controls.
  void ShowRules();
  void ListView_CustomDraw(LvCustomDraw* record, int32_t& result);

  RadioListRules rules_;
  std::unique_ptr<Stations> stations_;
  std::unique_ptr<RadioSearch> search_;
  std::optional<std::u16string> result_;
  bool choosing_ = false;
  bool placed_ = false;

  PictureBox* pic_radio_type_;
  PictureBox* pic_genre_;
  PictureBox* pic_search_;
  PictureBox* pic_search1_;
  PictureBox* pic_list_view_;
  PictureBox* pic_edit_;
  PictureBox* pic_ok_;
  PictureBox* pic_cancel_;
  PictureBox* pic_more_;
  QRadioButton* search_type0_;
  QRadioButton* search_type1_;
  std::unique_ptr<clsControl> cmb_radio_type_, cmb_genre_, txt_search_, cmd_search_,
      txt_rich_edit_, cmd_ok_, cmd_cancel_, lbl_more_;
  std::unique_ptr<clsLictView> list_view_;
};

}  // namespace tw
