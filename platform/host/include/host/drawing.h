// Drawings as the add-ins see them: sheets, views and units, draft entities, notes and their
// attachments, symbol definitions and instances, leaders and variable texts, item selections,
// drawing templates, component paths and transforms. Included by host/kit.h.
//
// Handles to data (ProDtl...data, ProDtlattach, ProDtlnoteline, ProDtlnotetext, ProDtlvartext,
// ProDtlsymdefattach, ProSelection) point to host objects checked on every call: a null, freed,
// foreign or wrong-kind handle gives BI and a warning. Set/Add copy their argument; Get/Collect
// return new copies the caller owns and frees; arrays are kit arrays (ProArrayAlloc).
#pragma once

#include "host/kit.h"
#include "host/sheet_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- plain data -----------------------------------------------------------------------------
typedef double KitVector[3];
typedef double KitUv[2];
// Row-vector matrices: p' = [x y z 1] * M. Rows 0-2 are the mapped axes, row 3 the translation.
typedef double KitMatrix[4][4];

typedef struct {
  int method;  // 0 default, 1 palette index, 2 RGB
  int value;   // palette: 0 black, 1 dark grey, 2 blue, 3 red, 4 green, 5 yellow, 6 cyan, 7 magenta
} KitColor;
enum { KIT_COLOR_DEFAULT = 0, KIT_COLOR_INDEX = 1, KIT_COLOR_RGB = 2 };

typedef ProMdl ProDrawing;
typedef ProMdl ProSolid;

// ---- items ----------------------------------------------------------------------------------
typedef struct {
  int type;
  int id;
  ProMdl owner;
} ProModelitem;

typedef ProModelitem ProDtlnote;
typedef ProModelitem ProDtlentity;
typedef ProModelitem ProDtlsyminst;
typedef ProModelitem ProDtlsymdef;
typedef ProModelitem ProFeature;

// Item types.
enum {
  KIT_TYPE_SURFACE = 5,
  KIT_TYPE_EDGE = 6,
  KIT_TYPE_DIMENSION = 8,
  KIT_TYPE_REF_DIMENSION = 28,
  KIT_TYPE_NOTE = 68,
  KIT_TYPE_SYMBOL_INSTANCE = 76,
  KIT_TYPE_DRAFT_ENTITY = 77,
  KIT_TYPE_TABLE = 84,
  KIT_TYPE_FEATURE = 1101,
  KIT_TYPE_VIEW = 1102,
  KIT_TYPE_SYMBOL_DEFINITION = 1103
};

// A drawing view: a model view, or a sheet's background or overlay view.
typedef struct KitViewObj* ProView;

// A component path from the top assembly down.
typedef struct {
  ProSolid owner;
  int comp_id_table[32];
  int table_num;
} ProAsmcomppath;

// ---- model data, files, templates -----------------------------------------------------------
ProError ProMdlDataGet(ProMdl mdl, KitMdldata* data);
// Erases the model from the session (its windows close).
ProError ProMdlDelete(ProMdl mdl);
// Splits a path at "\" or "/": dir keeps its final separator, ext has no dot, version is the
// numeric suffix ("x.sym.3") or 0.
ProError ProFilenameParse(const wchar_t* path, KitPath dir, KitName name, KitName ext, int* version);
// A new drawing named name from the template (a .drw file with no items; a path, or a name looked
// up in the template folders) showing the model of data. NF: no template; FD: name in session.
ProError ProDrawingFromTmpltCreate(const wchar_t* name, const wchar_t* template_name, KitMdldata* data, int options,
                                   ProDrawing* drawing);

// ---- sheets, views, units -------------------------------------------------------------------
typedef struct {
  ProMdl owner;
  wchar_t name[32];  // "mm", "cm", "m", "inch", "ft"
} KitUnititem;

// to = from * scale + offset
typedef struct {
  double scale;
  double offset;
} KitUnitconv;

ProError ProDrawingCurrentSheetGet(ProDrawing drawing, int* sheet);
ProError ProDrawingSheetUnitsGet(ProDrawing drawing, int sheet, KitUnititem* units);
// NF for an unknown unit.
ProError ProUnitConversionCalculate(KitUnititem* from, KitUnititem* to, KitUnitconv* conv);
ProError ProDrawingBackgroundViewGet(ProDrawing drawing, int sheet, ProView* view);
ProError ProDrawingOverlayviewGet(ProDrawing drawing, int sheet, ProView* view);
// The view's model-to-drawing transform (to_drawing true) or its inverse; the identity for
// background and overlay views.
ProError ProDrawingViewTransformGet(ProDrawing drawing, ProView view, ProBoolean to_drawing, KitMatrix matrix);

// ---- curves ---------------------------------------------------------------------------------
enum { KIT_CURVE_LINE = 2, KIT_CURVE_ARC = 3, KIT_CURVE_CIRCLE = 10 };

typedef struct {
  KitPoint3d end1, end2;
} KitLinedata;

// An arc in the plane of vector1 and vector2 about origin, from start_angle to end_angle
// (radians, counter-clockwise from vector1).
typedef struct {
  KitVector vector1, vector2;
  KitPoint3d origin;
  double start_angle, end_angle, radius;
} KitArcdata;

typedef struct {
  KitPoint3d center;
  double radius;
  KitVector normal;
} KitCircledata;

// Plain data: a caller may also point a ProCurvedata at one of its own.
typedef struct {
  int type;  // KIT_CURVE_*
  union {
    KitLinedata line;
    KitArcdata arc;
    KitCircledata circle;
  } d;
} KitCurvedata;
typedef KitCurvedata* ProCurvedata;

ProError ProCurvedataAlloc(ProCurvedata* curve);
ProError KitCurveLineInit(ProCurvedata curve, const double end1[3], const double end2[3]);
ProError KitCurveArcInit(ProCurvedata curve, const double vector1[3], const double vector2[3], const double origin[3],
                         double start_angle, double end_angle, double radius);
ProError KitCurvedataFree(ProCurvedata curve);

// ---- draft entities -------------------------------------------------------------------------
typedef struct KitDtlentitydataObj* ProDtlentitydata;

ProError ProDtlentitydataAlloc(ProDrawing drawing, ProDtlentitydata* data);
ProError ProDtlentitydataFree(ProDtlentitydata data);
ProError ProDtlentitydataCurveSet(ProDtlentitydata data, ProCurvedata curve);
// Fills the caller's curve.
ProError ProDtlentitydataCurveGet(ProDtlentitydata data, ProCurvedata curve);
// -1 draws the default width.
ProError ProDtlentitydataWidthSet(ProDtlentitydata data, double width);
ProError ProDtlentitydataViewSet(ProDtlentitydata data, ProView view);
ProError ProDtlentitydataColorSet(ProDtlentitydata data, KitColor* color);
ProError ProDtlentitydataColorGet(ProDtlentitydata data, KitColor* color);

// In the symbol definition when one is given, else on the view's sheet; shown at once.
ProError ProDtlentityCreate(ProDrawing drawing, ProDtlsymdef* symdef, ProDtlentitydata data, ProDtlentity* entity);
ProError ProDtlentityDataGet(ProDtlentity* entity, ProView view, ProDtlentitydata* data);
ProError ProDtlentityDelete(ProDtlentity* entity);

// ---- selections -----------------------------------------------------------------------------
typedef struct KitSelectionObj* ProSelection;

// The next item selection of the scripted user, cut to max_count unless it is -1. The array
// belongs to the host. UA when the user cancels.
ProError ProSelect(const char* filter, int max_count, void* preselections, void* filter_functions, void* selection_env,
                   void* applications, ProSelection** selections, int* count);
ProError ProSelectionModelitemGet(ProSelection selection, ProModelitem* item);
// NF without a view.
ProError ProSelectionViewGet(ProSelection selection, ProView* view);
// The pick point in view space, for model geometry also through the inverse component path.
// NF without a point.
ProError ProSelectionPoint3dGet(ProSelection selection, KitPoint3d point);
// Empty (table_num 0) when the selection has no path.
ProError ProSelectionAsmcomppathGet(ProSelection selection, ProAsmcomppath* path);
// A temporary circle (window renders only).
ProError ProGraphicsCircleDraw(const double center[3], double radius);

// ---- attachments ----------------------------------------------------------------------------
typedef struct KitDtlattachObj* ProDtlattach;
// 1 free (a view, null for the overlay, and a location); 2 parametric (a selection);
// 3 on a detail item and 4 parametric with an offset (from files only).
enum { KIT_ATTACH_FREE = 1, KIT_ATTACH_PARAMETRIC = 2, KIT_ATTACH_ON_ITEM = 3, KIT_ATTACH_OFFSET = 4 };

ProError ProDtlattachAlloc(int type, ProView view, const double location[3], ProSelection selection,
                           ProDtlattach* attach);
// location: the drawing point for every type; selection: a copy, or null for type 1.
ProError ProDtlattachGet(ProDtlattach attach, int* type, ProView* view, KitPoint3d location, ProSelection* selection);
ProError ProDtlattachFree(ProDtlattach attach);

// ---- notes ----------------------------------------------------------------------------------
typedef struct KitDtlnotedataObj* ProDtlnotedata;
typedef struct KitDtlnotelineObj* ProDtlnoteline;
typedef struct KitDtlnotetextObj* ProDtlnotetext;

ProError ProDtlnotetextAlloc(ProDtlnotetext* text);
// At most 80 wide characters.
ProError ProDtlnotetextStringSet(ProDtlnotetext text, const wchar_t* string);
// A new wide string, freed with ProWstringFree.
ProError ProDtlnotetextStringGet(ProDtlnotetext text, wchar_t** string);
// BI for a value not greater than 0.
ProError ProDtlnotetextHeightSet(ProDtlnotetext text, double height);
ProError ProDtlnotetextWidthSet(ProDtlnotetext text, double width_factor);
ProError ProDtlnotetextFontSet(ProDtlnotetext text, const wchar_t* font);
ProError ProDtlnotetextThicknessSet(ProDtlnotetext text, double thickness);
ProError KitDtlnotetextFree(ProDtlnotetext text);

ProError ProDtlnotelineAlloc(ProDtlnoteline* line);
// Appends a copy; a line holds at most 80 wide characters.
ProError ProDtlnotelineTextAdd(ProDtlnoteline line, ProDtlnotetext text);
// A kit array of new ProDtlnotetext copies.
ProError ProDtlnotelineTextsCollect(ProDtlnoteline line, ProDtlnotetext** texts);
ProError KitDtlnotelineFree(ProDtlnoteline line);

ProError ProDtlnotedataAlloc(ProDrawing drawing, ProDtlnotedata* data);
ProError ProDtlnotedataFree(ProDtlnotedata data);
ProError ProDtlnotedataAttachmentSet(ProDtlnotedata data, ProDtlattach attach);
ProError ProDtlnotedataAttachmentGet(ProDtlnotedata data, ProDtlattach* attach);
// A kit array of new ProDtlattach copies (possibly empty).
ProError ProDtlnotedataLeadersCollect(ProDtlnotedata data, ProDtlattach** leaders);
ProError ProDtlnotedataColorSet(ProDtlnotedata data, KitColor* color);
ProError ProDtlnotedataColorGet(ProDtlnotedata data, KitColor* color);
// Degrees, counter-clockwise.
ProError ProDtlnotedataAngleSet(ProDtlnotedata data, double angle);
// lines: a kit array of ProDtlnoteline, copied.
ProError ProDtlnoteldataLinesSet(ProDtlnotedata data, ProDtlnoteline* lines);
// A kit array of new ProDtlnoteline copies (possibly empty).
ProError ProDtlnotedataLinesCollect(ProDtlnotedata data, ProDtlnoteline** lines);

// In the symbol definition when one is given, else on its view's sheet (the current sheet for
// the overlay); hidden until shown. BI without an attachment or lines.
ProError ProDtlnoteCreate(ProDrawing drawing, ProDtlsymdef* symdef, ProDtlnotedata data, ProDtlnote* note);
// Display modes 0 and 1 give the same stored text.
ProError ProDtlnoteDataGet(ProDtlnote* note, ProDtlsymdef* symdef, int display_mode, ProDtlnotedata* data);
ProError ProDtlnoteShow(ProDtlnote* note);
// Hides the note; it stays in the drawing.
ProError ProDtlnoteRemove(ProDtlnote* note);
ProError ProDtlnoteDelete(ProDtlnote* note);
// The envelope of line line_index: [0] lower-left, [1] lower-right, [2] upper-left,
// [3] upper-right, in drawing (or definition) coordinates, z 0. BI for a line out of range.
ProError ProDtlnoteLineEnvelopeGet(ProDtlnote* note, int line_index, KitPoint3d envelope[4]);
// The notes of a sheet (sheet -1: every sheet), or of the definition when one is given; hidden
// ones included, ascending id. A kit array of ProDtlnote; NF and null when there are none.
ProError ProDrawingDtlnotesCollect(ProDrawing drawing, ProDtlsymdef* symdef, int sheet, ProDtlnote** notes);

// ---- symbol definitions ---------------------------------------------------------------------
typedef struct KitDtlsymdefdataObj* ProDtlsymdefdata;
typedef struct KitDtlsymdefattachObj* ProDtlsymdefattach;
// Height types.
enum { KIT_SYMDEF_FIXED = 0, KIT_SYMDEF_VARIABLE = 1 };
// Attach types of definitions and instances.
enum {
  KIT_SYMATTACH_FREE = 0,
  KIT_SYMATTACH_LEFT_LEADER = 1,
  KIT_SYMATTACH_RIGHT_LEADER = 2,
  KIT_SYMATTACH_ON_ITEM = 4,
  KIT_SYMATTACH_NORMAL_TO_ITEM = 5
};

ProError ProDtlsymdefattachAlloc(int type, int entity_id, double parameter, const double location[3],
                                 ProDtlsymdefattach* attach);
ProError ProDtlsymdefattachFree(ProDtlsymdefattach attach);

ProError ProDtlsymdefdataAlloc(ProDrawing drawing, ProDtlsymdefdata* data);
ProError ProDtlsymdefdataFree(ProDtlsymdefdata data);
// The definition's name is the path's last component without its extension (at most 31).
ProError ProDtlsymdefdataPathSet(ProDtlsymdefdata data, const wchar_t* path);
ProError ProDtlsymdefdataNameGet(ProDtlsymdefdata data, KitName name);
ProError ProDtlsymdefdataHeighttypeSet(ProDtlsymdefdata data, int height_type);
ProError ProDtlsymdefdataAttachAdd(ProDtlsymdefdata data, ProDtlsymdefattach attach);

// A new empty definition; duplicate names are accepted.
ProError ProDtlsymdefCreate(ProDrawing drawing, ProDtlsymdefdata data, ProDtlsymdef* symdef);
ProError ProDtlsymdefDataGet(ProDtlsymdef* symdef, ProDtlsymdefdata* data);
// Replaces the name, the attachment options and the height type.
ProError ProDtlsymdefModify(ProDtlsymdef* symdef, ProDtlsymdefdata data);
// Deletes a definition with its entities and notes. NP while an instance of it exists.
ProError ProDtlsymdefDelete(ProDtlsymdef* symdef);
// Reads dir + name + ".sym". A definition already retrieved from that file is returned, read
// again in place when update is true. NF: no such file; GE: malformed.
ProError ProDrawingDtlsymdefRetrieve(ProDrawing drawing, const wchar_t* dir, const wchar_t* name, int version,
                                     ProBoolean update, ProDtlsymdef* symdef);

// ---- variable texts -------------------------------------------------------------------------
typedef struct KitDtlvartextObj* ProDtlvartext;

// Prompt and value of at most 80 wide characters each.
ProError ProDtlvartextAlloc(const wchar_t* prompt, const wchar_t* value, ProDtlvartext* vartext);
ProError ProDtlvartextDataGet(ProDtlvartext vartext, KitLine prompt, KitLine value);
ProError KitDtlvartextFree(ProDtlvartext vartext);

// ---- symbol instances -----------------------------------------------------------------------
typedef struct KitDtlsyminstdataObj* ProDtlsyminstdata;

ProError ProDtlsyminstdataAlloc(ProMdl mdl, ProDtlsyminstdata* data);
ProError ProDtlsyminstdataFree(ProDtlsyminstdata data);
ProError ProDtlsyminstdataDefSet(ProDtlsyminstdata data, ProDtlsymdef* symdef);
ProError ProDtlsyminstdataDefGet(ProDtlsyminstdata data, ProDtlsymdef* symdef);
// BI unless 0, 1, 2, 4 or 5.
ProError ProDtlsyminstdataAttachtypeSet(ProDtlsyminstdata data, int type);
ProError ProDtlsyminstdataAttachmentSet(ProDtlsyminstdata data, ProDtlattach attach);
ProError ProDtlsyminstdataAttachmentGet(ProDtlsyminstdata data, ProDtlattach* attach);
// Degrees, counter-clockwise.
ProError ProDtlsyminstdataAngleSet(ProDtlsyminstdata data, double angle);
// Sheet units; BI for a value not greater than 0.
ProError ProDtlsyminstdataScaledheightSet(ProDtlsyminstdata data, double height);
ProError ProDtlsyminstdataElbowlengthSet(ProDtlsyminstdata data, ProBoolean is_default, double length);
// leaders: a kit array of ProDtlattach, copied.
ProError ProDtlsyminstdataLeadersSet(ProDtlsyminstdata data, ProDtlattach* leaders);
ProError ProDtlsyminstdataLeadersCollect(ProDtlsyminstdata data, ProDtlattach** leaders);
// vartexts: a kit array of ProDtlvartext, copied; replaces the variable texts.
ProError ProDtlsyminstdataVartextsSet(ProDtlsyminstdata data, ProDtlvartext* vartexts);
ProError ProDtlsyminstdataVartextAdd(ProDtlsyminstdata data, ProDtlvartext vartext);
ProError ProDtlsyminstdataVartextsCollect(ProDtlsyminstdata data, ProDtlvartext** vartexts);

// On the attachment view's sheet, else the current one; hidden until shown. BI without a
// definition or an attachment.
ProError ProDtlsyminstCreate(ProMdl mdl, ProDtlsyminstdata data, ProDtlsyminst* instance);
ProError ProDtlsyminstDataGet(ProDtlsyminst* instance, int display_mode, ProDtlsyminstdata* data);
ProError ProDtlsyminstModify(ProDtlsyminst* instance, ProDtlsyminstdata data);
ProError ProDtlsyminstShow(ProDtlsyminst* instance);
// Hides the instance; it stays in the drawing.
ProError ProDtlsyminstRemove(ProDtlsyminst* instance);
ProError ProDtlsyminstDelete(ProDtlsyminst* instance);
// The instances of a sheet (-1: every sheet), hidden ones included, ascending id. A kit array of
// ProDtlsyminst; NF and null when there are none.
ProError ProDrawingDtlsyminstsCollect(ProDrawing drawing, int sheet, ProDtlsyminst** instances);

// ---- items ----------------------------------------------------------------------------------
// NF when the owner has no item of that id and type; type 8 also finds reference dimensions.
ProError ProModelitemInit(ProMdl owner, int id, int type, ProModelitem* item);

// ---- paths and transforms -------------------------------------------------------------------
// bottom_up true: component coordinates to the top; false: the inverse.
ProError ProAsmcomppathTrfGet(ProAsmcomppath* path, ProBoolean bottom_up, KitMatrix matrix);
ProError ProPntTrfEval(const double point[3], KitMatrix matrix, double result[3]);
ProError ProVectorTrfEval(const double vector[3], KitMatrix matrix, double result[3]);

#ifdef __cplusplus
}
#endif

// Dimensions of drawings and solids.
#include "host/dimensions.h"

// Parts and assemblies, tables, the selection buffer and macros: last, since they use the
// drawing declarations above whichever header was included first.
#include "host/tables.h"
