#pragma once
// The keys every dialog-like window of the program shares: Escape presses the window's close
// button, Return or Enter in a single-line field presses its default button. The buttons are
// asked for at each key, since a window shows different ones by its mode; a null, hidden or
// disabled button leaves the key alone.
#include <QObject>
#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

namespace tw {

class DialogKeys : public QObject {
 public:
  using ButtonOf = std::function<QAbstractButton*()>;
  // Watches the keys that reach the window (the ones its fields leave to it); owned by it.
  DialogKeys(QWidget* window, ButtonOf default_button, ButtonOf close_button);

  // Whether a key on that widget counts as Return in a single-line field.
  static bool IsSingleLineField(const QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  ButtonOf default_button_;
  ButtonOf close_button_;
};

// The name a screen reader gives a field, unless it has one; a combo box (which reads as its
// current item) gets it as its description too.
void SetFieldName(QWidget* field, const QString& name);

// Makes each label the buddy of its field and gives the field the label's text as its name.
void SetBuddy(QWidget* label, QWidget* field);

}  // namespace tw
