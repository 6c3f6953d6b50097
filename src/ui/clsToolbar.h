#pragma once
// A flat image-button toolbar in a host box. Buttons show images only (their texts are their
// tooltips), get command ids 1, 2, 3 ... in the order they are added, and report a click through
// ButtonClick. Buttons are laid out from the left, hidden ones taking no room.
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <vector>

#include "ui/GXMSubclass.h"

class QToolButton;

namespace tw {

class PictureBox;

// Button styles of AddButton.
constexpr int kToolButtonNormal = 0;
constexpr int kToolButtonSeparator = 1;

class clsToolbar : public QObject, public GXISubclass {
  Q_OBJECT

 public:
  // The longest tooltip a button keeps, in characters.
  static constexpr int kMaxToolTip = 80;
  // The room a separator takes, in pixels.
  static constexpr int kSeparatorWidth = 8;

  clsToolbar() = default;
  ~clsToolbar() override;
  clsToolbar(const clsToolbar&) = delete;
  clsToolbar& operator=(const clsToolbar&) = delete;

  // The box that will hold the toolbar; set it before Create.
  void TargetPictureBox(PictureBox* host) { host_ = host; }
  PictureBox* TargetPictureBox() const { return host_; }

  // Creates the toolbar at (0, 0) with the host's size, for square images of size x size
  // pixels, and follows the host's size from then on. Once only; nothing without a host.
  void Create(int size);

  // The toolbar's images, square, of the size given to Create.
  const QList<QImage>& ImageList() const { return images_; }
  // Their 2x drawings (device pixel ratio 2), by the same index; may be shorter or empty.
  const QList<QImage>& ImageList2x() const { return images_2x_; }
  // Replaces the images; their 2x drawings are forgotten.
  void SetImageList(const QList<QImage>& images);
  // Adds the bitmap's images (cut left to right into squares) to the image list, with every
  // pixel of the mask colour made transparent. `bitmap_2x`, when given, is the same strip drawn
  // at twice the pixels; a screen scaled above 100 % shows its images instead.
  void AddBitmap(const QImage& bitmap, QRgb mask_colour, const QImage& bitmap_2x = QImage());

  // Adds a button showing the image of that index (style kToolButtonSeparator: a gap). Its
  // command id is the number of buttons before it plus 1, which it returns; its tooltip is the
  // first 80 characters of text (none when empty). Buttons start visible and enabled.
  int AddButton(const QString& text, int image, int style = kToolButtonNormal);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }

  // Per button, by command id; an unknown id reads as -1 / false and ignores a change.
  int ButtonImage(int command) const;
  void SetButtonImage(int command, int image);
  bool Visible(int command) const;
  void SetVisible(int command, bool visible);
  bool Enabled(int command) const;
  void SetEnabled(int command, bool enabled);
  QString ToolTip(int command) const;

  // The toolbar window inside the host, and a button's widget (null for an unknown id or before
  // Create), for layout and tests.
  QWidget* hWnd() const { return bar_; }
  QToolButton* Button(int command) const;
  // The size of one button, and the height the host needs to show the toolbar whole.
  QSize ButtonSize() const { return button_size_; }
  int Height() const { return button_size_.height(); }

  void WndProc(bool before, bool& handled, int32_t& result, QWidget* window, uint32_t message,
               QEvent* event, int32_t& user) override;

 signals:
  // A button was clicked; the low word holds its command id.
  void ButtonClick(int command);

 private:
  struct Entry {
    QToolButton* widget = nullptr;  // null for a separator
    int image = -1;
    QString tip;
    bool visible = true;
    bool separator = false;
  };

  const Entry* Find(int command) const;
  Entry* Find(int command);
  void ShowImage(const Entry& entry) const;
  void Layout();

  QPointer<PictureBox> host_;
  QPointer<QWidget> bar_;
  GXMSubclass engine_;
  int image_size_ = 0;
  QSize button_size_;
  QList<QImage> images_;
  QList<QImage> images_2x_;
  std::vector<Entry> buttons_;
};

}  // namespace tw
