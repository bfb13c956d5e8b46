// The library folder: the folder of the file of the module that holds Orsel's code, in Windows
// form without a trailing backslash.
#pragma once

#include <string>

// Folder of the module that contains the given address ("" when it cannot be found).
std::string GetModuleFolder(const void* address_in_module);

// Computes the library folder from this module and keeps it library-wide.
void ComputeLibraryFolder();
const std::string& LibraryFolder();
