// A Curvon_64.dll that lacks one writer and one drawing function (see partial_curvon.map).
#include "dxf/curvon.h"

#define PARTIAL_EXPORT(name) \
  extern "C" __attribute__((visibility("default"))) long name(void*, ...) { return 0; }
CURVON_DXF_WRITER_NAMES(PARTIAL_EXPORT)
CURVON_DRAWING_NAMES(PARTIAL_EXPORT)
