#include "frmNotes.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <algorithm>

#include "notes/NoteRules.h"
#include "ui/AccessibleText.h"
#include "ui/FormRuntime.h"
#include "ui/Contrast.h"
#include "ui/ModTheme.h"
#include "ui/Resources.h"
#include "ui/WindowFade.h"
#include "ui/WindowOpacity.h"
#include "ui/QtText.h"

namespace tw {

namespace {

constexpr double kClientWidthTwips = 4620;
constexpr double kClientHeightTwips = 2352;
constexpr int kBorderPixels = 1;  // the thin fixed border on each side
constexpr uint32_t kIndigo = 0xFF4B0082u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWheat = 0xFFF5DEB3u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

std::vector<frmNotes*>& Registry() {
  static std::vector<frmNotes*> notes;
  return notes;
}

void Unregister(const frmNotes* note) {
  auto& notes = Registry();
  notes.erase(std::remove(notes.begin(), notes.end(), note), notes.end());
}

}  // namespace

std::function<void(int)> frmNotes::FadePause = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };

const std::vector<frmNotes*>& frmNotes::OpenNotes() { return Registry(); }

frmNotes::frmNotes() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("記事提醒"));
  // A screen reader treats the pop-up as a notification and speaks it when it comes.
  SetAccessibleRole(this, QAccessible::Notification);
  setMouseTracking(true);
  const int client_w = TwipsToPixels(kClientWidthTwips);
  const int client_h = TwipsToPixels(kClientHeightTwips);
  setFixedSize(client_w + 2 * kBorderPixels, client_h + 2 * kBorderPixels);
  surface_ = CreateMemDC(client_w, client_h, devicePixelRatioF());  // as sharp as the screen
  surface_.fill(ToQColor(kSysButtonFace));

  close_mark_ = new QLabel(this);
  // On a scaled screen the mark drawn at 2x, at the same size on the screen.
  const QImage mark = LoadResPicture(QStringLiteral("closemark"), ImageScaleFor(devicePixelRatioF()));
  close_mark_->setPixmap(QPixmap::fromImage(mark));
  close_mark_->setFixedSize(mark.isNull() ? QSize(16, 16) : mark.deviceIndependentSize().toSize());
  close_mark_->installEventFilter(this);
  // Until it is loaded the window stays invisible.
  SetWindowOpacity(this, 0.0);
  Registry().push_back(this);
}

frmNotes::~frmNotes() {
  Unregister(this);
}

void frmNotes::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!loaded_) Load();
}

void frmNotes::Load() {
  loaded_ = true;
  HandCursor = QCursor(Qt::PointingHandCursor);
  close_mark_->setCursor(HandCursor);
  close_mark_->move(kBorderPixels + TwipsToPixels(kClientWidthTwips) - close_mark_->width() - 5, kBorderPixels + 5);

  const double tpp = TwipsPerPixel();
  const double outer_w = kClientWidthTwips + 2 * kBorderPixels * tpp;
  const double outer_h = kClientHeightTwips + 2 * kBorderPixels * tpp;
  std::vector<TwipsRect> open;
  for (const frmNotes* note : Registry()) {
    const QRect g = note->frameGeometry();
    open.push_back({g.x() * tpp, g.y() * tpp, g.width() * tpp, g.height() * tpp});
  }
  // On a small screen (or a large scale) the place can lie partly off the screen: kept on it.
  const TwipsRect place = KeepOnScreen(PlaceNewNote(open, outer_w, outer_h, ScreenWidthTwips(), ScreenHeightTwips()),
                                       ScreenWidthTwips(), ScreenHeightTwips());
  move(static_cast<int>(place.left / tpp), static_cast<int>(place.top / tpp));
  SetOpacity(0);
}

void frmNotes::SetOpacity(int opacity) {
  SetWindowOpacity(this, opacity / 255.0);
  if (OpacityWatcher) OpacityWatcher(opacity);
}

void frmNotes::FormTime(const std::u16string& note_text, const std::u16string& title) {
  surface_.fill(ToQColor(kSysButtonFace));
  // On the palette's button face: under a dark palette the texts turn light.
  const uint32_t face = TranslateColor(kSysButtonFace);
  const ShadowColours title_colours = ReadableShadowColours({kIndigo, kWheat, kWhite}, face);
  const ShadowColours note_colours = ReadableShadowColours({kBlack, kWheat, kWhite}, face);
  DrawShadowText(surface_, Q(title), 2, 2, title_colours.main, title_colours.glow, title_colours.shadow,
                 QStringLiteral("Arial Unicode MS"), 12, kFontBold);
  QString text = Q(DecodeNoteText(note_text));
  DrawShadowText(surface_, text, 5, 20, note_colours.main, note_colours.glow, note_colours.shadow,
                 QStringLiteral("Arial Unicode MS"), 16, kFontBold);
  // A screen reader reads the note as its text (its lines as lines), the title as its description.
  setAccessibleDescription(Q(title));
  SetAccessibleText(this, text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  FadeThrough(FadeInSteps());
  SetOpacity(kNoteRestingOpacity);
  repaint();
}

void frmNotes::CloseWithFade() {
  if (closing_) return;
  closing_ = true;
  FadeThrough(FadeOutSteps());
  close();
}

void frmNotes::FadeThrough(const std::vector<int>& steps) {
  for (const int opacity : steps) {
    SetOpacity(opacity);
    repaint();
    FadePause(kFadePauseMs);
  }
}

void frmNotes::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(MixColor(0, kSysButtonFace, 110)));
  painter.drawImage(kBorderPixels, kBorderPixels, surface_);
}

bool frmNotes::event(QEvent* event) {
  // A window the user closes some other way still leaves the list of open notes at once.
  if (event->type() == QEvent::Close) {
    Unregister(this);
  }
  return QWidget::event(event);
}

// The note measures the drag distance in whole pixels.
void frmNotes::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) drag_.Press(event->globalPosition().toPoint());
}

void frmNotes::mouseMoveEvent(QMouseEvent* event) {
  drag_.Move(this, (event->buttons() & Qt::LeftButton) != 0, event->globalPosition().toPoint());
}

void frmNotes::mouseReleaseEvent(QMouseEvent*) { drag_.Release(); }

void frmNotes::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) CloseWithFade();
}

bool frmNotes::eventFilter(QObject* watched, QEvent* event) {
  if (watched == close_mark_) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return true;  // the X never starts a drag
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            close_mark_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
          CloseWithFade();
        }
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tw
