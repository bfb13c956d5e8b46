// The library folder: the folder of the file of the module that holds Orsel's code, in Windows
// form without a trailing backslash. Every relative path of the user-symbol library is joined
// to it with a backslash.
#pragma once

#include "afx/cstring.h"

// Folder of the module that contains the given address (empty when no module holds it).
CString GetModuleFolder(const void* address_in_module);

// Computes the library folder from this module and keeps it library-wide.
void ComputeLibraryFolder();
const CString& LibraryFolder();
