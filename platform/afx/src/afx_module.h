// The module states of the MFC layer, apart from the windows (not installed): a console program
// links them without the window and drawing parts of the runtime.
#pragma once

#include "afx/afx.h"

namespace afx {

// Makes a state current (null: the program's) and returns the one that was.
AFX_MODULE_STATE* SwapModuleState(AFX_MODULE_STATE* state);

}  // namespace afx
