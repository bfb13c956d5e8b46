// Resource ids of Orsel's bar-code dialog and symbol manager, with their templates.
#pragma once

#include "win/resources.h"

// ---- bar-code dialog ----------------------------------------------------------------------------
constexpr int IDD_BAR_CODE = 1051;
// Control numbers need only differ within one dialog: 1000 and 1084 serve both the bar-code dialog
// and the symbol manager.
constexpr int IDC_BAR_CODE_CONTENT = 1000;
constexpr int IDC_BAR_CODE_CAPTION = 1003;
constexpr int IDC_BAR_CODE_TYPE = 1084;
constexpr int IDC_BAR_CODE_WIDTH = 1085;
constexpr int IDC_BAR_CODE_HEIGHT = 1086;

// ---- symbol manager -----------------------------------------------------------------------------
constexpr int IDD_DXF_MANAGER = 1050;
constexpr int IDC_DXF_MANAGER_SCRIPT = 1000;
constexpr int IDC_DXF_MANAGER_GRID = 1076;
constexpr int IDC_DXF_MANAGER_VIEW = 1077;
constexpr int IDC_DXF_MANAGER_TREE = 1078;
constexpr int IDC_DXF_MANAGER_NEW = 1079;
constexpr int IDC_DXF_MANAGER_DELETE = 1080;
constexpr int IDC_DXF_MANAGER_SCRIPT_BUTTON = 1081;
constexpr int IDC_DXF_MANAGER_SAVE = 1082;
constexpr int IDC_DXF_MANAGER_UPDATE = 1083;
constexpr int IDC_DXF_MANAGER_DXF = 1084;

#ifndef IDC_STATIC
// Defined only when no macro of that name exists yet, so an earlier definition is kept.
#define IDC_STATIC (-1)
#endif

// Both are registered by symbol_resources.cpp as one resource set.
extern const win::DialogTemplate kBarCodeDialog;
extern const win::DialogTemplate kDxfManagerDialog;
