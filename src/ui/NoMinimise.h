#pragma once
// A window with no task bar entry could not be found again once minimised (a window manager may
// still offer to minimise it), so it comes straight back.
class QEvent;
class QWidget;

namespace tw {

// Called from the window's changeEvent with its event: a change of state to minimised is
// undone as soon as the event has been handled; every other event is left alone.
void UndoMinimise(QWidget* window, const QEvent* event);

}  // namespace tw
