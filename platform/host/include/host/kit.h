// The C API of the host as the add-ins call it. Only what the add-ins use is declared here.
// Narrow texts are GBK; wide texts are wchar_t (UTF-32 here); fixed wide buffers count characters.
#pragma once

#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- statuses -------------------------------------------------------------------------------
typedef int ProError;
enum {
  PRO_TK_NO_ERROR = 0,
  KIT_E_GENERAL = -1,
  KIT_E_BAD_INPUTS = -2,
  KIT_E_USER_ABORT = -3,
  KIT_E_NOT_FOUND = -4,
  KIT_E_FOUND = -5,
  KIT_E_NO_PERMISSION = -6,
  KIT_CONTINUE = -7,
  KIT_E_NOT_VALID = -8
};

typedef int ProBoolean;
enum { PRO_B_FALSE = 0, PRO_B_TRUE = 1 };

// ---- plain data -----------------------------------------------------------------------------
typedef wchar_t KitName[32];
typedef wchar_t KitLine[81];
typedef wchar_t KitPath[261];
typedef double KitPoint3d[3];

// ---- models ---------------------------------------------------------------------------------
typedef struct KitMdlObj* ProMdl;
typedef int ProMdlType;
enum { KIT_MDL_ASSEMBLY = 1, KIT_MDL_PART = 2, KIT_MDL_DRAWING = 4 };

// Given to notification 41 callbacks.
typedef struct {
  KitName name;
  wchar_t type[5];  // "DRW", "PRT" or "ASM"
  KitPath path;
} KitMdldata;

// ---- commands and notifications ------------------------------------------------------------
typedef int uiCmdCmdId;
typedef int (*uiCmdCmdActFn)(void);
typedef int uiCmdAccessMode;
typedef int (*uiCmdAccessFn)(uiCmdAccessMode);
enum { KIT_ACCESS_UNAVAILABLE = 1, KIT_ACCESS_AVAILABLE = 3 };

typedef int ProNotifyType;
// Callbacks are registered through this generic type; each type is called with its own shape:
// 18 int(*)(ProMdl), 41 int(*)(KitMdldata*), 22/26/83 int(*)(void).
typedef void (*ProFunction)(void);

// ---- kit arrays and strings -----------------------------------------------------------------
typedef void* ProArray;

ProError ProArrayAlloc(int n_objs, int obj_size, int reallocation_size, ProArray* p_array);
ProError ProArraySizeGet(ProArray array, int* p_size);
ProError ProArrayObjectAdd(ProArray* p_array, int index, int n_objects, void* p_object);
ProError ProArrayFree(ProArray* p_array);

ProError ProWstringFree(wchar_t* string);
ProError ProWstringproarrayFree(wchar_t** array);

// Narrow (GBK) and wide copies. cap counts the destination's elements, terminator included.
// BI, with the destination emptied, when the result does not fit or the input cannot be converted.
ProError KitStringToWide(wchar_t* dst, const char* gbk, int cap);
ProError KitWideToString(char* dst, const wchar_t* wide, int cap);

// The calling add-in's text folder, in Windows form.
ProError KitTextFolderGet(KitPath path);

// ---- models and windows ---------------------------------------------------------------------
ProError ProMdlCurrentGet(ProMdl* p_mdl);
ProError ProMdlTypeGet(ProMdl mdl, ProMdlType* p_type);
ProError ProMdlNameGet(ProMdl mdl, KitName name);
ProError ProWindowRefresh(int window_id);
ProError ProWindowRepaint(int window_id);
ProError ProDwgDraftRegenerate(ProMdl drawing);

// ---- messages -------------------------------------------------------------------------------
ProError ProMessageClear(void);
ProError ProMessageDisplay(const wchar_t* file, const char* key, ...);

// ---- notifications, menus, commands ---------------------------------------------------------
ProError ProNotificationSet(ProNotifyType type, ProFunction callback);
ProError ProMenubarMenuAdd(const char* name, const char* label, const char* neighbour, ProBoolean add_after,
                           const wchar_t* msg_file);
// A sub-menu of a menu (listed among its buttons); NF without the parent, FD for a menu of that
// name.
ProError ProMenubarmenuMenuAdd(const char* parent, const char* name, const char* label, const char* neighbour,
                               ProBoolean add_after, const wchar_t* msg_file);
ProError ProCmdActionAdd(const char* name, uiCmdCmdActFn action, int priority, uiCmdAccessFn access,
                         ProBoolean allow_in_non_active, ProBoolean allow_in_accessory, uiCmdCmdId* p_id);
ProError ProMenubarmenuPushbuttonAdd(const char* parent, const char* name, const char* label, const char* help,
                                     const char* neighbour, ProBoolean add_after, uiCmdCmdId cmd,
                                     const wchar_t* msg_file);
ProError ProCmdIconSet(uiCmdCmdId cmd, const char* icon);
ProError ProCmdDesignate(uiCmdCmdId cmd, const char* label, const char* help, const char* description,
                         const wchar_t* msg_file);
ProError ProRibbonDefinitionfileLoad(const wchar_t* file);

// ---- the user -------------------------------------------------------------------------------
// Mouse buttons: 1 left, 2 right, 4 middle. UA (button 0) when the user cancels.
ProError ProMousePickGet(int expected_buttons, int* p_button, KitPoint3d position);

#ifdef __cplusplus
}
#endif

// Parameter values and relation functions.
#include "host/relations.h"
// Drawings: sheets, views, detail items, symbols, selections and transforms; then parts and
// assemblies, tables, the selection buffer and macros.
#include "host/drawing.h"
