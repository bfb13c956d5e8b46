// Links between the parts of the Windows layer (not installed).
#pragma once

#include <string>
#include <vector>

#include "win/types.h"
#include "win/window_state.h"

namespace win {

void DropWindowTimers(HWND hwnd);
// Drops the messages posted to a window (it is being destroyed).
void DropWindowMessages(HWND hwnd);
// Frees a window's paint surface.
void ReleaseSurface(cairo_surface_t* surface);
// A registered class: its kind and procedure; false when unknown.
bool WindowClassKnown(const std::string& class_name, WindowKind* kind, WindowHandler* proc);
void ResetUi();
void ResetMenus();
void ResetGdi();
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
