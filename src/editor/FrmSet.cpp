#include "FrmSet.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/Settings.h"
#include "notes/NoteRules.h"
#include "notes/frmNotesEdit.h"
#include "platform/Platform.h"
#include "ui/DialogKeys.h"
#include "ui/DrawJobRow.h"
#include "ui/FormRuntime.h"
#include "ui/HostBox.h"
#include "ui/ModTheme.h"
#include "ui/NoMinimise.h"
#include "ui/PictureBox.h"
#include "ui/clsControl.h"
#include "ui/QtText.h"

namespace tw {

// The host boxes by name, and each hosted control as a member of its own.
struct FrmSet::Hosted {
  using Slot = std::unique_ptr<clsControl>;
  std::map<std::string, PictureBox*> boxes;
  Slot cmdNew, cmdEdit, cmdDel, cmdSaveJob, cmdSave, cmdCancel, cmdCancelJob, cmdFiles;
  Slot cboTimeType, cboMediaType, txtValue, txtDesc, txtSrc, chkEnabled;
  Slot lblDesc, lblTimeType, lblSrc, lblMediaType, lblType2, lblSrtDate;
  std::array<Slot, 7> chkDay;  // the day toggles by day, 0 Sunday
  bool built = false;          // the controls exist (from the load to the unload)
};

namespace {

using Hosted = FrmSet::Hosted;

// Host boxes at their places in twips. The heights of picType, picValue, picDays and picMedia
// are set in pixels by BuildLayout. picDays holds the seven day toggles where txtValue and
// lblType2 stand; only one of the two is shown.
struct BoxPlace {
  const char* name;
  double left, top, width, height;
};
constexpr BoxPlace kBoxes[] = {
    {"piclstJobs", 0, 0, 5472, 3336},     {"picEnabled", 972, 3372, 2730, 240},
    {"picDesc", 132, 3696, 816, 240},     {"picDescName", 972, 3648, 4368, 288},
    {"picTimeType", 132, 4044, 816, 240}, {"picType", 972, 3996, 2664, 315},
    {"picValue", 3696, 3996, 360, 315},   {"picType2", 4128, 4044, 1236, 240},
    {"picDays", 3696, 3996, 1668, 315},
    {"picSrtDate", 132, 4404, 816, 240},  {"picDate", 972, 4344, 2664, 300},
    {"picTime", 3696, 4344, 1668, 300},   {"picSrc", 132, 4752, 816, 240},
    {"picFullPath", 972, 4704, 3975, 288}, {"picFiles", 4995, 4704, 360, 288},
    {"picMediaType", 132, 5112, 816, 240}, {"picMedia", 972, 5064, 1300, 315},
    {"picNew", 2328, 5052, 600, 350},     {"picEdit", 2940, 5052, 600, 350},
    {"picDel", 3552, 5052, 600, 350},     {"picSave", 4164, 5052, 600, 350},
    {"picCancel", 4776, 5052, 600, 350},  {"picCancelJob", 4164, 5052, 600, 350},
    {"picSaveJob", 4776, 5052, 600, 350},
};

// Each hosted control with its box and the rules' state it shows.
struct Binding {
  const char* control;
  Hosted::Slot Hosted::*slot;
  const char* box;
  Control FrmSetRules::*state;
};
#define TW_BIND(name, box) {#name, &Hosted::name, box, &FrmSetRules::name}
constexpr Binding kBindings[] = {
    TW_BIND(cmdNew, "picNew"),
    TW_BIND(cmdEdit, "picEdit"),
    TW_BIND(cmdDel, "picDel"),
    TW_BIND(cmdSaveJob, "picSaveJob"),
    TW_BIND(cmdSave, "picSave"),
    TW_BIND(cmdCancel, "picCancel"),
    TW_BIND(cmdCancelJob, "picCancelJob"),
    TW_BIND(cmdFiles, "picFiles"),
    TW_BIND(cboTimeType, "picType"),
    TW_BIND(cboMediaType, "picMedia"),
    TW_BIND(txtValue, "picValue"),
    TW_BIND(txtDesc, "picDescName"),
    TW_BIND(txtSrc, "picFullPath"),
    TW_BIND(chkEnabled, "picEnabled"),
    TW_BIND(lblDesc, "picDesc"),
    TW_BIND(lblTimeType, "picTimeType"),
    TW_BIND(lblSrc, "picSrc"),
    TW_BIND(lblMediaType, "picMediaType"),
    TW_BIND(lblType2, "picType2"),
    TW_BIND(lblSrtDate, "picSrtDate"),
};
#undef TW_BIND

// The binding of a control.
const Binding& BindingOf(Hosted::Slot Hosted::*slot) {
  for (const Binding& b : kBindings) {
    if (b.slot == slot) return b;
  }
  return kBindings[0];
}

// The boxes whose visibility the rules switch.
struct Shown {
  const char* box;
  Control FrmSetRules::*state;
};
constexpr Shown kShown[] = {
    {"picValue", &FrmSetRules::txtValue},
    {"picType2", &FrmSetRules::lblType2},
    {"picDays", &FrmSetRules::chkDays},
    {"picSave", &FrmSetRules::picSave},
    {"picCancel", &FrmSetRules::picCancel},
    {"picCancelJob", &FrmSetRules::picCancelJob},
    {"picSaveJob", &FrmSetRules::picSaveJob},
};

// The day toggles in their order on the screen, Monday first: the day each stands for (its
// bit in the mask, 0 Sunday) and its caption.
struct DayButton {
  int day;
  const char* caption;
};
constexpr DayButton kDayToggles[] = {
    {1, QT_TRANSLATE_NOOP("tw::FrmSet", "一")}, {2, QT_TRANSLATE_NOOP("tw::FrmSet", "二")},
    {3, QT_TRANSLATE_NOOP("tw::FrmSet", "三")}, {4, QT_TRANSLATE_NOOP("tw::FrmSet", "四")},
    {5, QT_TRANSLATE_NOOP("tw::FrmSet", "五")}, {6, QT_TRANSLATE_NOOP("tw::FrmSet", "六")},
    {0, QT_TRANSLATE_NOOP("tw::FrmSet", "日")},
};
constexpr int kDayGap = 1;  // pixels between two toggles


// The audio formats the player reads: description and patterns.
struct Filter {
  const char* description;
  const char* patterns;
};
constexpr Filter kAudioFilters[] = {
    {QT_TRANSLATE_NOOP("tw::FrmSet", "本軟體支援的格式"), "*.Alac;*.Tta;*.Wav;*.Ape;*.Mpc;*.Ogg;*.Aac;*.Mp3;*.Wma;*.Mp4;*.M4a"},
    {"Apple Lossless Audio Coding (*.Alac;*.Aac)", "*.Alac;*.Aac"},
    {"Monkey's Audio Media (*.Ape)", "*.Ape"},
    {"MPEG Audio Layer 3 Media (*.Mp3)", "*.Mp3"},
    {"Mpeg-4 Audio Media (*.Mp4;*.M4a)", "*.Mp4;*.M4a"},
    {"MusePack Audio Media (*.Mpc)", "*.Mpc"},
    {"Ogg Vorbis Audio Media (*.Ogg)", "*.Ogg"},
    {"The True Audio File (*.Tta)", "*.Tta"},
    {"Wav Audio Media (*.Wav)", "*.Wav"},
    {"Windows Media Audio Media (*.Wma)", "*.Wma"},
};

// Folders and the files the user may run; the file model's own permission filter would also
// hide every readable file.
class ExecutablesOnly : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr) return true;
    const QModelIndex index = files->index(row, 0, parent);
    return files->isDir(index) || files->fileInfo(index).isExecutable();
  }
};

}  // namespace

FrmSet::FrmSet(std::function<void()> done, QWidget* parent)
    : Form(parent),
      rules_(*this, [] { return Now(); }, [](const std::u16string& path) {
        return FileExists(QString::fromStdU16String(path).toStdString());
      }),
      done_(std::move(done)),
      hosted_(std::make_unique<Hosted>()) {
  // A fixed frame whose title bar has no buttons, no task bar entry.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(TwipsToPixels(5472), TwipsToPixels(5484));
  for (const BoxPlace& b : kBoxes) {
    PictureBox* box = HostBox(this, b.left, b.top, b.width, b.height);
    box->setObjectName(QString::fromLatin1(b.name));
    hosted_->boxes[b.name] = box;
  }
  piclstJobs_ = hosted_->boxes["piclstJobs"];
  open_dialog_ = &FrmSet::ShowOpenDialog;
}

FrmSet::~FrmSet() = default;

PictureBox* FrmSet::Box(const char* name) const {
  const auto it = hosted_->boxes.find(name);
  return it == hosted_->boxes.end() ? nullptr : it->second;
}

clsControl* FrmSet::DayToggle(int day) const {
  return day >= 0 && day < 7 ? hosted_->chkDay[static_cast<size_t>(day)].get() : nullptr;
}

clsControl* FrmSet::HostedControl(const char* name) const {
  for (const Binding& b : kBindings) {
    if (std::string_view(b.control) == name) return (*hosted_.*b.slot).get();
  }
  return nullptr;
}

void FrmSet::Form_Load() {
  BuildLayout();
  SetButtonFaceBack(this);
  if (main_window_ != nullptr) setWindowIcon(main_window_->window()->windowIcon());
}

void FrmSet::BuildLayout() {
  // 1.
  setWindowTitle(tr("新增 / 編輯排程專案"));
  // 2. The short boxes hold a drop-down list, an edit of one line or the day toggles.
  const int short_height = Screen::TwipsPerPixelY() == 12 ? 24 : 21;
  for (const char* name : {"picMedia", "picType", "picValue", "picDays"}) {
    PictureBox* box = Box(name);
    box->Move(box->x(), box->y(), box->width(), short_height);
  }
  Hosted& h = *hosted_;
  auto make = [&](Hosted::Slot Hosted::*slot, int32_t kind, const QString& caption, int32_t border = 0) {
    auto control = std::make_unique<clsControl>();
    control->SetTargetPictureBox(Box(BindingOf(slot).box));
    control->SetBorderStyle(border);
    control->SetMultilin(false);
    control->Create(kind);
    if (!caption.isEmpty()) control->SetText(caption);
    h.*slot = std::move(control);
    return (h.*slot).get();
  };
  // 3. The buttons.
  for (auto slot : {&Hosted::cmdNew, &Hosted::cmdEdit, &Hosted::cmdDel, &Hosted::cmdSaveJob, &Hosted::cmdSave,
                    &Hosted::cmdCancel, &Hosted::cmdCancelJob, &Hosted::cmdFiles}) {
    make(slot, clsControl::kPushButton, Q((rules_.*BindingOf(slot).state).text));
  }
  // 4, 5. The two drop-down lists.
  clsControl* time_type = make(&Hosted::cboTimeType, clsControl::kDropDownList, {});
  for (const char* entry : {QT_TR_NOOP("每幾分鐘執行一次"), QT_TR_NOOP("每幾小時執行一次"), QT_TR_NOOP("每幾天執行一次"),
                            QT_TR_NOOP("每幾週執行一次"), QT_TR_NOOP("每週指定日執行"), QT_TR_NOOP("只執行一次")}) {
    time_type->AddItem(tr(entry), -1, 0);
  }
  time_type->SetListIndex(0);
  clsControl* media_type = make(&Hosted::cboMediaType, clsControl::kDropDownList, {});
  for (const char* entry : {QT_TR_NOOP("網路電台"), QT_TR_NOOP("本地音樂"), QT_TR_NOOP("應用程式"), QT_TR_NOOP("記事提醒")}) {
    media_type->AddItem(tr(entry), -1, 0);
  }
  media_type->SetListIndex(1);
  // 6. The job list, its rows drawn from the table position each row carries.
  SetUpJobList(lstJobs_, piclstJobs_, JobRowKey::ItemData);
  // 7. The edit fields.
  make(&Hosted::txtValue, clsControl::kEdit, {}, 3);
  make(&Hosted::txtDesc, clsControl::kEdit, {}, 3);
  make(&Hosted::txtSrc, clsControl::kEdit, {}, 3);
  // 8.
  make(&Hosted::chkEnabled, clsControl::kCheckBox, tr("儲存後立即啟動音樂排程"));
  // 9. The labels; their captions are the rules' too (lblType2 changes with the unit).
  const std::pair<Hosted::Slot Hosted::*, const char*> labels[] = {
      {&Hosted::lblDesc, QT_TR_NOOP("專案名稱")},     {&Hosted::lblTimeType, QT_TR_NOOP("排程類型")},
      {&Hosted::lblSrc, QT_TR_NOOP("來源音樂")},      {&Hosted::lblMediaType, QT_TR_NOOP("媒體類型")},
      {&Hosted::lblType2, QT_TR_NOOP("分鐘執行一次")}, {&Hosted::lblSrtDate, QT_TR_NOOP("執行日期")},
  };
  for (const auto& [slot, caption] : labels) {
    make(slot, clsControl::kLabel, tr(caption));
    (rules_.*BindingOf(slot).state).text = tr(caption).toStdU16String();
  }
  // The day toggles share picDays out evenly, each in a box of its own.
  PictureBox* days = Box("picDays");
  const int count = static_cast<int>(std::size(kDayToggles));
  const double pitch = static_cast<double>(days->width() + kDayGap) / count;
  for (int i = 0; i < count; ++i) {
    const DayButton& t = kDayToggles[i];
    auto* box = new PictureBox(days);
    const std::string box_name = "picDay" + std::to_string(t.day);
    box->setObjectName(QString::fromStdString(box_name));
    const int left = static_cast<int>(std::lround(i * pitch));
    const int right = static_cast<int>(std::lround((i + 1) * pitch)) - kDayGap;
    box->Move(left, 0, right - left, days->height());
    hosted_->boxes[box_name] = box;
    auto control = std::make_unique<clsControl>();
    control->SetTargetPictureBox(box);
    control->SetPushLike(true);
    control->Create(clsControl::kCheckBox);
    control->SetText(tr(t.caption));
    h.chkDay[static_cast<size_t>(t.day)] = std::move(control);
  }
  days->hide();
  h.built = true;

  // 10. The date fields, disabled.
  PictureBox* date_box = Box("picDate");
  dtpDate_.Create(date_box, 0, 0, date_box->ScaleWidth(), date_box->ScaleHeight(), ClsDate::kLongDate);
  dtpDate_.SetEnabled(false);
  PictureBox* time_box = Box("picTime");
  dtpTime_.Create(time_box, 0, 0, time_box->ScaleWidth(), time_box->ScaleHeight(), ClsDate::kTime);
  dtpTime_.SetEnabled(false);
  rules_.dtpDateValue = dtpDate_.Value();
  rules_.dtpTimeValue = dtpTime_.Value();

  // The events, each one a handler of the rules.
  auto on = [&](const Hosted::Slot& control, void (FrmSetRules::*handler)()) {
    connect(control.get(), &clsControl::Click, this, [this, handler] { Run([this, handler] { (rules_.*handler)(); }); });
  };
  on(h.cmdNew, &FrmSetRules::cmdNew_Click);
  on(h.cmdEdit, &FrmSetRules::cmdEdit_Click);
  on(h.cmdDel, &FrmSetRules::cmdDel_Click);
  on(h.cmdSaveJob, &FrmSetRules::cmdSaveJob_Click);
  on(h.cmdCancelJob, &FrmSetRules::cmdCancelJob_Click);
  on(h.cmdSave, &FrmSetRules::cmdSave_Click);
  on(h.cmdCancel, &FrmSetRules::cmdCancel_Click);
  on(h.cmdFiles, &FrmSetRules::cmdFiles_Click);
  on(h.cboTimeType, &FrmSetRules::cboTimeType_Click);
  on(h.cboMediaType, &FrmSetRules::cboMediaType_Click);
  on(h.chkEnabled, &FrmSetRules::chkEnabled_Click);
  for (const Hosted::Slot& toggle : h.chkDay) on(toggle, &FrmSetRules::chkDays_Click);
  connect(&lstJobs_, &clsLictView::ItemChanged, this, [this](int) {
    if (pushing_) return;
    PullSelection();
    PushState();
  });
  connect(&lstJobs_, &clsLictView::DblClick, this, [this](int item, int button) {
    if (button != kLeftButton || !piclstJobs_->isEnabled()) return;
    Run([this, item] { rules_.lstJobs_DblClick(item); });
  });

  SetUpKeys();
  // 11. The rules start from what the controls show.
  PullFields();
  PushState();
}

void FrmSet::Open(int main_selected_row) {
  if (!IsLoaded()) Load();
  rules_.Open(main_selected_row);
  PushState();
  const int selected = rules_.FirstSelectedRow();
  if (selected >= 0) lstJobs_.EnsureVisible(selected);
}

void FrmSet::BeginEdit(int32_t position) {
  Run([this, position] { rules_.BeginEdit(position); });
}

void FrmSet::BeginNew() {
  Run([this] { rules_.cmdNew_Click(); });
}

void FrmSet::Run(const std::function<void()>& handler) {
  if (pushing_ || !IsLoaded()) return;
  PullFields();
  handler();
  PushState();
}

void FrmSet::PullFields() {
  const Hosted& h = *hosted_;
  if (!h.built) return;
  rules_.txtDesc.text = h.txtDesc->text().toStdU16String();
  const std::u16string source = h.txtSrc->text().toStdU16String();
  rules_.txtSrc.text = source_marked_ ? NoteTextFromField(source) : source;
  rules_.txtValue.text = h.txtValue->text().toStdU16String();
  rules_.cboMediaTypeIndex = h.cboMediaType->ListIndex();
  rules_.cboTimeTypeIndex = h.cboTimeType->ListIndex();
  rules_.chkEnabledValue = h.chkEnabled->Checked();
  rules_.chkDaysMask = 0;
  for (int day = 0; day < 7; ++day) {
    if (h.chkDay[static_cast<size_t>(day)]->Checked()) rules_.chkDaysMask |= 1 << day;
  }
  rules_.dtpDateValue = dtpDate_.Value();
  rules_.dtpTimeValue = dtpTime_.Value();
  PullSelection();
}

void FrmSet::PullSelection() {
  for (int row = 0; row < static_cast<int>(rules_.lstJobs.size()) && row < lstJobs_.ListCount(); ++row) {
    rules_.SelectRow(row, lstJobs_.Selected(row));
  }
}

void FrmSet::PushState() {
  const Hosted& h = *hosted_;
  if (!h.built) return;
  pushing_ = true;
  for (const Binding& b : kBindings) {
    clsControl* control = (h.*b.slot).get();
    const tw::Control& state = rules_.*b.state;
    control->SetEnabled(state.enabled);
    const int32_t kind = control->Kind();
    if (kind == clsControl::kPushButton || kind == clsControl::kLabel || kind == clsControl::kEdit) {
      const QString text = Q(&state == &rules_.txtSrc ? SourceFieldText() : state.text);
      if (control->text() != text) control->SetText(text);
    }
  }
  h.cboMediaType->SetListIndex(rules_.cboMediaTypeIndex);
  h.cboTimeType->SetListIndex(rules_.cboTimeTypeIndex);
  h.chkEnabled->SetChecked(rules_.chkEnabledValue);
  for (int day = 0; day < 7; ++day) {
    clsControl* toggle = h.chkDay[static_cast<size_t>(day)].get();
    toggle->SetEnabled(rules_.chkDays.enabled);
    toggle->SetChecked((rules_.chkDaysMask >> day) & 1);
  }
  dtpDate_.SetEnabled(rules_.dtpDate.enabled);
  dtpTime_.SetEnabled(rules_.dtpTime.enabled);
  if (dtpDate_.Value() != rules_.dtpDateValue) dtpDate_.SetValue(rules_.dtpDateValue);
  if (dtpTime_.Value() != rules_.dtpTimeValue) dtpTime_.SetValue(rules_.dtpTimeValue);
  for (const Shown& s : kShown) Box(s.box)->setVisible((rules_.*s.state).visible);
  piclstJobs_->setEnabled(rules_.piclstJobs.enabled);
  PushList();
  pushing_ = false;
  FollowMode();
}

std::u16string FrmSet::SourceFieldText() {
  std::optional<std::u16string> marked;
  if (rules_.cboMediaTypeIndex == kMediaNote) marked = NoteTextForField(rules_.txtSrc.text);
  source_marked_ = marked.has_value();
  return marked ? *marked : rules_.txtSrc.text;
}

void FrmSet::FollowMode() {
  const bool list_mode = rules_.piclstJobs.enabled;
  if (list_mode == list_mode_) return;
  list_mode_ = list_mode;
  // The keyboard goes where the work is: the name of the job being edited, or the list.
  clsControl* name = hosted_->txtDesc.get();
  if (!list_mode && name != nullptr && name->hwnd() != nullptr) {
    name->hwnd()->setFocus(Qt::OtherFocusReason);
    // Typing replaces the name offered, as after a Tab into the field.
    if (auto* edit = qobject_cast<QLineEdit*>(name->hwnd())) edit->selectAll();
  } else if (list_mode) {
    lstJobs_.SetFocus();
  }
}

void FrmSet::SetUpKeys() {
  const Hosted& h = *hosted_;
  auto widget = [](const Hosted::Slot& control) -> QWidget* {
    return control != nullptr ? control->hwnd() : nullptr;
  };
  // The button in its box while the box is shown.
  auto button = [this](Hosted::Slot Hosted::*slot) -> QAbstractButton* {
    clsControl* control = (*hosted_.*slot).get();
    if (control == nullptr || !Box(BindingOf(slot).box)->isVisibleTo(this)) return nullptr;
    return qobject_cast<QAbstractButton*>(control->hwnd());
  };
  // Escape: "取消" while a job is edited, else the closing "關閉"; Return in a field: "套用".
  new DialogKeys(
      this, [button] { return button(&Hosted::cmdSaveJob); },
      [button] {
        QAbstractButton* cancel_job = button(&Hosted::cmdCancelJob);
        return cancel_job != nullptr ? cancel_job : button(&Hosted::cmdCancel);
      });
  // Each label with the field it names.
  const std::pair<QWidget*, QWidget*> buddies[] = {
      {widget(h.lblDesc), widget(h.txtDesc)},   {widget(h.lblTimeType), widget(h.cboTimeType)},
      {widget(h.lblType2), widget(h.txtValue)}, {widget(h.lblSrtDate), dtpDate_.hwnd()},
      {widget(h.lblSrc), widget(h.txtSrc)},     {widget(h.lblMediaType), widget(h.cboMediaType)},
  };
  for (const auto& [label, field] : buddies) SetBuddy(label, field);
  // The time shares the date's label; a screen reader tells the two apart by these names.
  if (dtpTime_.hwnd() != nullptr) dtpTime_.hwnd()->setAccessibleName(tr("執行時間"));
  if (lstJobs_.hwnd() != nullptr) lstJobs_.hwnd()->setAccessibleName(tr("排程任務"));
  // Tab in reading order: the list, the switch, then the fields row by row, then the buttons.
  std::vector<QWidget*> order = {lstJobs_.hwnd(), widget(h.chkEnabled), widget(h.txtDesc), widget(h.cboTimeType),
                                 widget(h.txtValue)};
  for (const DayButton& t : kDayToggles) order.push_back(widget(h.chkDay[static_cast<size_t>(t.day)]));
  for (QWidget* w : {static_cast<QWidget*>(dtpDate_.hwnd()), static_cast<QWidget*>(dtpTime_.hwnd()), widget(h.txtSrc),
                     widget(h.cmdFiles), widget(h.cboMediaType), widget(h.cmdNew), widget(h.cmdEdit), widget(h.cmdDel),
                     widget(h.cmdSave), widget(h.cmdCancelJob), widget(h.cmdCancel), widget(h.cmdSaveJob)}) {
    order.push_back(w);
  }
  std::erase(order, nullptr);
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void FrmSet::PushList() {
  const auto& rows = rules_.lstJobs;
  bool same = lstJobs_.ListCount() == static_cast<int>(rows.size());
  for (int i = 0; same && i < lstJobs_.ListCount(); ++i) {
    same = lstJobs_.ItemData(i) == rows[static_cast<size_t>(i)].position;
  }
  if (!same) {
    lstJobs_.Clear();
    for (const ListRow& row : rows) {
      const int item = lstJobs_.Add(Q(row.text));
      lstJobs_.SetItemData(item, row.position);
    }
  }
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const ListRow& row = rows[static_cast<size_t>(i)];
    if (lstJobs_.text(i, 0) != Q(row.text)) lstJobs_.SetText(i, 0, Q(row.text));
    if (lstJobs_.Selected(i) != row.selected) lstJobs_.SetSelected(i, row.selected);
  }
}

void FrmSet::Form_Resize() {
  lstJobs_.Move(0, 0, piclstJobs_->width(), piclstJobs_->height());
  const int scroll_bar = Screen::TwipsPerPixelY() == 12 ? 22 : 18;
  lstJobs_.SetColumnWidth(0, piclstJobs_->ScaleWidth() - 3 - scroll_bar);
}

void FrmSet::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  if (IsLoaded()) Form_Resize();
}

void FrmSet::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  if (!IsLoaded()) return;
  Form_Resize();
  if (event->spontaneous()) return;
  // Centred on the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size().expandedTo(size());
    move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
  }
}

// Without a task bar entry a minimised editor could not be found again, and the main window
// waits for it: it comes straight back.
void FrmSet::changeEvent(QEvent* event) {
  Form::changeEvent(event);
  UndoMinimise(this, event);
}

// The editor closes only through its own buttons: a close asked by the window manager (a
// key such as Alt+F4) is refused, so that no change is thrown away unasked. A close asked by
// the program (the shutdown) goes through.
void FrmSet::closeEvent(QCloseEvent* event) {
  if (event->spontaneous() && !closing_) {
    event->ignore();
    return;
  }
  Form::closeEvent(event);
}

void FrmSet::Form_Unload(bool& cancel) {
  static_cast<void>(cancel);
  SetDone();
  // The unload may come from a click on one of these controls, whose handler is still on
  // the stack: they go once it has returned.
  Hosted& h = *hosted_;
  h.built = false;
  for (const Binding& b : kBindings) {
    if (h.*b.slot) (h.*b.slot).release()->deleteLater();
  }
  for (Hosted::Slot& toggle : h.chkDay) {
    if (toggle) toggle.release()->deleteLater();
  }
  lstJobs_.Clear();
}

void FrmSet::CloseEditor() {
  closing_ = true;
  Unload();
}

void FrmSet::SetDone() {
  if (done_told_) return;
  done_told_ = true;
  if (done_) done_();
}

void FrmSet::RedrawRow(int row) { lstJobs_.RedrawItem(row); }

void FrmSet::ShowInfo(const std::u16string& text) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("Tidewarden"), Q(text), QMessageBox::Ok, this);
  box.exec();
}

// The main window is hidden while the editor is open, so the question stands over the editor.
bool FrmSet::AskYesNo(const std::u16string& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tidewarden"), Q(text),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::u16string> FrmSet::ChooseStation(const std::u16string& current) {
  if (!station_chooser_) return std::nullopt;
  return station_chooser_(this, current);
}

std::optional<std::u16string> FrmSet::ChooseFile(FileKind kind, const std::u16string& current) {
  static_cast<void>(current);
  if (!open_dialog_) return std::nullopt;
  const QString chosen = open_dialog_(this, kind, Q(FilesPath));
  if (chosen.isEmpty() || chosen.contains(QChar(0))) return std::nullopt;
  FilesPath = chosen.left(chosen.lastIndexOf(QLatin1Char('/')) + 1).toStdU16String();
  return chosen.toStdU16String();
}

void FrmSet::ChooseSourceFile(bool program) {
  Run([this, program] {
    if (auto chosen = ChooseFile(program ? FileKind::Program : FileKind::Audio, rules_.txtSrc.text)) {
      rules_.txtSrc.text = *chosen;
    }
  });
}

std::optional<std::u16string> FrmSet::EditNote(const std::u16string& current) {
  return frmNotesEdit::EditNote(this, current);
}

QStringList FrmSet::FileFilters(FileKind kind) {
  // Each pattern list goes in brackets at the end, as the dialog reads it; the dialog shows
  // the description alone.
  QStringList filters;
  if (kind == FileKind::Program) {
    filters << tr("應用程式") + QStringLiteral(" (*)");
    return filters;
  }
  for (const Filter& f : kAudioFilters) {
    filters << tr(f.description) + QStringLiteral(" (") +
                   QString::fromUtf8(f.patterns).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                   QStringLiteral(")");
  }
  return filters;
}

void FrmSet::ConfigureFileDialog(QFileDialog& dialog, FileKind kind, const QString& folder) {
  // Qt's own dialog everywhere, so that the patterns match whatever the letter case and the
  // program chooser can list executables.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  const QStringList filters = FileFilters(kind);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.front());
  dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
  if (kind == FileKind::Program) dialog.setProxyModel(new ExecutablesOnly(&dialog));
  // A folder that is gone leaves the choice to the dialog (the current folder).
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
  else dialog.setDirectory(QDir::currentPath());
}

QString FrmSet::ShowOpenDialog(QWidget* owner, FileKind kind, const QString& folder) {
  QFileDialog dialog(owner);
  ConfigureFileDialog(dialog, kind, folder);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}

}  // namespace tw
