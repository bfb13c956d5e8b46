// Menu 138: empty; the weld dialog inserts its symbol palettes into it.
#include "resource.h"

extern const win::MenuTemplate kPaletteMenu = {CTL(IDR_PALETTE_MENU), {}};
