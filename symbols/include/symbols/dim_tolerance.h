// The tolerance texts of dimensions: after a regeneration, every dimension of the current drawing
// and of its solid has the zones of its first text line rewritten through Orsel's GC_UPDATE for
// its current value, from the tables of the add-in folder's "iso".
#pragma once

#include <string>
#include <vector>

#include "host/kit.h"

// The notification-22 callback: with a drawing current, runs UpdateDimensionTolerances; 0.
int NotifyUpdateDimTolerances();

// Visits the drawing's dimensions (8, then 28) and its current solid's (no reference
// dimensions) with UpdateDimensionTolerance. GC_UPDATE is bound once for the whole run, so a
// missing export is reported once. True.
bool UpdateDimensionTolerances(ProDrawing drawing);

// The text lines of a dimension as the host holds them (wide, so a line holding a character
// outside GBK keeps it); false when they cannot be read.
bool GetDimensionTextLines(ProDimension* dimension, std::vector<std::wstring>* lines);
// Sets the lines, taken as data. False, and nothing set, when a line is longer than one host
// line (80 characters) or the host refuses them.
bool SetDimensionTextLines(ProDimension* dimension, const std::vector<std::wstring>& lines);
