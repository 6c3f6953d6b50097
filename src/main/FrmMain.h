#pragma once
// The main window: the job list, the player, the status line and the scheduler live here.
#include <QWidget>

namespace tw {

class SingleInstanceLock;

class FrmMain : public QWidget {
  Q_OBJECT

 public:
  // The lock is released at the end of the shutdown; it may be null.
  explicit FrmMain(SingleInstanceLock* instance_lock = nullptr);
  ~FrmMain() override;

  // Builds the window and starts the scheduler; the window is shown afterwards.
  void Load();

  // The two exit commands (toolbar, tray menu) and a session end: the unload that follows
  // runs the shutdown. Safe to call more than once.
  void RequestExit();
  bool ExitRequested = false;

  // True once the shutdown has run.
  bool IsShutDown() const { return shut_down_; }
  // The shutdown steps, run once; the unload handler calls it when ExitRequested is set.
  void Shutdown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // Hides the program to the notification area, or minimises it where there is no tray icon.
  void FormMin();
  // Keeps the outer size at 5000 x 5320 twips.
  void KeepOuterSize();

  SingleInstanceLock* instance_lock_;
  bool shut_down_ = false;
};

}  // namespace tw
