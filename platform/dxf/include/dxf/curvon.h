// Curvon_64.dll: the outside DXF and drawing library that Orsel loads at run time.
// This header declares the records the library and its callers exchange, the numbers they
// agree on and one pointer type per exported function. The functions are exported with C
// names and are found with GetProcAddress; nothing links against the library directly.
#pragma once

#include "win/types.h"

extern "C" {

// A drawing handle (non-zero) and the handle of an object inside a drawing (non-zero).
using DRW_HANDLE = HANDLE;
using DRW_OBJHANDLE = DWORD;

// Table types.
constexpr DWORD DRW_TAB_LAYER = 8;
constexpr DWORD DRW_TAB_LTYPE = 16;

// drwFindTableType search modes.
constexpr DWORD DRW_FIND_BY_NAME = 512;

// Entity types.
constexpr DWORD DRW_ENT_LINE = 1;
constexpr DWORD DRW_ENT_CIRCLE = 2;
constexpr DWORD DRW_ENT_TEXT = 7;
constexpr DWORD DRW_ENT_ARC = 8;

// Colour numbers: 256 takes the colour of the entity's layer.
constexpr int DRW_COLOR_BYLAYER = 256;

constexpr int DRW_MAX_NAME = 512;
constexpr int DRW_MAX_LTYPE_ELEMENTS = 30;

struct DrwLineTypeRecord {
  DRW_OBJHANDLE Objhandle;  // set by the library
  char Name[DRW_MAX_NAME];
  char Description[DRW_MAX_NAME];
  double PatternLength;
  int ElementCount;  // 0..DRW_MAX_LTYPE_ELEMENTS
  double Elements[DRW_MAX_LTYPE_ELEMENTS];
};

struct DrwLayerRecord {
  DRW_OBJHANDLE Objhandle;  // set by the library
  char Name[DRW_MAX_NAME];
  int Color;
  DRW_OBJHANDLE LineTypeObjhandle;
};

struct DrwEntityHeader {
  DWORD EntityType;         // DRW_ENT_*
  DRW_OBJHANDLE Objhandle;  // set by the library
  DRW_OBJHANDLE LayerObjhandle;
  DRW_OBJHANDLE LineTypeObjhandle;
  int Color;
  double LineTypeScale;
};

struct DrwPoint {
  double x;
  double y;
};

struct DrwLineData {
  DrwPoint Point0;
  DrwPoint Point1;
};

struct DrwCircleData {
  DrwPoint Center;
  double Radius;
};

// Angles in degrees, counter-clockwise from start to end.
struct DrwArcData {
  DrwPoint Center;
  double Radius;
  double StartAngle;
  double EndAngle;
};

// Text: narrow GBK, NUL-terminated. drwAddEntity copies it; exported texts belong to the list.
struct DrwTextData {
  DrwPoint Point;
  double Height;
  char* Text;
};

// Entities of a drawing as four lists of pointers, filled by drwExportEntities and released by
// drwExportEntitiesFree.
struct DrwEntityList {
  int ArcCount;
  DrwArcData** Arcs;
  int CircleCount;
  DrwCircleData** Circles;
  int LineCount;
  DrwLineData** Lines;
  int TextCount;
  DrwTextData** Texts;
};

// View of a drawing in a window: the window rectangle in pixels, the drawing point shown at the
// window's left bottom corner, and the scale (pixels per drawing unit times zoom).
struct DrwViewRecord {
  LONG WindowLeft;
  LONG WindowTop;
  LONG WindowRight;
  LONG WindowBottom;
  double ViewLeft;
  double ViewBottom;
  double PixelsPerUnit;
  double ZoomLevel;
};

// Drawing functions.
using PFN_drwCreate = DRW_HANDLE (*)();
using PFN_drwDestroy = BOOL (*)(DRW_HANDLE);
using PFN_drwAddTableType = DRW_OBJHANDLE (*)(DRW_HANDLE, DWORD table_type, LPVOID record);
using PFN_drwDeleteTableType = BOOL (*)(DRW_HANDLE, DWORD table_type, DRW_OBJHANDLE);
using PFN_drwFindTableType = DRW_OBJHANDLE (*)(DRW_HANDLE, DWORD table_type, DWORD mode, LPVOID record);
using PFN_drwAddBlock = DRW_OBJHANDLE (*)(DRW_HANDLE, LPVOID block);
using PFN_drwDeleteBlock = BOOL (*)(DRW_HANDLE, DRW_OBJHANDLE);
using PFN_drwFindBlock = DRW_OBJHANDLE (*)(DRW_HANDLE, DWORD mode, LPVOID block);
using PFN_drwAddEntity = DRW_OBJHANDLE (*)(DRW_HANDLE, DRW_OBJHANDLE block, DrwEntityHeader* header, LPVOID data);
using PFN_drwDeleteEntity = BOOL (*)(DRW_HANDLE, DRW_OBJHANDLE block, DRW_OBJHANDLE entity);
using PFN_drwChangeEntity = BOOL (*)(DRW_HANDLE, DRW_OBJHANDLE block, DrwEntityHeader* header, LPVOID data);
using PFN_drwFindEntity = DRW_OBJHANDLE (*)(DRW_HANDLE, DRW_OBJHANDLE block, DrwEntityHeader* header, LPVOID data,
                                            DWORD mode);
using PFN_drwLoadDataFromFile = BOOL (*)(DRW_HANDLE, DRW_OBJHANDLE block, DWORD flags, LPCSTR path, HWND progress);
using PFN_drwSaveDataToFile = BOOL (*)(DRW_HANDLE, DWORD flags, LPCSTR path, HWND progress);
using PFN_drwExportEntities = BOOL (*)(DRW_HANDLE, DrwEntityList* list);
using PFN_drwExportEntitiesFree = BOOL (*)(DRW_HANDLE, DrwEntityList* list);
using PFN_drwGetDrawingBorder = BOOL (*)(DRW_HANDLE, double* left, double* top, double* right, double* bottom);
using PFN_drwInitView = BOOL (*)(DRW_HANDLE, int x, int y, int width, int height);
using PFN_drwPaint = BOOL (*)(DRW_HANDLE, HANDLE device_context);
using PFN_drwGetViewProperties = BOOL (*)(DRW_HANDLE, DrwViewRecord* view);
using PFN_drwSetViewProperties = BOOL (*)(DRW_HANDLE, const DrwViewRecord* view);
using PFN_drwZoomExtents = BOOL (*)(DRW_HANDLE);

// DXF writer functions: exported so that a binding finds them; none writes anything here and
// each answers failure (0).
using PFN_dxfWriter = BOOL (*)(HANDLE, ...);

}  // extern "C"

// Names of the exports, in the order the bindings look them up.
// clang-format off
#define CURVON_DXF_WRITER_NAMES(X)                                                             \
  X(dxfWriteParamString) X(dxfWriteParamInteger) X(dxfWriteParamDouble) X(dxfCreateFile)       \
  X(dxfCloseFile) X(dxfSetCurrentColor) X(dxfSectionBegin) X(dxfSectionEnd)                   \
  X(dxfTableTypeBegin) X(dxfTableTypeEnd) X(dxfAddLayer) X(dxfSetCurrentLayer)                 \
  X(dxfAddLinetype) X(dxfSetCurrentLinetype) X(dxfAddTextStyle) X(dxfSetCurrentTextStyle)      \
  X(dxfAddDimStyle) X(dxfSetCurrentDimStyle) X(dxfLine) X(dxfCircle) X(dxfSolid) X(dxfText)    \
  X(dxfDimLinear) X(dxfArc) X(dxfInsertBlock) X(dxfBlockBegin) X(dxfBlockEnd)

#define CURVON_DRAWING_NAMES(X)                                                                \
  X(drwCreate) X(drwDestroy) X(drwAddTableType) X(drwDeleteTableType) X(drwFindTableType)      \
  X(drwAddBlock) X(drwDeleteBlock) X(drwFindBlock) X(drwAddEntity) X(drwDeleteEntity)          \
  X(drwChangeEntity) X(drwFindEntity) X(drwLoadDataFromFile) X(drwSaveDataToFile)              \
  X(drwExportEntities) X(drwExportEntitiesFree) X(drwGetDrawingBorder) X(drwInitView)          \
  X(drwPaint) X(drwGetViewProperties) X(drwSetViewProperties) X(drwZoomExtents)
// clang-format on
