// The check behind USER_DIM_CHECK: the dimensions of the current drawing and of its current solid
// whose shown value overrides the real one are listed in the status-line list and highlighted.
#pragma once

#include "afx/cstring.h"
#include "host/kit.h"

// Appends one line per overridden dimension to the status-line list, highlights each in colour
// 19, and sets the result line (GBK). Always true.
bool FindOverriddenDimensions(CString* result);

// The dimension-visit action: appends the visited item to the kit array of ProModelitem whose
// address is the visit data; 0 (go on).
ProError VisitOverriddenDimension(ProDimension* dimension, ProError status, ProAppData list);
