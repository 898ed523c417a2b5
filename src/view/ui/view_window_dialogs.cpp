/*
 * Finds the widget a window's dialogs belong to, its view or that view's top-level window, and
 * gives null for other window types.
 */
#include "view/ui/view_window_dialogs.h"

#include "view/ui/scope_view.h"
#include "view/ui/view_image_window.h"

QWidget* ViewWindowDialogs::OwnDialogParent(const ImageWindow& window) const {
    const auto* shown = qobject_cast<const ViewImageWindow*>(&window);
    return shown ? &shown->ScopeView() : nullptr;
}

QWidget* ViewWindowDialogs::TopLevelOf(const ImageWindow& window) const {
    QWidget* view = OwnDialogParent(window);
    return view ? view->window() : nullptr;
}
