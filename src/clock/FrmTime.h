#pragma once
// The desktop clock: a small frameless, always-on-top, translucent window with the date and
// the time in LCD digits and a little analogue dial. It is dragged by its background or its
// digits; a right click there asks for the tray menu; it fades out when it is destroyed.
#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/Form.h"
#include "ui/Timer.h"
#include "ui/WindowDrag.h"

namespace tw {

class PictureBox;
class clsControl;

class FrmTime : public Form {
  Q_OBJECT

 public:
  FrmTime();
  ~FrmTime() override;

  // Copies one cell of the strip into a digit box and repaints the box (see the pure
  // DrawDigit of ClockFace.h for the rectangles).
  void DrawDigit(const QImage& strip, PictureBox* target, int digit, int row, int position);

  // One tick: hours, minutes and seconds, then the dial, for the time Now() gives; the date
  // and the designator too when the day or the half-day has changed since they were drawn.
  void Tick();

  // The label in picD1 ... picD7 (index 0 to 6); null before creation and after the fade.
  clsControl* Label(int index) const;

  // What is drawn on the window itself (the dial), client area only.
  const QImage& Surface() const { return surface_; }

  // The current time; tests replace it.
  static std::function<QDateTime()> Now;
  // The pause between two fade steps; tests replace it to see the steps without waiting.
  static std::function<void(int ms)> FadePause;
  // Told of every opacity the window is given (0 to 255).
  std::function<void(int opacity)> OpacityWatcher;

  // The digit boxes and the label boxes, at their places; the strip is wPw1 (never shown).
  PictureBox* G_y = nullptr;
  PictureBox* G_m = nullptr;
  PictureBox* G_d = nullptr;
  PictureBox* C_ch = nullptr;
  PictureBox* C_cm = nullptr;
  PictureBox* C_cs = nullptr;
  std::array<PictureBox*, 7> picD{};  // picD1 ... picD7
  QImage wPw1;
  Timer tmrTime;

  // What the last tick showed.
  int16_t Hour = 0, Minute = 0, Second = 0;
  int16_t HourTens = 0, HourOnes = 0, MinuteTens = 0, MinuteOnes = 0, SecondTens = 0, SecondOnes = 0;

 signals:
  // The right button went down on the background or a digit box: the tray menu belongs there.
  void TrayMenuRequested();

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

  void paintEvent(QPaintEvent* event) override;
  // The clock ticks only while it is on screen; shown again, it is brought up to date at once.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  PictureBox* AddBox(double left, double top, double width, double height);
  void SetOpacity(int opacity);
  void DrawDate(const QDate& date);
  void SetDesignator(const QTime& time);
  // A button went down on the background or a digit box, in screen coordinates.
  void PressAt(int button, QPointF global);

  QImage surface_;
  std::array<std::unique_ptr<clsControl>, 7> labels_;
  bool created_ = false;
  QDate shown_date_;
  bool shown_pm_ = false;
  WindowDrag drag_;  // by the background and the digit boxes
};

// The one desktop clock of the program. ShowDesktopClock creates it on the first call (the
// creation steps run then), shows it and returns it; HideDesktopClock hides it and keeps it
// with its place; UnloadDesktopClock destroys it with its fade. DesktopClock is null while no
// clock exists.
FrmTime* ShowDesktopClock();
void HideDesktopClock();
void UnloadDesktopClock();
FrmTime* DesktopClock();

}  // namespace tw
