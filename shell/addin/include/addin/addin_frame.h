// What Dravik and Tessin share of their frame: the add-in folder, the command access functions
// and the registration of a command table.
#pragma once

#include "afx/cstring.h"
#include "host/kit.h"

// The add-in folder as the host reports it for the calling add-in; file names are this path plus
// a relative name. (text_folder.cpp: an object of its own, so a test may define its own folder.)
CString GetTextFolder();

// Command access functions: 3 offers the command, 1 refuses it; 1 also without a current model
// or when its type cannot be read. The access mode is not read.
int AccessPartOrAsm(int mode);
int AccessAssembly(int mode);
int AccessDrawing(int mode);
int AccessAnyModel(int mode);

// One row of a command table.
struct CommandRow {
  char parent[32];
  char name[32];
  char label[32];
  char help[32];
  int submenu;  // set: the row adds a sub-menu of its parent instead of a command
  char neighbour[32];
  char icon[36];
  int (*action)(void);
  int (*access)(int);
};

// Registers the rows in order through the given menu message file: a sub-menu row adds its
// sub-menu; a command row its action, push button, icon and designation.
void RegisterCommandRows(const CommandRow* rows, int count, const wchar_t* msg_file);
