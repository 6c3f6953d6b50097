#include "DialogKeys.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace tw {

DialogKeys::DialogKeys(QWidget* window, ButtonOf default_button, ButtonOf close_button)
    : QObject(window), window_(window), default_button_(std::move(default_button)),
      close_button_(std::move(close_button)) {
  window->installEventFilter(this);
}

bool DialogKeys::IsSingleLineField(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    // A date field's own line edit belongs to its spin box.
    if (qobject_cast<const QAbstractSpinBox*>(w) != nullptr) return true;
    if (w->isWindow()) break;
  }
  return qobject_cast<const QLineEdit*>(widget) != nullptr;
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & ~(Qt::KeypadModifier)) return false;
  QAbstractButton* button = nullptr;
  if (key->key() == Qt::Key_Escape) {
    button = close_button_ ? close_button_() : nullptr;
  } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    if (IsSingleLineField(QApplication::focusWidget())) button = default_button_ ? default_button_() : nullptr;
  }
  if (button == nullptr || !button->isVisibleTo(window_) || !button->isEnabled()) return false;
  button->click();
  return true;
}

void SetFieldName(QWidget* field, const QString& name) {
  if (field == nullptr) return;
  if (field->accessibleName().isEmpty()) field->setAccessibleName(name);
  // A list box reads as its current item, and a label in a box of its own is not found by Qt:
  // the name goes with the field as its description too.
  if (qobject_cast<QComboBox*>(field) != nullptr && field->accessibleDescription().isEmpty()) {
    field->setAccessibleDescription(name);
  }
}

void SetBuddy(QWidget* label, QWidget* field) {
  auto* text = qobject_cast<QLabel*>(label);
  if (text == nullptr || field == nullptr) return;
  text->setBuddy(field);
  SetFieldName(field, text->text());
}

}  // namespace tw
