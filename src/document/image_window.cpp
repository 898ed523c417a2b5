/*
 * Looks up the image window service anew on each call and turns a missing host or service into
 * null or an empty list.
 */
#include "document/image_window.h"

#include "platform/module_host.h"

ImageWindows* FindImageWindows() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<ImageWindows>() : nullptr;
}

std::vector<ImageWindow*> OpenStillImageWindows() {
    ImageWindows* windows = FindImageWindows();
    return windows ? windows->OpenStill() : std::vector<ImageWindow*>{};
}
