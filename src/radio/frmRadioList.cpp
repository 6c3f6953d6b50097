#include "radio/frmRadioList.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTreeView>
#include <utility>

#include "core/Settings.h"
#include "radio/DrawStationRow.h"
#include "ui/DialogKeys.h"
#include "ui/FormRuntime.h"
#include "ui/HostBox.h"
#include "ui/ModTheme.h"
#include "ui/PictureBox.h"
#include "ui/QtText.h"
#include "ui/clsControl.h"
#include "ui/clsLictView.h"

namespace tw {

namespace {

constexpr uint32_t kNavy = RGB(0, 0, 128);
constexpr uint32_t kDarkRed = RGB(64, 0, 0);

QRadioButton* OptionButton(QWidget* form, double left, double top, double width, double height) {
  auto* option = new QRadioButton(form);
  option->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                      TwipsToPixels(height));
  return option;
}

void DefaultFailureNotice(QWidget* owner, const std::u16string& text) {
  QMessageBox::warning(owner, QStringLiteral("Tidewarden"), Q(text));
}

frmRadioList::FailureNotice& Notice() {
  static frmRadioList::FailureNotice notice = DefaultFailureNotice;
  return notice;
}

QPointer<frmRadioList>& TheWindow() {
  static QPointer<frmRadioList> window;
  return window;
}

}  // namespace

// The list as the search and the parsers fill it.
class frmRadioList::Stations : public StationList {
 public:
  explicit Stations(clsLictView& list) : list_(list) {}
  void Clear() override { list_.Clear(); }
  void Block(bool blocked) override { list_.Block(blocked); }
  void Add(const std::u16string& text) override {
    list_.Add(Q(text));
    next_column_ = 1;
  }
  void AddSub(const std::u16string& text) override { list_.AddSub(next_column_++, Q(text)); }

 private:
  clsLictView& list_;
  int next_column_ = 1;
};

frmRadioList::frmRadioList(QWidget* parent) : Form(parent), rules_(IniPath) {
  setWindowTitle(QStringLiteral("Radio List"));
  setFont(QFont(QStringLiteral("Tahoma"), 9));
  setFixedSize(TwipsToPixels(8736), TwipsToPixels(5508));
  pic_radio_type_ = HostBox(this, 60, 60, 1620, 330);
  search_type0_ = OptionButton(this, 1716, 108, 210, 210);
  pic_genre_ = HostBox(this, 1980, 60, 2310, 330);
  search_type1_ = OptionButton(this, 4320, 108, 210, 210);
  pic_search_ = HostBox(this, 4572, 60, 3270, 330);
  pic_search1_ = HostBox(this, 7896, 60, 795, 330);
  pic_list_view_ = HostBox(this, 2964, 1800, 510, 495);
  pic_edit_ = HostBox(this, 2436, 1800, 510, 495);
  pic_edit_->setVisible(false);
  pic_ok_ = HostBox(this, 6552, 5064, 1050, 380);
  pic_cancel_ = HostBox(this, 7632, 5064, 1050, 380);
  pic_more_ = HostBox(this, 60, 5124, 6432, 320);

  // The two options are one group: selecting one clears the other.
  for (int i = 0; i < 2; ++i) {
    connect(SearchType(i), &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) SearchType_Click(i);
    });
  }
}

frmRadioList::~frmRadioList() {
  // The search goes first, so that one under way never reaches the controls again.
  search_.reset();
}

frmRadioList* frmRadioList::Instance() { return TheWindow().data(); }

void frmRadioList::SetFailureNotice(FailureNotice notice) {
  Notice() = notice ? std::move(notice) : FailureNotice(DefaultFailureNotice);
}

std::optional<std::u16string> frmRadioList::ChooseStation(QWidget* owner,
                                                          const std::u16string& current) {
  static_cast<void>(current);  // the window starts from its own last state
  QPointer<frmRadioList>& window = TheWindow();
  if (window.isNull()) {
    window = new frmRadioList();
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  window->Load();
  // Opened again while its first opening still waits (its search had not ended when it was
  // closed): it comes forward, and the choice goes back through that first opening.
  if (window->choosing_) {
    window->show();
    window->raise();
    window->activateWindow();
    return std::nullopt;
  }
  if (!window->placed_) {
    // Centred on the window that opens it, else on the screen, the first time only.
    QRect over;
    if (owner != nullptr) over = owner->window()->frameGeometry();
    if (over.isEmpty() && QGuiApplication::primaryScreen() != nullptr) {
      over = QGuiApplication::primaryScreen()->availableGeometry();
    }
    if (!over.isEmpty()) {
      window->move(over.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    window->placed_ = true;
  }
  if (owner != nullptr) window->setWindowIcon(owner->window()->windowIcon());
  window->result_.reset();
  window->choosing_ = true;
  QPointer<frmRadioList> self = window;
  window->Show(kModal, owner);
  if (self.isNull()) return std::nullopt;
  self->choosing_ = false;
  return std::exchange(self->result_, std::nullopt);
}

void frmRadioList::Form_Load() {
  // 1. The button-face back colour, which the rows blend with.
  SetButtonFaceBack(this);

  // 2. The top row's holders are one text line high.
  const int row_height = Screen::TwipsPerPixelY() == 12 ? 24 : 21;
  for (PictureBox* box : {pic_genre_, pic_search_, pic_radio_type_, pic_search1_}) {
    box->resize(box->width(), row_height);
  }

  rules_.Load();

  // 3. The directories and the genres.
  cmb_radio_type_ = HostedControl(pic_radio_type_, clsControl::kDropDownList);
  cmb_radio_type_->SetForeColor(kNavy);
  for (const std::u16string& name : RadioTypeEntries()) cmb_radio_type_->AddItem(Q(name));
  cmb_radio_type_->SetListIndex(rules_.RadioType());
  cmb_genre_ = HostedControl(pic_genre_, clsControl::kDropDownList);
  cmb_genre_->SetForeColor(kNavy);
  for (const Genre& genre : Genres()) cmb_genre_->AddItem(QCoreApplication::translate("tw::RadioSearch", genre.source));
  cmb_genre_->SetListIndex(rules_.GenreIndex());

  // 4. The station list: report view, single selection, no header, 45-pixel rows.
  list_view_ = std::make_unique<clsLictView>();
  list_view_->Create(pic_list_view_, kLvsReport | kLvsSingleSel | kLvsNoColumnHeader, 0, 30, 641,
                     377, 20, 45, kWsExStaticEdge, 9);
  list_view_->SetStyleEx(kLvsExFullRowSelect);
  list_view_->SetLockColumn(false);
  list_view_->SetAutoDraw(true);
  list_view_->ColumnAdd(0, 581, tr("電台名稱"), 0);
  list_view_->ColumnAdd(1, 0, tr("類型"), 2);
  list_view_->ColumnAdd(2, 0, tr("壓縮頻率"), 1);
  list_view_->ColumnAdd(3, 0, QString(), 0);
  list_view_->ColumnAdd(4, 0, QString(), 0);
  list_view_->ColumnAdd(5, 0, QString(), 0);
  connect(list_view_.get(), &clsLictView::CustomDraw, this, &frmRadioList::ListView_CustomDraw);
  connect(list_view_.get(), &clsLictView::DblClick, this, [this](int, int) { ListView_DblClick(); });
  stations_ = std::make_unique<Stations>(*list_view_);
  search_ = std::make_unique<RadioSearch>(*stations_, static_cast<RadioSearchView&>(*this));

  // 5. The buttons and the two text fields.
  cmd_ok_ = HostedControl(pic_ok_, clsControl::kPushButton, tr("新 增"));
  cmd_cancel_ = HostedControl(pic_cancel_, clsControl::kPushButton, tr("關 閉"));
  cmd_search_ = HostedControl(pic_search1_, clsControl::kPushButton, tr("搜 尋"));
  txt_search_ = HostedEdit(pic_search_, false);
  txt_search_->SetForeColor(kDarkRed);
  txt_search_->SetText(Q(rules_.SearchText()));
  txt_rich_edit_ = HostedEdit(pic_edit_, true);
  txt_rich_edit_->SetText(QString());
  lbl_more_ = HostedControl(pic_more_, clsControl::kLabel);
  lbl_more_->SetForeColor(kDarkRed);

  connect(cmb_radio_type_.get(), &clsControl::Click, this, &frmRadioList::cmbRadioType_Click);
  connect(cmb_genre_.get(), &clsControl::Click, this,
          [this] { rules_.SetGenreIndex(cmb_genre_->ListIndex()); });
  connect(cmd_search_.get(), &clsControl::Click, this, &frmRadioList::cmdSearch_Click);
  connect(cmd_ok_.get(), &clsControl::Click, this, &frmRadioList::cmdOk_Click);
  connect(cmd_cancel_.get(), &clsControl::Click, this, &frmRadioList::cmdCancel_Click);
  // Escape is "關 閉"; Return in the search field searches.
  new DialogKeys(
      this, [this] { return qobject_cast<QAbstractButton*>(cmd_search_->hwnd()); },
      [this] { return qobject_cast<QAbstractButton*>(cmd_cancel_->hwnd()); });

  // The top row has no labels: a screen reader gets the fields' names from here.
  SetFieldName(cmb_radio_type_->hwnd(), tr("電台目錄"));
  SetFieldName(search_type0_, tr("依音樂類型搜尋"));
  SetFieldName(cmb_genre_->hwnd(), tr("音樂類型"));
  SetFieldName(search_type1_, tr("依名稱搜尋"));
  SetFieldName(txt_search_->hwnd(), tr("搜尋名稱"));
  SetFieldName(list_view_->hwnd(), tr("電台清單"));

  // 6, 7. The stored option (selected by the rules above) and the fields it enables.
  ShowRules();
  Form_Resize();
}

void frmRadioList::Form_Unload(bool& cancel) {
  static_cast<void>(cancel);
  if (cmb_genre_ != nullptr) rules_.SetGenreIndex(cmb_genre_->ListIndex());
  if (txt_search_ != nullptr) rules_.SetSearchText(txt_search_->text().toStdU16String());
  rules_.Unload();
  // A search under way ends without touching the list or the controls.
  search_.reset();
  stations_.reset();
  cmb_radio_type_.reset();
  cmb_genre_.reset();
  txt_search_.reset();
  cmd_search_.reset();
  txt_rich_edit_.reset();
  cmd_ok_.reset();
  cmd_cancel_.reset();
  lbl_more_.reset();
  list_view_.reset();
}

void frmRadioList::Form_Resize() {
  if (list_view_ == nullptr) return;
  const int scroll_bar = Screen::TwipsPerPixelY() == 12 ? 21 : 17;
  pic_list_view_->Move(0, pic_radio_type_->y() + pic_radio_type_->height() + 5, width(),
                       height() - pic_cancel_->height() - 45);
  list_view_->Move(0, 0, pic_list_view_->width(), pic_list_view_->height());
  list_view_->SetColumnWidth(0, pic_list_view_->ScaleWidth() - 4 - scroll_bar);
}

void frmRadioList::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  Form_Resize();
}

void frmRadioList::closeEvent(QCloseEvent* event) {
  // The close box hides the window as "關 閉" does; the program's own close at its end
  // unloads it.
  if (event->spontaneous() && IsLoaded()) {
    event->ignore();
    cmdCancel_Click();
    return;
  }
  Form::closeEvent(event);
}

void frmRadioList::ShowRules() {
  if (cmb_genre_ == nullptr) return;
  for (int i = 0; i < 2; ++i) {
    const QSignalBlocker quiet(SearchType(i));
    SearchType(i)->setChecked(rules_.SearchType() == i);
    SearchType(i)->setEnabled(rules_.option(i).enabled);
  }
  cmb_genre_->SetEnabled(rules_.cmbGenre().enabled);
  cmb_genre_->SetBackColor(rules_.cmbGenre().backColour);
  txt_search_->SetEnabled(rules_.txtSearch().enabled);
  txt_search_->SetBackColor(rules_.txtSearch().backColour);
  cmd_search_->SetEnabled(rules_.cmdSearch().enabled);
}

void frmRadioList::cmbRadioType_Click() {
  if (cmb_radio_type_ == nullptr) return;
  rules_.cmbRadioType_Click(cmb_radio_type_->ListIndex());
  ShowRules();
}

void frmRadioList::SearchType_Click(int index) {
  rules_.SelectSearchType(index);
  ShowRules();
}

void frmRadioList::cmdSearch_Click() {
  if (search_ == nullptr || search_->Busy()) return;
  rules_.SetGenreIndex(cmb_genre_->ListIndex());
  rules_.SetSearchText(txt_search_->text().toStdU16String());
  lbl_more_->SetText(QString());
  QPointer<frmRadioList> self(this);
  const bool ok = search_->Search(rules_.Request());
  // Unloaded meanwhile (the program ended during the fetch): nothing is left to show.
  if (self.isNull() || search_ == nullptr) return;
  if (search_->MoreFound()) lbl_more_->SetText(QCoreApplication::translate("tw::RadioSearch", kMoreStationsNotice));
  emit SearchEnded(ok);
}

void frmRadioList::cmdOk_Click() {
  if (list_view_ != nullptr) {
    const int row = list_view_->NextSelected(-1);
    const QString url = row >= 0 ? list_view_->text(row, 3) : QString();
    if (!url.isEmpty()) {
      result_ = url.toStdU16String();
      // A Radio Browser station has its choice reported; the answer is not waited for.
      if (search_ != nullptr) static_cast<void>(search_->ReportChoice(row));
    }
  }
  cmdCancel_Click();
}

void frmRadioList::cmdCancel_Click() { Hide(); }

void frmRadioList::ListView_DblClick() { cmdOk_Click(); }

void frmRadioList::ListView_CustomDraw(LvCustomDraw* record, int32_t& result) {
  if (list_view_ != nullptr) DrawStationRow(record, result, *list_view_, kSysButtonFace);
}

void frmRadioList::SetSearchButtonEnabled(bool enabled) {
  rules_.cmdSearch().enabled = enabled;
  if (cmd_search_ != nullptr) cmd_search_->SetEnabled(enabled);
}

void frmRadioList::SetSearchTextEnabled(bool enabled) {
  rules_.txtSearch().enabled = enabled;
  if (txt_search_ != nullptr) txt_search_->SetEnabled(enabled);
}

void frmRadioList::SetListHolderEnabled(bool enabled) { pic_list_view_->setEnabled(enabled); }

void frmRadioList::ProcessPendingMessages() { DoEvents(); }

void frmRadioList::ShowFailure(const std::u16string& message) {
  // Closed meanwhile (hidden, or unloaded at the program's end): there is no search to tell of.
  if (!IsLoaded() || !isVisible()) return;
  Notice()(this, message);
}

}  // namespace tw
