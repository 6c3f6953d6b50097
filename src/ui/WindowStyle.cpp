/*
 * Keeps style bits as dynamic properties on the widget itself, so they last as long as it does,
 * and turns the extended edge bits into a QFrame's look.
 */
#include "WindowStyle.h"

#include <QFrame>
#include <QVariant>
#include <QWidget>

namespace tw {

namespace {

const char* PropertyName(int32_t index) { return index == GWL_EXSTYLE ? "tw_exstyle" : "tw_style"; }

void ShowEdges(QFrame* frame, uint32_t bits) {
  // The first match wins: with all three edge bits set, the frame gets the thin sunken line.
  if (bits & WS_EX_STATICEDGE) {
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
  } else if (bits & WS_EX_CLIENTEDGE) {
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
  } else if (bits & WS_EX_WINDOWEDGE) {
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(1);
  } else {
    frame->setFrameStyle(QFrame::NoFrame);
  }
}

}  // namespace

uint32_t WindowStyleBits(const QWidget* window, int32_t index) {
  if (window == nullptr) return 0;
  return window->property(PropertyName(index)).toUInt();
}

uint32_t ChangeWindowStyle(QWidget* window, int32_t index, uint32_t add, uint32_t remove) {
  if (window == nullptr) return 0;
  // Removal comes before adding, so a bit in both masks ends up set; a `remove` of all ones
  // replaces the whole value.
  const uint32_t bits = (WindowStyleBits(window, index) & ~remove) | add;
  window->setProperty(PropertyName(index), QVariant::fromValue(bits));
  if (index == GWL_EXSTYLE) {
    if (auto* frame = qobject_cast<QFrame*>(window)) ShowEdges(frame, bits);
  }
  window->update();
  return bits;
}

}  // namespace tw
