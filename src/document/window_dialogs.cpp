/*
 * Looks the dialog service up in the module host on every call, keeping no pointer, and answers
 * null when the window, the host or the service is missing.
 */
#include "document/window_dialogs.h"

#include "platform/module_host.h"

namespace {

const WindowDialogs* FindWindowDialogs() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<WindowDialogs>() : nullptr;
}

} // namespace

QWidget* OwnDialogParent(const ImageWindow* window) {
    const WindowDialogs* dialogs = window ? FindWindowDialogs() : nullptr;
    return dialogs ? dialogs->OwnDialogParent(*window) : nullptr;
}

QWidget* TopLevelOf(const ImageWindow* window) {
    const WindowDialogs* dialogs = window ? FindWindowDialogs() : nullptr;
    return dialogs ? dialogs->TopLevelOf(*window) : nullptr;
}
