/*
 * Opens a new image window over a finished document, moving it into a frame that the main window
 * takes in.
 */
#include "view/ui/show_document.h"

#include "document/image_document.h"
#include "platform/module_host.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiSubWindow>

namespace {

constexpr int kImageWindowResource = 130;

} // namespace

ImageWindow* ViewDocumentViews::Show(std::unique_ptr<ImageDocument>& document, ShowDocumentArgs args) {
    ModuleHost* host = ActiveModuleHost();
    // Tested before the move, so that a refusal here leaves the document with the caller.
    if (!document || !addWindow_ || !host || !host->Window().Widget())
        return nullptr;
    auto* shown = qobject_cast<CScopeFrame*>(
        addWindow_(std::make_unique<CScopeFrame>(std::move(document), kImageWindowResource)));
    CScopeView* view = shown ? shown->View() : nullptr;
    if (!view)
        return nullptr;
    view->FollowNewDocument(args);
    return &view->AsImageWindow();
}
