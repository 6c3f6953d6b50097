#pragma once
// An owner-drawn horizontal slider on a host box: a framed track, a fill proportional to the
// value, driving by mouse press, drag and wheel, hover tracking, and PostRender, where the owner
// draws its own text over the slider after each paint.
//
// With the keyboard focus (Tab or a click) it shows a dotted mark below the track and moves by
// kKeyStep with the arrow keys and kPageStep with Page Up and Page Down, as the wheel does.
//
// Use: TargetPictureBox, Create, then the setters. Events are raised synchronously from inside
// the host's notifications and messages; a changed value always raises PositionSet, and a value
// set by the user's mouse or wheel then also raises PositionSetByMouse.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>

#include "ui/GXMSubclass.h"
#include "ui/PictureBox.h"

namespace tw {

class clsProgress : public QObject, public GXISubclass {
  Q_OBJECT

 public:
  // Colours of the track (mixed with the host's background), the fill and the disabled track
  // of PaintDef, as colour values with red in the low byte.
  static constexpr uint32_t kTrackColour = 0x009ACE;
  static constexpr uint32_t kFillColour = 0xCE6500;
  static constexpr uint32_t kGreyColour = 0x979797;
  static constexpr int kTrackMix = 150;
  // Value units one wheel notch moves the slider, whatever Max is.
  static constexpr double kWheelStep = 2;
  // Value units the arrow keys and Page Up / Page Down move the focused slider (Home and End
  // go to the ends).
  static constexpr double kKeyStep = 1;
  static constexpr double kPageStep = 10;
  // The colour argument of text that keeps the host's fore colour.
  static constexpr uint32_t kKeepForeColour = 0xFFFFFFFFu;

  explicit clsProgress(QObject* parent = nullptr);
  ~clsProgress() override;
  clsProgress(const clsProgress&) = delete;
  clsProgress& operator=(const clsProgress&) = delete;

  // Attaches the slider to the host's mouse-down, mouse-move, mouse-up and resize notifications.
  // A second host replaces the first.
  void TargetPictureBox(PictureBox* host);
  PictureBox* TargetPictureBox() const { return host_; }
  // Hooks the host for wheel, leave, move, focus out and focus in (before the host's own
  // handling, which still gets them), lets the host take the focus by a click, then PaintMe.
  void Create();

  // Full repaint: clear, track, fill when enabled, PostRender(enabled), Refresh.
  void PaintMe();
  // As PaintMe without PostRender; a disabled slider shows the grey track.
  void PaintDef();

  // Stores the value (clamped), repaints and raises PositionSetByMouse only.
  void ValHit(double value);

  double Value() const { return value_; }
  // Clamps to 0 ... Max, repaints, raises PositionSet(Value, CursorOnPos).
  void SetValue(double value);
  double Max() const { return max_; }
  // Max = the larger of max and 1 (the value comes down with it when above), repaints, no event.
  void SetMax(double max);
  // The host's own enabled state. Setting it repaints; setting true raises PositionSet.
  bool Enabled() const;
  void SetEnabled(bool enabled);
  // The host's background colour, then PaintMe.
  void SetBackColor(uint32_t colour);
  // The host's font size in points.
  void SetFontSize(double points);
  double TextWidth(const QString& text) const;
  double TextHeight(const QString& text) const;

  // Draws s on the host's surface at (x, y) (top left of the text, pixels as 16-bit values) in
  // the host's font. A colour other than kKeepForeColour becomes the host's fore colour first;
  // centre places it at ScaleWidth \ 2 - TextWidth \ 2. Refresh shows it at once.
  void text(const QString& s, int x, int y, bool centre, uint32_t colour = kKeepForeColour,
            bool refresh = false);
  // Shows the host's surface on screen now.
  void Refresh();

  // The value under the mouse cursor: 0 left of the host, Max right of it, else x * Max / width.
  // Not rounded or clamped.
  double CursorOnPos() const;
  // Whether hover tracking is armed (the mouse is inside).
  bool CursorInside() const { return tracking_; }
  // Whether a press is active.
  bool MouseDriving() const { return mouse_driving_; }
  int32_t ProgressHeightDelta() const { return progress_height_delta_; }
  // Vertical inset of the geometry; takes effect at the next paint.
  void SetProgressHeightDelta(int32_t delta) { progress_height_delta_ = delta; }
  QWidget* hwnd() const { return host_; }

  // The geometry for the host's present size: the track from (0, d - 5) to (W - 5, H - 5) and
  // the fill to nearest((W - 5) * Value / Max), right and bottom exclusive.
  QRect TrackRect() const;
  QRect FillRect() const;

  void WndProc(bool before, bool& handled, int32_t& result, QWidget* window, uint32_t message,
               QEvent* event, int32_t& user) override;

 signals:
  void PositionSet(double value, double cursor);
  void PositionSetByMouse(double value);
  void MouseDown();
  void MouseMove(double value, double cursor, float x);
  void MouseUp();
  void Resize();
  void MouseInside(bool inside);
  void PostRender(bool enabled);

 private:
  void Host_MouseDown(int button, int shift, float x, float y);
  void Host_MouseMove(int button, int shift, float x, float y);
  void Host_MouseUp(int button, int shift, float x, float y);
  void Host_Resize();
  // Draws the frame and the fill (or the track alone) on a cleared surface.
  void Draw(bool grey_when_disabled);
  void DrawFocusLine();
  // x in host pixels as a value: x * Max / width, 0 for a box without width.
  double ValueAt(double x) const;
  // How far a key moves the value; 0 for a key the slider does not take.
  double KeyStep(int key) const;
  double Clamped(double value) const;
  void Detach();

  QPointer<PictureBox> host_;
  GXMSubclass engine_;
  bool created_ = false;
  double max_ = 1;
  double value_ = 0;
  int32_t progress_height_delta_ = 5;
  bool mouse_driving_ = false;
  bool tracking_ = false;
  float last_x_ = 0;
  float last_y_ = 0;
};

}  // namespace tw
