// The weld dialog's icons (weld_icons.cpp): which numbers have one.
#pragma once

namespace weld_icons {

// Whether the icon number has an image: 128, 135-159, 161-168, 172-200.
bool HasIcon(int id);
// Whether the icons are registered for the module (links the icon set into it).
bool Registered();

}  // namespace weld_icons
