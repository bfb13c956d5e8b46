// Resource ids of Dravik: dialogs, their controls, menus and images.
#pragma once

#include "win/resources.h"

// ---- progress dialog ----------------------------------------------------------------------------
constexpr int IDD_PROGRESS = 9141;
// Control ids only need to differ within one dialog, so numbers recur across sections: 9015 is the
// key-map items, the weld presets and both balloon dialogs' view lists, and 3029 appears in three
// dialogs.
constexpr int IDC_PROGRESS_BAR = 9122;

// ---- about box --------------------------------------------------------------------------------
constexpr int IDD_MORE = 9072;
constexpr int IDC_MORE_NAME = 9073;
constexpr int IDC_MORE_VERSION = 9074;
constexpr int IDC_MORE_PICTURE = 9075;

// ---- merge printing ---------------------------------------------------------------------------
constexpr int IDD_PDF_MERGE = 9132;
constexpr int IDC_PDF_MERGE_LIST = 9101;
constexpr int IDC_PDF_MERGE_PAPER = 9102;
constexpr int IDC_PDF_MERGE_MARGIN = 9103;
constexpr int IDC_PDF_MERGE_SPACING = 9104;
constexpr int IDC_PDF_MERGE_CONTINUOUS = 9105;
constexpr int IDC_PDF_MERGE_OUTPUT_LABEL = 9106;
constexpr int IDC_PDF_MERGE_PRINT = 9107;
constexpr int IDC_PDF_MERGE_ADD = 9108;
constexpr int IDC_PDF_MERGE_SHOW_LIST = 9109;
constexpr int IDC_PDF_MERGE_PARAMETERS = 9110;
// Three merge controls fall outside the 9101 to 9110 run (1028, 9016, 3029), so code cannot reach
// them by walking that run.
constexpr int IDC_PDF_MERGE_DELETE = 1028;
constexpr int IDC_PDF_MERGE_PICTURE = 9016;
constexpr int IDC_PDF_MERGE_OUTPUT = 3029;
// ---- key-map editor ------------------------------------------------------------------------------
constexpr int IDD_KEYMAP = 9148;
constexpr int IDC_KEYMAP_ITEMS = 9015;
constexpr int IDC_KEYMAP_NAME = 9134;
constexpr int IDC_KEYMAP_ADD = 3014;
constexpr int IDC_KEYMAP_DELETE = 3038;
// 9141 is also IDD_PROGRESS; a dialog template id and a control id are looked up in different
// places, so the two never meet.
constexpr int IDC_KEYMAP_MODIFY = 9141;
constexpr int IDC_KEYMAP_ASSEMBLY = 9135;
// The ten document-kind ids are scattered (9014, 9016 to 9018, then 9020 to 9025 out of order), so
// any loop over them needs its own list rather than a range.
constexpr int IDC_KEYMAP_PART = 9014;
constexpr int IDC_KEYMAP_DRAWING = 9016;
constexpr int IDC_KEYMAP_LAYOUT = 9017;
constexpr int IDC_KEYMAP_3DSECTION = 9018;
constexpr int IDC_KEYMAP_2DSECTION = 9025;
constexpr int IDC_KEYMAP_DWGFORM = 9020;
constexpr int IDC_KEYMAP_DIAGRAM = 9024;
constexpr int IDC_KEYMAP_MFG = 9021;
constexpr int IDC_KEYMAP_REPORT = 9022;
constexpr int IDC_KEYMAP_MARKUP = 9023;
constexpr int IDC_KEYMAP_SHIFT = 9136;
constexpr int IDC_KEYMAP_CTRL = 9137;
constexpr int IDC_KEYMAP_KEY_NAME = 9138;
constexpr int IDC_KEYMAP_CAPTURE = 9139;
constexpr int IDC_KEYMAP_START = 9142;
constexpr int IDC_KEYMAP_TABS = 9140;
constexpr int IDC_KEYMAP_NOTE = 9124;
constexpr int IDC_KEYMAP_SEL_ONE = 3029;
constexpr int IDC_KEYMAP_SEL_NO = 3030;
constexpr int IDC_KEYMAP_SEL_MORE = 3031;
constexpr int IDC_KEYMAP_REFERENCE = 3032;

// ---- weld dialog ------------------------------------------------------------------------------
constexpr int IDD_WELD = 9004;
constexpr int IDC_WELD_LAYER = 1001;
constexpr int IDC_WELD_TAIL_TEXT = 1003;
constexpr int IDC_WELD_DASH_BELOW = 1005;
constexpr int IDC_WELD_DASH_NONE = 1006;
constexpr int IDC_WELD_TAIL_KIND = 1007;
constexpr int IDC_WELD_STAGGERED = 1008;
constexpr int IDC_WELD_STAGGER_UP = 1010;
constexpr int IDC_WELD_STAGGER_DOWN = 1011;
// The numeric suffixes do not follow the ids: _2 comes first at 1013 and _1 at 1014, and UP_TOP_3
// (1021) lies after the DOWN_RIGHT run, so positions must be paired by name, not by id arithmetic.
constexpr int IDC_WELD_UP_RIGHT_2 = 1013;
constexpr int IDC_WELD_UP_RIGHT_1 = 1014;
constexpr int IDC_WELD_UP_RIGHT_3 = 1015;
constexpr int IDC_WELD_UP_TOP_2 = 1016;
constexpr int IDC_WELD_UP_TOP_1 = 1017;
constexpr int IDC_WELD_DOWN_RIGHT_2 = 1018;
constexpr int IDC_WELD_DOWN_RIGHT_1 = 1019;
constexpr int IDC_WELD_DOWN_RIGHT_3 = 1020;
constexpr int IDC_WELD_UP_TOP_3 = 1021;
constexpr int IDC_WELD_DOWN_TOP_2 = 1022;
constexpr int IDC_WELD_DOWN_TOP_1 = 1023;
constexpr int IDC_WELD_DOWN_TOP_3 = 1024;
constexpr int IDC_WELD_UP_LEFT = 1025;
constexpr int IDC_WELD_DOWN_LEFT = 1026;
constexpr int IDC_WELD_SWAP = 1027;
constexpr int IDC_WELD_BASE_PLACE = 3000;
constexpr int IDC_WELD_CREATE = 3001;
constexpr int IDC_WELD_SPARE_EDIT_1 = 3002;
constexpr int IDC_WELD_ANGLE = 3003;
constexpr int IDC_WELD_PLANE_PLACE = 3004;
constexpr int IDC_WELD_PLANE = 3006;
constexpr int IDC_WELD_LEADER_LEFT = 3007;
constexpr int IDC_WELD_LEADER_RIGHT = 3008;
constexpr int IDC_WELD_PICK = 3009;
constexpr int IDC_WELD_LAYER2 = 3010;
constexpr int IDC_WELD_LAYER3 = 3011;
constexpr int IDC_WELD_UPDATE = 3012;
constexpr int IDC_WELD_CLEAR = 3013;
constexpr int IDC_WELD_MARKING_UP = 3014;
constexpr int IDC_WELD_MARKING_DOWN = 3015;
constexpr int IDC_WELD_SPARE_COMBO = 3019;
constexpr int IDC_WELD_SPARE_UPDATE = 3025;
constexpr int IDC_WELD_TEXT_HEIGHT = 3031;
constexpr int IDC_WELD_DASH_ABOVE = 3032;
constexpr int IDC_WELD_SPARE_EDIT_2 = 3034;
constexpr int IDC_WELD_CONTINUOUS = 3035;
constexpr int IDC_WELD_PRESET_NAME = 3036;
constexpr int IDC_WELD_PRESET_ADD = 3037;
constexpr int IDC_WELD_PRESET_DELETE = 3038;
// The three colour ids run 9009 to 9011; the sort dialog uses the same first two numbers for
// IDC_BOM_SORT_UP and _DOWN.
constexpr int IDC_WELD_COLOUR_1 = 9009;
constexpr int IDC_WELD_COLOUR_2 = 9010;
constexpr int IDC_WELD_COLOUR_3 = 9011;
constexpr int IDC_WELD_PRESETS = 9015;
constexpr int IDC_WELD_MULTI_ARROW = 9024;
constexpr int IDC_WELD_EDIT_TAIL = 9065;

// Icons of the weld dialog: its own (128), the two markers of the preview and the symbols of the
// palettes (weld_icons.cpp lists which numbers have an icon).
constexpr int IDI_WELD = 128;
constexpr int IDI_WELD_MARK_BASE = 135;
constexpr int IDI_WELD_MARK_AUX = 136;

// ---- balloon dialogs ---------------------------------------------------------------------------
// The usage note before both balloon dialogs.
constexpr int IDD_BOM_NOTE = 9138;
constexpr int IDC_BOM_NOTE_TEXT = 9150;
constexpr int IDC_BOM_NOTE_CONTACT = 9151;
// The balloon sorting dialog.
constexpr int IDD_BOM_SORT = 9098;
constexpr int IDC_BOM_SORT_SETTINGS = 9115;
constexpr int IDC_BOM_SORT_UNFIX = 9114;
constexpr int IDC_BOM_SORT_INIT = 1027;
constexpr int IDC_BOM_SORT_START = 1028;
constexpr int IDC_BOM_SORT_CLOCKWISE = 9085;
constexpr int IDC_BOM_SORT_VIEWS = 9015;
constexpr int IDC_BOM_SORT_UP = 9009;
constexpr int IDC_BOM_SORT_DOWN = 9010;
constexpr int IDC_BOM_SORT_SORT = 3013;
constexpr int IDC_BOM_SORT_FIX = 9117;
constexpr int IDC_BOM_SORT_RESTORE = 9119;
constexpr int IDC_BOM_SORT_COLLECT = 3014;
constexpr int IDC_BOM_SORT_BRACKETS = 3017;
constexpr int IDC_BOM_SORT_ALIGN_H = 3015;
constexpr int IDC_BOM_SORT_ALIGN_V = 3016;
constexpr int IDC_BOM_SORT_SCALE = 3002;
constexpr int IDC_BOM_SORT_MERGE = 3018;
constexpr int IDC_BOM_SORT_ORDER = 3022;
constexpr int IDC_BOM_SORT_DIVIDE = 3019;
constexpr int IDC_BOM_SORT_STYLE = 3020;
constexpr int IDC_BOM_SORT_CLEAN = 3021;
// The five style ids follow the order of the cells in bitmap 9113 as DrawBomStyles paints them:
// horizontal, down-left, up-left, down-right, up-right. The first three are 9088 to 9090 and the
// last two are 3011 and 3012, so a style index cannot be taken as id minus a base.
constexpr int IDC_BOM_SORT_STYLE_H = 9088;
constexpr int IDC_BOM_SORT_STYLE_DOWN_LEFT = 9089;
constexpr int IDC_BOM_SORT_STYLE_UP_LEFT = 9090;
constexpr int IDC_BOM_SORT_STYLE_DOWN_RIGHT = 3011;
constexpr int IDC_BOM_SORT_STYLE_UP_RIGHT = 3012;
constexpr int IDC_BOM_SORT_TABS = 9123;
constexpr int IDC_BOM_SORT_TABLE = 9084;
constexpr int IDC_BOM_SORT_POS_GROUP = 9124;
constexpr int IDC_BOM_SORT_POS_AUTO = 9125;
constexpr int IDC_BOM_SORT_POS_RECT = 3008;
constexpr int IDC_BOM_SORT_POS_CIRCLE = 3009;
constexpr int IDC_BOM_SORT_X = 9126;
constexpr int IDC_BOM_SORT_Y = 9127;
constexpr int IDC_BOM_SORT_RADIUS = 3029;
constexpr int IDC_BOM_SORT_X_LABEL = 9129;
constexpr int IDC_BOM_SORT_Y_LABEL = 9130;
constexpr int IDC_BOM_SORT_RADIUS_LABEL = 9131;
// Bitmaps 9147 and 9146 are drawn at 90 x 72 around a central view rectangle a third of each side,
// 30 x 24.
constexpr int IDC_BOM_SORT_RECT_PICTURE = 9132;
constexpr int IDC_BOM_SORT_CIRCLE_PICTURE = 9133;
// The dialog of Creo's own balloons.
constexpr int IDD_BOM_NATIVE = 9099;
// Six native ids equal their sort-dialog counterparts (UNFIX, FIX, RESTORE, VIEWS, SORT, SCALE).
// INIT, START and CLOCKWISE do not (9120, 9115, 9116 against 1027, 1028, 9085), and 9115 is
// IDC_BOM_SORT_SETTINGS in the other dialog.
constexpr int IDC_BOM_NATIVE_INIT = 9120;
constexpr int IDC_BOM_NATIVE_UNFIX = 9114;
constexpr int IDC_BOM_NATIVE_START = 9115;
constexpr int IDC_BOM_NATIVE_SORT = 3013;
constexpr int IDC_BOM_NATIVE_CLOCKWISE = 9116;
constexpr int IDC_BOM_NATIVE_VIEWS = 9015;
constexpr int IDC_BOM_NATIVE_FIX = 9117;
constexpr int IDC_BOM_NATIVE_RESTORE = 9119;
constexpr int IDC_BOM_NATIVE_TABLE = 9121;
constexpr int IDC_BOM_NATIVE_HIDDEN_TEXT = 9118;
constexpr int IDC_BOM_NATIVE_SCALE = 3002;

// ---- menus and images -------------------------------------------------------------------------
constexpr int IDR_PALETTE_MENU = 138;
// Registered at 60 x 60; at that size the title block drawn by DrawAboutPicture spans x 30 to 54
// and y 42 to 54.
constexpr int IDB_ABOUT_PICTURE = 9139;
// Drawn at 300 x 48, so each of the five cells is 60 wide and the balloon radius is max(3,
// min(60/8, 48/8)) = 6.
constexpr int IDB_BOM_STYLES = 9113;       // the five balloon styles
// Drawn at 90 x 72: eight balloons at 45 degree steps on an ellipse with half-axes 39 and 30 (45 -
// 4 - 2, 36 - 4 - 2), truncated to whole pixels.
constexpr int IDB_BOM_CIRCULAR = 9146;     // circular distribution
// Drawn at 90 x 72: four balloons along the top edge and four along the bottom, at x = 6 + k * 78
// / 3, that is 6, 32, 58 and 84, with y = 6 and 66.
constexpr int IDB_BOM_RECTANGULAR = 9147;  // rectangular distribution

// Labels and group boxes that code never addresses all take -1, so GetDlgItem on IDC_STATIC cannot
// single out one of them.
constexpr int IDC_STATIC = -1;

// The module's resources, registered by resources.cpp.
extern const win::DialogTemplate kProgressDialog;
extern const win::DialogTemplate kMoreDialog;
extern const win::DialogTemplate kPdfMergeDialog;
extern const win::DialogTemplate kKeymapDialog;
extern const win::DialogTemplate kWeldDialog;
extern const win::DialogTemplate kBomNoteDialog;
extern const win::DialogTemplate kBomSortDialog;
extern const win::DialogTemplate kBomNativeDialog;
extern const win::MenuTemplate kPaletteMenu;
extern const win::ImageTemplate kAboutPicture;
extern const win::ImageTemplate kBomStylesPicture;
extern const win::ImageTemplate kBomCircularPicture;
extern const win::ImageTemplate kBomRectangularPicture;
// Holds three lists (dialogs, menus and images) by address; resources.cpp defines it, and a
// namespace-scope ResourceRegistration there registers it during static initialisation.
extern const win::ResourceSet kDravikResources;
