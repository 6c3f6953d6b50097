#include "FrmTime.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include "clock/ClockFace.h"
#include "ui/AccessibleText.h"
#include "ui/FormRuntime.h"
#include "ui/ModTheme.h"
#include "ui/Resources.h"
#include "ui/HostBox.h"
#include "ui/PictureBox.h"
#include "ui/WindowFade.h"
#include "ui/WindowOpacity.h"
#include "ui/clsControl.h"

namespace tw {

namespace {

constexpr double kClientWidthTwips = 4056;
constexpr double kClientHeightTwips = 900;
constexpr int kTickMs = 1000;

// Where a box goes, in twips of the client area.
struct BoxPlace {
  double left, top, width, height;
};
constexpr BoxPlace kYearBox{960, 72, 960, 375};
constexpr BoxPlace kMonthBox{2364, 72, 480, 375};
constexpr BoxPlace kDayBox{3216, 72, 480, 375};
constexpr BoxPlace kHourBox{1440, 480, 480, 375};
constexpr BoxPlace kMinuteBox{2364, 480, 480, 375};
constexpr BoxPlace kSecondBox{3216, 480, 480, 375};
// picD1 to picD7.
constexpr const char* kLabelTexts[7] = {
    QT_TRANSLATE_NOOP("tw::FrmTime", "年"), QT_TRANSLATE_NOOP("tw::FrmTime", "月"),
    QT_TRANSLATE_NOOP("tw::FrmTime", "日"), QT_TRANSLATE_NOOP("tw::FrmTime", "時"),
    QT_TRANSLATE_NOOP("tw::FrmTime", "分"), QT_TRANSLATE_NOOP("tw::FrmTime", "秒"), ""};
constexpr BoxPlace kLabelBoxes[7] = {
    {2016, 132, 285, 285}, {2904, 132, 285, 285}, {3756, 132, 285, 285}, {2016, 540, 285, 285},
    {2904, 540, 285, 285}, {3744, 540, 285, 285}, {984, 540, 432, 285},
};

QPointer<FrmTime>& TheClock() {
  static QPointer<FrmTime> clock;
  return clock;
}

}  // namespace

std::function<QDateTime()> FrmTime::Now = [] { return QDateTime::currentDateTime(); };
std::function<void(int)> FrmTime::FadePause = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };

FrmTime::FrmTime() {
  setObjectName(QStringLiteral("FrmTime"));
  setWindowTitle(tr("小時鐘"));
  // No frame, no task bar button.
  // Natively on Wayland a window can neither place itself nor stay on top: there the clock is
  // an ordinary window that the compositor places and the user moves by its frame.
  setWindowFlags(RunningOnWayland() ? Qt::Window : Qt::Tool | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setMouseTracking(true);
  setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
  surface_ = CreateMemDC(width(), height(), devicePixelRatioF());  // as sharp as the screen
  surface_.fill(ToQColor(kClockFaceColour));

  wPw1 = DigitStrip(ImageScaleFor(devicePixelRatioF()));  // the digits as sharp as the screen
  const QImage four = GhostDigits(wPw1, 4);
  const QImage two = GhostDigits(wPw1, 2);
  auto digit_box = [&](const BoxPlace& place, const QImage& ghost) {
    PictureBox* box = AddBox(place.left, place.top, place.width, place.height);
    box->PaintPicture(ghost, 0, 0);
    // The background and the digits drag the window and ask for the menu.
    connect(box, &PictureBox::MouseDown, this, [this, box](int button, int, float x, float y) {
      PressAt(button, box->mapToGlobal(QPointF(x, y)));
    });
    connect(box, &PictureBox::MouseMove, this, [this, box](int buttons, int, float x, float y) {
      drag_.Move(this, (buttons & kLeftButton) != 0, box->mapToGlobal(QPointF(x, y)));
    });
    connect(box, &PictureBox::MouseUp, this, [this](int button, int, float, float) {
      if (button == kLeftButton) drag_.Release();
    });
    return box;
  };
  G_y = digit_box(kYearBox, four);
  G_m = digit_box(kMonthBox, two);
  G_d = digit_box(kDayBox, two);
  C_ch = digit_box(kHourBox, two);
  C_cm = digit_box(kMinuteBox, two);
  C_cs = digit_box(kSecondBox, two);
  for (size_t i = 0; i < picD.size(); ++i) {
    const BoxPlace& place = kLabelBoxes[i];
    picD[i] = AddBox(place.left, place.top, place.width, place.height);
  }

  tmrTime.setObjectName(QStringLiteral("tmrTime"));
  tmrTime.SetEnabled(false);
  tmrTime.SetInterval(kTickMs);
  connect(&tmrTime, &Timer::Tick, this, [this] { Tick(); });
}

FrmTime::~FrmTime() = default;

PictureBox* FrmTime::AddBox(double left, double top, double width, double height) {
  PictureBox* box = HostBox(this, left, top, width, height);
  box->SetBackColor(kClockFaceColour);
  return box;
}

void FrmTime::Form_Load() {
  // It starts in the middle of the primary screen every time it is created.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
  // 1. Topmost (a Wayland client cannot ask for it).
  if (!RunningOnWayland()) setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // 2. Constant opacity for the whole window.
  SetOpacity(kClockOpacity);
  // 3. The labels.
  for (size_t i = 0; i < labels_.size(); ++i) {
    labels_[i] = std::make_unique<clsControl>();
    labels_[i]->SetTargetPictureBox(picD[i]);
    labels_[i]->Create(clsControl::kLabel);
    labels_[i]->SetText(*kLabelTexts[i] != '\0' ? tr(kLabelTexts[i]) : QString());
  }
  // 4. The time and the dial at once.
  Tick();
  // 5 to 7. The date; 8. the designator.
  const QDateTime now = Now();
  DrawDate(now.date());
  SetDesignator(now.time());
  created_ = true;
  tmrTime.SetEnabled(true);
}

void FrmTime::Form_Unload(bool&) {
  tmrTime.SetEnabled(false);
  // A hidden clock has nothing to show while it fades.
  const bool seen = isVisible();
  for (const int opacity : FadeOutSteps()) {
    SetOpacity(opacity);
    if (seen) {
      repaint();
      FadePause(kFadePauseMs);
    }
  }
  for (auto& label : labels_) label.reset();
}

clsControl* FrmTime::Label(int index) const {
  return index >= 0 && index < static_cast<int>(labels_.size()) ? labels_[static_cast<size_t>(index)].get() : nullptr;
}

void FrmTime::SetOpacity(int opacity) {
  SetWindowOpacity(this, opacity / 255.0);
  if (OpacityWatcher) OpacityWatcher(opacity);
}

void FrmTime::DrawDigit(const QImage& strip, PictureBox* target, int digit, int row, int position) {
  tw::DrawDigit(strip, target->hDC(), digit, row, position);
  // The repaint waits for the event loop, so that a tick's six digits reach the screen at once.
  target->update();
}

void FrmTime::Tick() {
  const QDateTime now = Now();
  const QTime time = now.time();
  Hour = static_cast<int16_t>(time.hour());
  Minute = static_cast<int16_t>(time.minute());
  Second = static_cast<int16_t>(time.second());
  const DigitPair h = SplitDigits(Hour), m = SplitDigits(Minute), s = SplitDigits(Second);
  HourTens = static_cast<int16_t>(h.tens);
  HourOnes = static_cast<int16_t>(h.ones);
  MinuteTens = static_cast<int16_t>(m.tens);
  MinuteOnes = static_cast<int16_t>(m.ones);
  SecondTens = static_cast<int16_t>(s.tens);
  SecondOnes = static_cast<int16_t>(s.ones);
  DrawDigit(wPw1, C_ch, HourTens, 1, 1);
  DrawDigit(wPw1, C_ch, HourOnes, 1, 2);
  DrawDigit(wPw1, C_cm, MinuteTens, 1, 1);
  DrawDigit(wPw1, C_cm, MinuteOnes, 1, 2);
  DrawDigit(wPw1, C_cs, SecondTens, 1, 1);
  DrawDigit(wPw1, C_cs, SecondOnes, 1, 2);
  const int centre = DialCentre(TwipsPerPixel());
  DrawDial(surface_, centre, Hour, Minute, Second);
  // Only the dial changes on the window itself.
  update(QRect(0, 0, 2 * centre + 2, 2 * centre + 2));

  // A screen reader reads the window as the time it shows.
  SetAccessibleText(this, ClockFaceText(now));

  // A clock left running over midnight or noon shows the new day and half-day.
  if (created_) {
    if (now.date() != shown_date_) DrawDate(now.date());
    if ((time.hour() >= 12) != shown_pm_) SetDesignator(time);
  }
}

void FrmTime::DrawDate(const QDate& date) {
  shown_date_ = date;
  const auto year = YearDigits(date.year());
  for (int i = 0; i < 4; ++i) DrawDigit(wPw1, G_y, year[static_cast<size_t>(i)], 1, i + 1);
  const DigitPair month = SplitDigits(date.month());
  DrawDigit(wPw1, G_m, month.tens, 1, 1);
  DrawDigit(wPw1, G_m, month.ones, 1, 2);
  const DigitPair day = SplitDigits(date.day());
  DrawDigit(wPw1, G_d, day.tens, 1, 1);
  DrawDigit(wPw1, G_d, day.ones, 1, 2);
}

void FrmTime::SetDesignator(const QTime& time) {
  shown_pm_ = time.hour() >= 12;
  if (labels_[6]) labels_[6]->SetText(AmPmDesignator(time));
}

void FrmTime::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, surface_);
}

void FrmTime::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  if (!created_) return;
  Tick();
  tmrTime.SetEnabled(true);
}

void FrmTime::hideEvent(QHideEvent* event) {
  Form::hideEvent(event);
  tmrTime.SetEnabled(false);
}

void FrmTime::mousePressEvent(QMouseEvent* event) {
  PressAt(MouseButtonOf(event->button()), event->globalPosition());
}

void FrmTime::mouseMoveEvent(QMouseEvent* event) {
  drag_.Move(this, (event->buttons() & Qt::LeftButton) != 0, event->globalPosition());
}

void FrmTime::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) drag_.Release();
}

void FrmTime::PressAt(int button, QPointF global) {
  if (button == kLeftButton) drag_.Press(global);
  if (button == kRightButton) emit TrayMenuRequested();
}

FrmTime* ShowDesktopClock() {
  auto& clock = TheClock();
  if (clock.isNull()) {
    clock = new FrmTime();
    // However it goes (the exit closes every window), an unloaded clock is gone for good: the
    // next show makes a new one.
    QObject::connect(clock.data(), &Form::Unloaded, clock.data(), [] { TheClock().clear(); });
  }
  clock->Show();
  return clock.data();
}

void HideDesktopClock() {
  if (!TheClock().isNull()) TheClock()->Hide();
}

void UnloadDesktopClock() {
  if (FrmTime* clock = TheClock().data()) clock->close();
}

FrmTime* DesktopClock() { return TheClock().data(); }

}  // namespace tw
