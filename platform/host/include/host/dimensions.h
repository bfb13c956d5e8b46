// Dimensions of drawings and solids as the add-ins see them: visits, values, overrides, text
// lines and display updates. Included by host/drawing.h.
//
// A dimension is an item {8 or 28, id, owner}; the owner is the drawing or solid that holds it.
// Every call gives BI for a null, dead or foreign owner, an item that is no dimension of its
// owner, or a null out-pointer.
#pragma once

#include "host/kit.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef ProModelitem ProDimension;
typedef void* ProAppData;

// The visit shapes of the feature visit: the filter answers 0 to visit, KIT_CONTINUE (-7) to
// skip and anything else to stop the visit with that status; a non-zero action result stops the
// visit and is returned. A full visit returns 0, an empty one too. Visits run in ascending id.
typedef ProError (*ProDimensionVisitAction)(ProDimension* dimension, ProError status, ProAppData data);
typedef ProError (*ProDimensionFilterAction)(ProDimension* dimension, ProAppData data);

// The drawing's own dimensions of one type (8 or 28; BI for other types or a model that is no
// drawing). A null filter admits every dimension.
ProError ProDrawingDimensionVisit(ProDrawing drawing, int type, ProDimensionVisitAction action,
                                  ProDimensionFilterAction filter, ProAppData data);
// The solid's own dimensions: reference dimensions (28) when refdim is true, else the others (8).
// BI for a drawing.
ProError ProSolidDimensionVisit(ProSolid solid, ProBoolean refdim, ProDimensionVisitAction action,
                                ProDimensionFilterAction filter, ProAppData data);

// The first solid of the drawing; NF when it has none or it is not in session.
ProError ProDrawingCurrentsolidGet(ProDrawing drawing, ProSolid* solid);

// The dimension's value (nominal, in model units).
ProError ProDimensionValueGet(ProDimension* dimension, double* value);
// The nominal value, as ProDimensionValueGet.
ProError ProDimensionNomvalueGet(ProDimension* dimension, double* value);
// The override value (0 when none was ever given).
ProError ProDimensionOverridevalueGet(ProDimension* dimension, double* value);
// 0: the value is shown; 1: the override value is shown.
ProError ProDimensionValuedisplayGet(ProDimension* dimension, int* display);

// The text lines, a new kit array of new wide strings freed with ProWstringproarrayFree (an
// empty array for a dimension without lines).
ProError ProDimensionTextWstringsGet(ProDimension* dimension, wchar_t*** lines);
// Replaces the text lines with those of a kit array of KitLine (each at most 80 wide characters,
// else BI and nothing changes); an element size other than sizeof(KitLine) is logged as a warning.
ProError ProDimensionTextSet(ProDimension* dimension, KitLine* lines);
// Redisplays the dimension; each call is counted (host::DimensionDisplayUpdates).
ProError ProDimensionDisplayUpdate(ProDimension* dimension);

#ifdef __cplusplus
}
#endif
