// The MFC layer's windows, dialogs, controls, data exchange, device contexts and menus.
#pragma once

#include "afx/afx.h"
#include "afx/controls.h"
#include "afx/dc.h"
#include "afx/geometry.h"
#include "afx/menu.h"
#include "afx/wnd.h"
