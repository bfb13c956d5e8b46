// The resource set of Orsel, registered for the module that links it.
#include "resource.h"

extern const win::ResourceSet kOrselResources = {
    {&kTextEditDialog, &kDatumDialog, &kHoleZoneDialog, &kShaftZoneDialog, &kShaftBasisDialog, &kHoleBasisDialog,
     &kNoteItemDialog, &kFontDialog, &kHoleSetDialog},
    {},
    OrselImages(),
};

namespace {
const win::ResourceRegistration kRegistration(kOrselResources);
}  // namespace
