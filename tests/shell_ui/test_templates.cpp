// Every dialog template of Dravik passes the template check of the test support.
#include "resources/dravik/resource.h"
#include "test_support/templates.h"

namespace {

TEST(DravikTemplates, ControlsInsideAndApart) {
  test_support::ExpectControlsInsideAndApart(kDravikResources, IDC_STATIC);
}

}  // namespace
