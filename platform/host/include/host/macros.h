// Creo macros and the selection buffer, as the add-ins call them. Declared beside kit.h; an
// add-in that runs macros or reads the buffer includes this header.
#pragma once

#include "host/kit.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KitSelectionObj* ProSelection;

// Queues a macro (mapkey notation). The queue runs when the running add-in entry returns (a
// command, a notification, a key event of the hook) and is logged; nothing is handed to a
// shell. BI for a null text.
ProError ProMacroLoad(const wchar_t* macro);

ProError ProSelbufferClear(void);
// Adds a copy; an equal selection (same item and path) is in the buffer once.
ProError ProSelbufferSelectionAdd(ProSelection selection);
// Copies of the buffer's selections, in the order they were added, in a new kit array freed with
// ProSelectionarrayFree. NF (and a null array) when the buffer is empty; BI for a null pointer.
ProError ProSelbufferSelectionsGet(ProSelection** p_selections);
// Frees an array of selections the host handed out.
ProError ProSelectionarrayFree(ProSelection* selections);

#ifdef __cplusplus
}
#endif
