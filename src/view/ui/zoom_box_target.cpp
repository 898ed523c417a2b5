/*
 * Applies a zoom box percentage to the view of a window; false when the window is no CScopeFrame
 * or has no view.
 */
#include "view/ui/zoom_box_target.h"

#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

bool ImageWindowZoomBox::ApplyZoom(QMdiSubWindow* window, int value) {
    auto* frame = qobject_cast<CScopeFrame*>(window);
    if (!frame || !frame->View())
        return false;
    frame->View()->Zooming().SetZoomPercent(value);
    return true;
}
