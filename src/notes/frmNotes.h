#pragma once
// The reminder note pop-up: a small frameless window that fades in with the note and the time
// it came up, can be dragged, and fades out when closed. Every due note gets its own window.
#include <QCursor>
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "ui/WindowDrag.h"

class QLabel;

namespace tw {

class frmNotes : public QWidget {
  Q_OBJECT

 public:
  frmNotes();
  ~frmNotes() override;

  // Draws the title and the note (in its stored form, line breaks as backslash-r-backslash-n)
  // and fades the window in. Call after show().
  void FormTime(const std::u16string& note_text, const std::u16string& title);

  // Fades out, then closes and deletes the window.
  void CloseWithFade();

  // The pop-ups open now, in the order they were opened.
  static const std::vector<frmNotes*>& OpenNotes();

  // What is drawn on the window, client area only.
  const QImage& Surface() const { return surface_; }
  QLabel* picCerrar() const { return close_mark_; }

  // The pause between two fade steps; tests replace it to see the steps without waiting.
  static std::function<void(int ms)> FadePause;
  // Told of every opacity the window is given (0 to 255).
  std::function<void(int opacity)> OpacityWatcher;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load();
  void SetOpacity(int opacity);
  // Each opacity in turn, shown, with the fade's pause after it.
  void FadeThrough(const std::vector<int>& steps);

  QCursor HandCursor;  // shown over the close mark
  QImage surface_;
  QLabel* close_mark_ = nullptr;
  bool loaded_ = false;
  bool closing_ = false;
  WindowDrag drag_;
};

}  // namespace tw
