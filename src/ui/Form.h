#pragma once
// A form: a top-level window with a load handler, an unload handler that may refuse, modeless
// or modal showing with an owner, and its outer size and position in twips. Every loaded form
// is in Form::Forms(), in the order the forms were loaded.
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QEventLoop;

namespace tw {

class Form : public QWidget {
  Q_OBJECT

 public:
  enum ShowMode { kModeless = 0, kModal = 1 };
  enum State { kNormal = 0, kMinimized = 1, kMaximized = 2 };

  explicit Form(QWidget* parent = nullptr);
  ~Form() override;

  // The loaded forms, in load order.
  static QList<Form*> Forms();

  bool IsLoaded() const { return loaded_; }
  // Runs the load handler once, without showing the form.
  void Load();
  // Loads the form when needed and shows it. An owner keeps the form above it. A modal form
  // blocks input to the other windows, and Show returns once the form is hidden or unloaded.
  void Show(ShowMode mode = kModeless, QWidget* owner = nullptr);
  void Hide();
  // Runs the unload handler; when it does not refuse, the form is hidden and leaves Forms()
  // (and is deleted later when it has Qt::WA_DeleteOnClose). True when the form is unloaded.
  // The close box takes the same road.
  bool Unload();

  QWidget* Owner() const { return owner_; }

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& caption) { setWindowTitle(caption); }
  void SetIcon(const QIcon& icon) { setWindowIcon(icon); }

  State WindowState() const;
  void SetWindowState(State state);

  // The outer frame in twips. Before the window manager has framed the window the outer size
  // is the inner size.
  double LeftTwips() const;
  double TopTwips() const;
  double WidthTwips() const;
  double HeightTwips() const;
  // A negative width or height keeps the present one.
  void MoveTwips(double left, double top, double width = -1, double height = -1);

 signals:
  void Unloaded();

 protected:
  virtual void Form_Load() {}
  // Set cancel to refuse the unload.
  virtual void Form_Unload(bool& cancel) { static_cast<void>(cancel); }

  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QSize FrameExtra() const;

  bool loaded_ = false;
  bool unloading_ = false;
  bool in_close_event_ = false;
  QPointer<QWidget> owner_;
  QEventLoop* modal_loop_ = nullptr;
};

}  // namespace tw
