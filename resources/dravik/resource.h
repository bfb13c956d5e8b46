// Resource ids of Dravik: dialogs, their controls, menus and images.
#pragma once

#include "win/resources.h"

// ---- progress dialog ----------------------------------------------------------------------------
constexpr int IDD_PROGRESS = 9141;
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
constexpr int IDC_PDF_MERGE_DELETE = 1028;
constexpr int IDC_PDF_MERGE_PICTURE = 9016;
constexpr int IDC_PDF_MERGE_OUTPUT = 3029;
// ---- key-map editor ------------------------------------------------------------------------------
constexpr int IDD_KEYMAP = 9148;
constexpr int IDC_KEYMAP_ITEMS = 9015;
constexpr int IDC_KEYMAP_NAME = 9134;
constexpr int IDC_KEYMAP_ADD = 3014;
constexpr int IDC_KEYMAP_DELETE = 3038;
constexpr int IDC_KEYMAP_MODIFY = 9141;
constexpr int IDC_KEYMAP_ASSEMBLY = 9135;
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

// ---- menus and images -------------------------------------------------------------------------
constexpr int IDR_PALETTE_MENU = 138;
constexpr int IDB_ABOUT_PICTURE = 9139;

constexpr int IDC_STATIC = -1;

// The module's resources, registered by resources.cpp.
extern const win::DialogTemplate kProgressDialog;
extern const win::DialogTemplate kMoreDialog;
extern const win::DialogTemplate kPdfMergeDialog;
extern const win::DialogTemplate kKeymapDialog;
extern const win::MenuTemplate kPaletteMenu;
extern const win::ImageTemplate kAboutPicture;
extern const win::ResourceSet kDravikResources;
