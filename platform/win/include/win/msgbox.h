// Message boxes. Nothing is shown: each box is recorded (module, owner, caption, text, type)
// and answered by the scripted user.
#pragma once

#include "win/types.h"

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
