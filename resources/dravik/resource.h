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

// ---- menus and images -------------------------------------------------------------------------
constexpr int IDR_PALETTE_MENU = 138;
constexpr int IDB_ABOUT_PICTURE = 9139;

constexpr int IDC_STATIC = -1;

// The module's resources, registered by resources.cpp.
extern const win::DialogTemplate kProgressDialog;
extern const win::DialogTemplate kMoreDialog;
extern const win::DialogTemplate kPdfMergeDialog;
extern const win::MenuTemplate kPaletteMenu;
extern const win::ImageTemplate kAboutPicture;
extern const win::ResourceSet kDravikResources;
