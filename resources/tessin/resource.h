// Resource ids of Tessin: its two dialogs, their controls and the about box's picture.
#pragma once

#include "win/resources.h"

// ---- about box --------------------------------------------------------------------------------
constexpr int IDD_QR_ABOUT = 5001;
constexpr int IDC_QR_ABOUT_PICTURE = 5002;
constexpr int IDC_QR_ABOUT_NAME = 5003;
constexpr int IDC_QR_ABOUT_VERSION = 5004;

// ---- QR dialog ----------------------------------------------------------------------------------
constexpr int IDD_QR = 5006;
constexpr int IDC_QR_CONTENT = 5029;
constexpr int IDC_QR_SIZE = 5030;
constexpr int IDC_QR_PREVIEW = 5031;
constexpr int IDC_QR_USE_PARAM = 5032;
constexpr int IDC_QR_PARAM_NAME = 5033;
constexpr int IDC_QR_UPDATE = 5034;

// ---- images -------------------------------------------------------------------------------------
constexpr int IDB_QR_ABOUT_PICTURE = 5005;

constexpr int IDC_STATIC = -1;

// The module's resources, registered by resources.cpp.
extern const win::DialogTemplate kQrAboutDialog;
extern const win::DialogTemplate kQrDialog;
extern const win::ImageTemplate kQrAboutPicture;
extern const win::ResourceSet kTessinResources;
