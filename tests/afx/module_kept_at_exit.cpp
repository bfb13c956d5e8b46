// A program that loads the miniature deliverable and keeps it loaded until it exits, as a host
// keeps the configuration library, and makes its first window only after the load. The module's
// lifetime hook then runs at exit, after main returns, and looks for the module's windows.
#include <dlfcn.h>

#include <cstdio>

#include "win/window.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (!dlopen(argv[1], RTLD_NOW | RTLD_LOCAL)) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  return win::CreateWindowHandle("Static", "made after the load") ? 0 : 1;
}
