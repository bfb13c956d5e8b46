// Leader arrow styles: the leaders of the given balloons end in a filled dot, set by selecting
// the balloons and running the host's arrow-style command as a macro.
#pragma once

#include <vector>

#include "host/kit.h"

// Selects the symbol instances of the drawing named by ids (others are passed over) and queues
// the filled-dot macro. True.
bool SetArrowStyleFilledDot(ProDrawing drawing, std::vector<int> ids);
