// Resource ids of Orsel: its dialogs and their controls. The button grids of the tolerance
// dialogs take their numbers from the zone and fit tables (zone_fit_buttons.h).
#pragma once

#include <vector>

#include "win/resources.h"

constexpr int IDC_STATIC = -1;

// ---- text editor ----------------------------------------------------------------------------------
constexpr int IDD_TEXT_EDIT = 1000;
constexpr int IDC_TEXT_EDIT_TEXT = 1000;
// Symbol button k (1 to 35) has the control number kTextEditSymbolIds[k - 1]; its picture is
// the bitmap 1002 + k.
constexpr int kTextEditSymbolIds[35] = {1003, 1004, 1005, 1006, 1007, 1008, 1009, 1024, 1025, 1026, 1027, 1028,
                                        1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040,
                                        1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051};
constexpr int IDC_TEXT_EDIT_FIRST = 1003;
constexpr int IDC_TEXT_EDIT_LAST = 1051;
constexpr int IDB_TEXT_EDIT_SYMBOL_1 = 1003;

// ---- datum ---------------------------------------------------------------------------------------
constexpr int IDD_DATUM = 1005;
constexpr int IDC_DATUM_LEADER_FACTOR = 1000;
constexpr int IDC_DATUM_LINE_GAP = 1001;
constexpr int IDC_DATUM_CIRCLE = 1004;
constexpr int IDC_DATUM_RECTANGLE = 1005;
constexpr int IDC_DATUM_FILL = 1006;
constexpr int IDC_DATUM_LETTER = 1007;
constexpr int IDC_DATUM_FREE = 1008;
constexpr int IDC_DATUM_NORMAL = 1009;
constexpr int IDC_DATUM_PLACE = 1010;
constexpr int IDC_DATUM_MIRROR = 1011;

// ---- tolerance zones and fits --------------------------------------------------------------------
constexpr int IDD_HOLE_GC = 1041;
constexpr int IDD_SHAFT_GC = 1042;
constexpr int IDD_BASE_SHAFT = 1043;
constexpr int IDD_BASE_HOLE = 1044;
constexpr int IDC_GC_FIRST = 1003;
constexpr int IDC_GC_LAST = 1113;
constexpr int IDC_GC_VALUE = 1063;
constexpr int IDC_GC_CODE = 1064;
constexpr int IDC_GC_CODE_VALUE = 1065;
constexpr int IDC_GC_CURRENT = 1066;
constexpr int IDC_BASE_SHOW_HOLE = 1067;
constexpr int IDC_BASE_SHOW_SHAFT = 1068;

// ---- note item, font, same hole --------------------------------------------------------------------
constexpr int IDD_NOTE_ITEM = 1045;
constexpr int IDC_NOTE_ITEM_TITLE = 1000;
constexpr int IDC_NOTE_ITEM_CONTENT = 1068;

constexpr int IDD_FONT = 1046;
constexpr int IDC_FONT_HEIGHT = 1000;
constexpr int IDC_FONT_WIDTH_FACTOR = 1001;
constexpr int IDC_FONT_ANGLE = 1002;
constexpr int IDC_FONT_SYSTEM_COLOUR = 1069;
constexpr int IDC_FONT_COLOUR_BUTTON = 1071;
constexpr int IDC_FONT_COLOUR_NAMES = 1072;
constexpr int IDC_FONT_UNDERLINE = 1073;
constexpr int IDC_FONT_BOLD = 1074;
constexpr int IDC_FONT_NAMES = 1075;
constexpr int IDC_FONT_VERTICAL = 1076;
constexpr int IDC_FONT_HORIZONTAL = 1077;

constexpr int IDD_HOLE_SET = 1048;
constexpr int IDC_HOLE_SET_RADIUS = 1001;
constexpr int IDC_HOLE_SET_ANGLE = 1002;
constexpr int IDC_HOLE_SET_LAYOUT_1 = 1004;
constexpr int IDC_HOLE_SET_LAYOUT_2 = 1005;
constexpr int IDC_HOLE_SET_LAYOUT_3 = 1006;
constexpr int IDC_HOLE_SET_LAYOUT_4 = 1007;
constexpr int IDC_HOLE_SET_PICTURE = 1003;
// The picture of the four layouts: one cell of kHoleSetCellWidth pixels a layout, left to right,
// each with its radio under the drawing.
constexpr int IDB_HOLE_SET_LAYOUTS = 1049;
constexpr int kHoleSetCellWidth = 66;
constexpr int kHoleSetPictureHeight = 72;

// The module's dialogs, registered by resources.cpp.
extern const win::DialogTemplate kTextEditDialog;
extern const win::DialogTemplate kDatumDialog;
extern const win::DialogTemplate kHoleZoneDialog;
extern const win::DialogTemplate kShaftZoneDialog;
extern const win::DialogTemplate kShaftBasisDialog;
extern const win::DialogTemplate kHoleBasisDialog;
extern const win::DialogTemplate kNoteItemDialog;
extern const win::DialogTemplate kFontDialog;
extern const win::DialogTemplate kHoleSetDialog;
extern const win::ResourceSet kOrselResources;

// The module's images (images.cpp): the symbol buttons' pictures and the same-hole picture.
std::vector<const win::ImageTemplate*> OrselImages();
