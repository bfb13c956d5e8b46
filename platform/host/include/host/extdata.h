// External data: named classes of numbered slots that an add-in keeps inside a model; they are
// saved with the model's file. These calls return the PROEXTDATA_TK_* statuses below instead of
// the kit's statuses.
#pragma once

#include "host/kit.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int ProExtdataErr;
enum {
  PROEXTDATA_TK_NO_ERROR = 0,
  PROEXTDATA_TK_INVALID_OBJ_OR_CLASS = -1,  // null or dead model, unknown class
  PROEXTDATA_TK_CLASS_OR_SLOT_EXISTS = -2,  // class or slot name in use
  PROEXTDATA_TK_NAMES_TOO_LONG = -3,        // a name over 31 characters
  PROEXTDATA_TK_SLOT_NOT_FOUND = -4,
  PROEXTDATA_TK_BAD_KEY_BY_FLAG = -5,  // only KIT_EXTDATA_KEY_BY_ID is understood
  PROEXTDATA_TK_INVALID_OBJ_TYPE = -6,
  PROEXTDATA_TK_EMPTY_SLOT = -7,          // a slot never written
  PROEXTDATA_TK_BAD_DATA_ARGS = -8,       // null arguments, bad type or size
  PROEXTDATA_TK_STREAM_TOO_LARGE = -9,    // a value over KIT_EXTDATA_MAX_BYTES
  PROEXTDATA_TK_INVALID_SLOT_NAME = -10,  // an empty slot name, or one that begins with a digit
  PROEXTDATA_TK_ERROR = -11,
  PROEXTDATA_TK_MAX_SLOTS_IN_MODEL = -12  // a model holds at most KIT_EXTDATA_MAX_SLOTS slots
};

// Slots are addressed by their id.
enum { KIT_EXTDATA_KEY_BY_ID = 4097 };
// Slot value types.
enum { KIT_EXTDATA_INTEGER = 1, KIT_EXTDATA_DOUBLE = 2, KIT_EXTDATA_WIDE_STRING = 3, KIT_EXTDATA_STREAM = 4 };
enum { KIT_EXTDATA_MAX_BYTES = 16 * 1024 * 1024, KIT_EXTDATA_MAX_SLOTS = 10000 };

typedef struct {
  ProMdl model;
  KitName name;
} ProExtdataClass;

typedef struct {
  ProExtdataClass cls;
  KitName name;
  int id;
} ProExtdataSlot;

// Both only check the model.
ProExtdataErr ProExtdataInit(ProMdl model);
ProExtdataErr ProExtdataLoadAll(ProMdl model);
// A kit array of the model's class names, in registration order (freed with ProArrayFree).
ProExtdataErr ProExtdataClassNamesList(ProMdl model, KitName** p_names);
// -2 when the class exists (the handle is then not filled).
ProExtdataErr ProExtdataClassRegister(ProMdl model, const wchar_t* name, ProExtdataClass* p_class);
// The class and its slots go.
ProExtdataErr ProExtdataClassUnregister(ProExtdataClass* p_class);
// Kit arrays of the class's slot ids and names, in ascending id (freed with ProArrayFree).
ProExtdataErr ProExtdataSlotIdsList(ProExtdataClass* p_class, int** p_ids);
ProExtdataErr ProExtdataSlotNamesList(ProExtdataClass* p_class, KitName** p_names);
// A new empty slot; a null name names it by its id in decimal.
ProExtdataErr ProExtdataSlotCreate(ProExtdataClass* p_class, const wchar_t* name, ProExtdataSlot* p_slot);
// type 1 copies an int, 2 a double, 3 a NUL-terminated wide string (size not used), 4 size bytes.
ProExtdataErr ProExtdataSlotWrite(ProExtdataSlot* p_slot, int key_by, int type, int size, void* data);
// A copy of the value (freed with ProExtdataFree) and its size in bytes.
ProExtdataErr ProExtdataSlotRead(ProExtdataSlot* p_slot, int key_by, int* p_type, int* p_size, void** p_data);
ProExtdataErr ProExtdataSlotDelete(ProExtdataSlot* p_slot, int key_by);
// Frees a value read and sets *p_data to null; a second free is logged and refused.
ProExtdataErr ProExtdataFree(void** p_data);

#ifdef __cplusplus
}
#endif
