// The resource set of Dravik, registered for the module that links it.
#include "resource.h"

extern const win::ResourceSet kDravikResources = {
    {&kProgressDialog, &kMoreDialog, &kPdfMergeDialog, &kKeymapDialog, &kWeldDialog},
    {&kPaletteMenu},
    {&kAboutPicture},
};

namespace {
const win::ResourceRegistration kRegistration(kDravikResources);
}  // namespace
