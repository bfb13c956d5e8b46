// Every dialog template of Dravik: visible controls inside the client area, no two interactive
// controls overlapping (but for a tab control and the page controls lying inside it), ids unique
// within a dialog (the static labels excepted).
#include <gtest/gtest.h>

#include "resources/dravik/resource.h"
#include "test_support/templates.h"

namespace {

TEST(DravikTemplates, ControlsInsideAndApart) { test_support::ExpectTemplatesLaidOut(kDravikResources, IDC_STATIC); }

}  // namespace
