#pragma once
// Words for a screen reader on surfaces that draw their own text (the status line, the desktop
// clock, a note): the surface reads as its text, with a role fitting what it is, and a reader
// is told each time the text changes.
#include <QAccessible>
#include <QString>

class QWidget;

namespace tw {

// The role the surface reads with (for example a status bar); set it before a reader first
// asks for the surface, as Qt keeps what it answered once.
void SetAccessibleRole(QWidget* surface, QAccessible::Role role);

// The surface's text becomes its accessible name; a changed text raises a name-changed event,
// the same text again raises nothing.
void SetAccessibleText(QWidget* surface, const QString& text);

}  // namespace tw
