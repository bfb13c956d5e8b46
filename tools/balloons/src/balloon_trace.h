// Debugger traces of the balloon tools. A trace that has to be formatted (numbers, model names)
// is made only when it goes somewhere: the per-balloon traces of a long drawing cost nothing when
// no one listens.
#pragma once

#include "afx/cstring.h"
#include "win/debug.h"

namespace balloon_trace {

inline void Trace(const CString& text) { OutputDebugStringA(text); }

// Traces make(), a CString, when traces are kept.
template <typename Make>
void TraceMade(Make&& make) {
  if (win::TracesKept()) Trace(make());
}

}  // namespace balloon_trace
