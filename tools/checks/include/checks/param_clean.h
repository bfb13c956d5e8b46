// The parameter clean-up behind USER_PARAM_CLEAN: every parameter of the current model, and for an
// assembly of each of its components' models, is deleted; the result line says how many.
#pragma once

#include "afx/cstring.h"
#include "host/kit.h"

struct param_counts {
  unsigned total = 0;    // parameters found
  unsigned deleted = 0;  // of those, deleted (the host refuses locked ones)
};

// Deletes the parameters of one model and adds to the counts. A model whose parameters cannot be
// visited adds nothing.
void DeleteModelParameters(ProMdl model, param_counts* counts);

// False for a null model, or for an assembly whose components cannot be listed; otherwise true
// with the result line (GBK) set.
bool DeleteAllParameters(ProMdl model, CString* result);
