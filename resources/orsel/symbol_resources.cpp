// The resource set of Orsel's bar-code dialog and symbol manager, registered for the module
// that links it.
#include "symbol_resource.h"

namespace {
const win::ResourceSet kSymbolDialogResources = {
    {&kBarCodeDialog, &kDxfManagerDialog},
    {},
    {},
};
const win::ResourceRegistration kRegistration(kSymbolDialogResources);
}  // namespace
