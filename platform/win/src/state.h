// Links between the parts of the Windows layer (not installed).
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

namespace win {

void DropWindowTimers(HWND hwnd);
void ResetWindows();
// Puts the window in front, null included (SetForegroundWindow refuses null).
void SetForeground(HWND hwnd);
void ResetTimers();
void ResetHooks();
void ResetProcesses();
void ResetUser();
// "WIN_DRIVE_X=root" for each configured drive, for the environment of a started program.
std::vector<std::string> DriveRootEnvironment();

}  // namespace win
