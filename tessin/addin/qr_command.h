// The QR command of Tessin and the about box shown before it.
#pragma once

#include "qr_bitmap.h"
#include "symbols/sym_draw.h"

// Shows the about box under Tessin's module state; 0.
int ShowAboutBox();
// QR_CODE: the about box, the QR dialog, a picked point, then the code placed there as a symbol
// of lines sized to the settings' edge length; 0.
int CmdQrCode();
// One vertical line per run, a module being dot wide: the symbol grows right and down from
// (dot, -dot).
void MakeQrLines(const qr_runs& runs, double dot, sym_draw_data* lines);
