// Drawing tables and selections of items as the add-ins see them (the selection buffer and the
// macro queue are host/macros.h's), with the drawing reads of the balloon tools (setup options, view names, the
// drawing's solids). Included by host/kit.h.
#pragma once

#include "host/macros.h"
#include "host/solids.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- drawing reads ----------------------------------------------------------------------------
// A setup option of the drawing, as its file gives it (numbers in shortest form). A missing
// "default_bom_balloon_type" reads "simple_circle"; any other missing option gives NF.
ProError ProDrawingSetupOptionGet(ProDrawing drawing, const wchar_t* name, KitLine value);
// "background" and "overlay" for a sheet's own views.
ProError ProViewNameGet(ProView view, KitName name);
// A kit array of the drawing's solids, the current solid first; NF and null when it has none.
ProError ProDrawingSolidsCollect(ProDrawing drawing, ProSolid** solids);

// ---- tables (item type 84) --------------------------------------------------------------------
// Rows and columns count from 1 over the whole table: the header rows, then the repeat
// region's rows.
typedef ProModelitem ProDwgtable;

ProError ProDwgtableRowsCount(ProDwgtable* table, int* rows);
ProError ProDwgtableColumnsCount(ProDwgtable* table, int* columns);
// Header cells are comment cells; BI outside the table.
ProError ProDwgtableCellIsComment(ProDwgtable* table, int column, int row, ProBoolean* is_comment);
// The model of the region row; NF outside region cells.
ProError ProDwgtableCellRefmodelGet(ProDwgtable* table, int column, int row, ProMdl* model);
// The first-occurrence component path of the region row; NF outside region cells.
ProError ProDwgtableCellComponentGet(ProDwgtable* table, int column, int row, ProAsmcomppath* path);
// The cell a "table_cell" pick named: segment 0, row and column counted from 0. NF for any
// other selection.
ProError ProSelectionDwgtblcellGet(ProSelection selection, int* segment, int* row, int* column);

// ---- selections of items -----------------------------------------------------------------------
// A selection of the item (with the component path from its top model, or none); it has no
// view and no point.
ProError ProSelectionAlloc(ProAsmcomppath* path, ProModelitem* item, ProSelection* selection);
// Frees a selection the add-in no longer needs (copies kept by the host, such as highlights and
// the selection buffer, stay). BI with a warning for a second free.
ProError KitSelectionFree(ProSelection selection);

#ifdef __cplusplus
}
#endif
