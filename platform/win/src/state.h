// Links between the parts of the Windows layer (not installed).
#pragma once

#include "win/types.h"

namespace win {

void DropWindowTimers(HWND hwnd);
void ResetWindows();
void ResetTimers();
void ResetHooks();
void ResetProcesses();
void ResetUser();

}  // namespace win
