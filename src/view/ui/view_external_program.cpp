/*
 * Hands an image, stitch or Edf view's document to the configured external program. Opening tests
 * the enabling condition again, so a call without a program or an image does nothing.
 */
#include "view/ui/view_external_program.h"

#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "view/external_program.h"
#include "view/ui/scope_view.h"

namespace {

bool takesExternalProgram(FrameKind kind) {
    return kind == FrameKind::Image || kind == FrameKind::Stitch || kind == FrameKind::Edf;
}

} // namespace

bool CanOpenInExternalApplication(const CScopeView& view) {
    return !ExternalProgram().isEmpty() && takesExternalProgram(view.Kind()) && view.Document().Image();
}

void OpenInExternalApplication(CScopeView& view) {
    if (!CanOpenInExternalApplication(view))
        return;
    // Quick Save acts on the active window: this one, whose command this is.
    if (ModuleHost* host = ActiveModuleHost())
        host->Window().RunCommand(cmd::ID_FILE_QUICK_SAVE);
    // The path is read only after Quick Save has run, so a path changed by the saving is the one
    // passed on.
    OpenInExternalProgram(ExternalProgram(), view.Document().Path());
}
