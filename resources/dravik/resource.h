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

// ---- menus and images -------------------------------------------------------------------------
constexpr int IDR_PALETTE_MENU = 138;
constexpr int IDB_ABOUT_PICTURE = 9139;

constexpr int IDC_STATIC = -1;

// The module's resources, registered by resources.cpp.
extern const win::DialogTemplate kProgressDialog;
extern const win::DialogTemplate kMoreDialog;
extern const win::MenuTemplate kPaletteMenu;
extern const win::ImageTemplate kAboutPicture;
extern const win::ResourceSet kDravikResources;
