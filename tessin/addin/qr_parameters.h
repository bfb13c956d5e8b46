// The model parameters the QR dialog offers as content.
#pragma once

#include <vector>

#include "afx/cstring.h"

// Names of the current model's parameters holding text, in name order; none without a model.
std::vector<CString> CurrentModelTextParameters();
// True when the current model has a parameter of that name; *value gets its text, empty when
// it holds no text.
bool CurrentModelParameterText(const CString& name, CString* value);
