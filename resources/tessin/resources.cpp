// The resource set of Tessin, registered for the module that links it.
#include "resource.h"

extern const win::ResourceSet kTessinResources = {
    {&kQrAboutDialog, &kQrDialog},
    {},
    {&kQrAboutPicture},
};

namespace {
const win::ResourceRegistration kRegistration(kTessinResources);
}  // namespace
