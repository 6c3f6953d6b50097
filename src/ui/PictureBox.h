#pragma once
// A host box: a child widget with a persistent drawing surface (what is drawn on it stays until
// it is cleared), pixel scale, back and fore colour, font size, and the mouse, click and resize
// events with the arguments the windows expect.
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace tw {

// Mouse buttons and shift state as the events report them.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;
constexpr int kShiftMask = 1;
constexpr int kCtrlMask = 2;
constexpr int kAltMask = 4;

class PictureBox : public QWidget {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

  // The window handle the toolkit hooks and hosts its controls in.
  QWidget* hWnd() { return this; }
  // The persistent surface, as large as the box. Draw on it, then Refresh.
  QImage& hDC();

  // Pixel scale: the inner size in pixels.
  int ScaleWidth() const { return width(); }
  int ScaleHeight() const { return height(); }
  // Position and size in pixels of the parent.
  void Move(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

  // Colour values (system colour references allowed). Setting the back colour clears the box.
  uint32_t BackColor() const { return back_color_; }
  void SetBackColor(uint32_t colour);
  uint32_t ForeColor() const { return fore_color_; }
  void SetForeColor(uint32_t colour) { fore_color_ = colour; }
  // Font size in points.
  double FontSize() const { return font().pointSizeF(); }
  void SetFontSize(double points);

  // Clears the surface to the back colour.
  void Cls();
  // Shows the surface now.
  void Refresh() { repaint(); }
  // Size in pixels of a text in the box's font (lines split at line breaks).
  double TextWidth(const QString& text) const;
  double TextHeight(const QString& text) const;
  // Draws a picture onto the surface at (x, y), alpha respected.
  void PaintPicture(const QImage& picture, int x, int y);

 signals:
  void MouseDown(int button, int shift, float x, float y);
  void MouseMove(int button, int shift, float x, float y);
  void MouseUp(int button, int shift, float x, float y);
  void Click();
  void DblClick();
  void Resize();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Keeps the surface as large as the box; what was drawn stays where it was.
  void SyncSurface();

  QImage surface_;
  uint32_t back_color_;
  uint32_t fore_color_;
  bool click_pending_ = false;
};

// The button and shift arguments of a Qt mouse event.
int MouseButtonOf(Qt::MouseButton button);
int MouseButtonsOf(Qt::MouseButtons buttons);
int ShiftStateOf(Qt::KeyboardModifiers modifiers);

}  // namespace tw
