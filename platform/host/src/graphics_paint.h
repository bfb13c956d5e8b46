// The repaint's graphics context (graphics.cpp), for the repaint in ui.cpp.
#pragma once

#include <functional>

namespace host::detail {
// Makes an OSMesa context of the current window's pixel size current (cleared to white), runs
// fire, keeps the pixels and releases the context. Without a window or pixels: fire alone.
void PaintCurrentWindow(const std::function<void()>& fire);
}  // namespace host::detail
