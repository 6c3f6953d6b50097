#pragma once
// The job editor window: the job list and the fields of one job in their host boxes, on top
// of FrmSetRules. The window copies the controls' values into the rules before each event and
// shows the rules' state afterwards; everything it decides is the rules'.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/ClsDate.h"
#include "editor/FrmSetRules.h"
#include "ui/Form.h"
#include "ui/clsLictView.h"

class QFileDialog;

namespace tw {

class PictureBox;
class clsControl;

class FrmSet : public Form, public FrmSetHost {
  Q_OBJECT

 public:
  // Shows the open-file dialog over the owner, starting in the folder (empty: the dialog's
  // own choice); the chosen path, or empty text when cancelled.
  using OpenDialog = std::function<QString(QWidget* owner, FileKind kind, const QString& folder)>;
  // The radio directory window: the chosen stream address, or nothing.
  using StationChooser =
      std::function<std::optional<std::u16string>(QWidget* owner, const std::u16string& current)>;

  // done is called once, when the window unloads (the main window's SetDone).
  explicit FrmSet(std::function<void()> done = {}, QWidget* parent = nullptr);
  ~FrmSet() override;

  // Loads the window, then loads the table and fills the list with the main window's selected
  // row selected (-1: none), in list mode. The main window may call BeginEdit afterwards.
  void Open(int main_selected_row);
  // Opens the job at that table position in edit mode.
  void BeginEdit(int32_t position);
  // Begins a new job, as "新增" does, with the keyboard in the name field.
  void BeginNew();

  void SetOpenDialog(OpenDialog dialog) { open_dialog_ = std::move(dialog); }
  void SetStationChooser(StationChooser chooser) { station_chooser_ = std::move(chooser); }
  // The window that owns the file dialog and the removal question (the main window).
  void SetMainWindow(QWidget* main_window) { main_window_ = main_window; }

  // The filter list of the open-file dialog, each "description (patterns)", first one chosen.
  static QStringList FileFilters(FileKind kind);
  // Sets up the dialog as the source chooser shows it: one existing file, the filters (matched
  // without regard to letter case; the program chooser lists executable files), the folder.
  static void ConfigureFileDialog(QFileDialog& dialog, FileKind kind, const QString& folder);
  // The real dialog, modal over the owner.
  static QString ShowOpenDialog(QWidget* owner, FileKind kind, const QString& folder);

  // The file chooser of "...": on a choice, txtSrc = the path and FilesPath = its folder with
  // the trailing "/"; a cancel changes nothing.
  void ChooseSourceFile(bool program);

  FrmSetRules& Rules() { return rules_; }

  // The host boxes and the controls in them (made by the window's load).
  struct Hosted;

  // Host boxes and controls, for the tests.
  PictureBox* piclstJobs() const { return piclstJobs_; }
  PictureBox* Box(const char* name) const;
  clsControl* HostedControl(const char* name) const;
  // The toggle of a day of the week, 0 Sunday ... 6 Saturday.
  clsControl* DayToggle(int day) const;
  clsLictView& lstJobs() { return lstJobs_; }
  ClsDate& dtpDate() { return dtpDate_; }
  ClsDate& dtpTime() { return dtpTime_; }

  // FrmSetHost.
  void ShowInfo(const std::u16string& text) override;
  bool AskYesNo(const std::u16string& text) override;
  std::optional<std::u16string> ChooseStation(const std::u16string& current) override;
  std::optional<std::u16string> ChooseFile(FileKind kind, const std::u16string& current) override;
  std::optional<std::u16string> EditNote(const std::u16string& current) override;
  void CloseEditor() override;
  void SetDone() override;
  void RedrawRow(int row) override;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:

  void BuildLayout();
  void Form_Resize();
  // A handler of the rules with the controls' values copied in before and shown after.
  void Run(const std::function<void()>& handler);
  void PullFields();
  void PushState();
  void PushList();
  void PullSelection();
  // Escape, Return, the labels' buddies and the order of Tab.
  void SetUpKeys();
  // Moves the keyboard focus when the editor goes from the list to a job and back.
  void FollowMode();

  FrmSetRules rules_;
  std::function<void()> done_;
  bool done_told_ = false;
  bool closing_ = false;  // CloseEditor is unloading the window
  // The source field as shown: a note's stored line breaks as marks (source_marked_ then).
  std::u16string SourceFieldText();
  bool source_marked_ = false;
  bool pushing_ = false;  // the window is showing the rules' state, no events count
  bool list_mode_ = true;  // the list, not a job, is being worked on
  QWidget* main_window_ = nullptr;
  OpenDialog open_dialog_;
  StationChooser station_chooser_;

  PictureBox* piclstJobs_;
  std::unique_ptr<Hosted> hosted_;
  clsLictView lstJobs_;
  ClsDate dtpDate_, dtpTime_;
};

}  // namespace tw
