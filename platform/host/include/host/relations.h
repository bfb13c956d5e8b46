// Parameter values and relation functions: what an add-in registers so that a model's relations
// can call it. Included by host/kit.h.
#pragma once

#include "host/kit.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- parameter values -----------------------------------------------------------------------
enum { KIT_PARAM_DOUBLE = 50, KIT_PARAM_STRING = 51, KIT_PARAM_INTEGER = 52, KIT_PARAM_BOOLEAN = 53 };

typedef struct {
  int type;  // KIT_PARAM_*
  union {
    double d;
    int i;
    short b;
    KitLine s;  // one line of text, terminated
  } v;
} KitParamvalue;

// ---- relation functions ---------------------------------------------------------------------
// One argument descriptor: its parameter type and an attribute (0: a required argument).
typedef struct {
  int type;
  int attribute;
} KitRelfuncArg;

// relset: the relation set being evaluated; mdl: the model that owns it; name: the function
// name as registered; args: a kit array of the arguments, in order.
typedef ProError (*ProRelationReadFunction)(void* relset, ProMdl mdl, char* name, KitParamvalue* args, void* appdata,
                                            KitParamvalue* result);
typedef ProError (*ProRelationWriteFunction)(void* relset, ProMdl mdl, char* name, KitParamvalue* args, void* appdata,
                                             KitParamvalue* value);
typedef ProError (*ProRelationArgscheckFunction)(void* relset, ProMdl mdl, char* name, KitParamvalue* args,
                                                 void* appdata);

// Registers a function for the relations of every model. args is a kit array of KitRelfuncArg
// (ProArrayAlloc); the host takes it over and frees it when the registration goes. With
// user_checks false the host checks the arguments against the descriptors; with true it calls
// check (when given) instead. FD when a function of that name exists; BI for a null name or
// read function or a bad descriptor array.
ProError ProRelationFunctionRegister(const char* name, KitRelfuncArg* args, ProRelationReadFunction read,
                                     ProRelationWriteFunction write, ProRelationArgscheckFunction check,
                                     ProBoolean user_checks, void* appdata);

#ifdef __cplusplus
}
#endif
