#pragma once
// Style bits of a window, changed in place: the edge bits of the extended style show as the
// frame of a QFrame (static edge: a thin sunken line, client edge: a deeper sunken frame,
// window edge: a raised one).
#include <cstdint>

class QWidget;

namespace tw {

inline constexpr int32_t GWL_STYLE = -16;
inline constexpr int32_t GWL_EXSTYLE = -20;
inline constexpr uint32_t WS_EX_WINDOWEDGE = 0x100;
inline constexpr uint32_t WS_EX_CLIENTEDGE = 0x200;
inline constexpr uint32_t WS_EX_STATICEDGE = 0x20000;

// The style bits kept for the window at the index (0 until first changed).
uint32_t WindowStyleBits(const QWidget* window, int32_t index);
// Clears `remove`, sets `add`, keeps the result, redraws the frame without moving or sizing
// the window, and returns the new bits.
uint32_t ChangeWindowStyle(QWidget* window, int32_t index, uint32_t add, uint32_t remove);

}  // namespace tw
