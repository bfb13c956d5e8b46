// Message boxes. Nothing is shown: each box is recorded (module, owner, caption, text, type)
// and answered by the scripted user (win/user.h). The module is the file of the code that
// called MessageBoxA; a layer that shows boxes for another module uses
// win::user::MessageBoxFrom.
#pragma once

#include "win/types.h"

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
