// A drawing saved and opened again, for the tests whose invariant is that what a tool made can be
// opened again. Header only: for the test programs that link the host.
#pragma once

#include <string>

#include "host/drawing.h"
#include "host/session.h"

namespace test_support {

// Saves the drawing to path (UTF-8), erases it from the session and opens the file in its place,
// made current. Null, with *error, when it cannot be saved or opened.
inline ProMdl SaveAndOpenAgain(ProMdl drawing, const std::string& path, std::string* error) {
  if (!host::SaveModel(drawing, path, error)) return nullptr;
  ProMdlDelete(drawing);
  ProMdl again = host::OpenModel(path, error);
  if (again) host::Activate(again);
  return again;
}

}  // namespace test_support
