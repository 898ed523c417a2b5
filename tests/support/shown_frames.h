#pragma once
// The frame of an image window a command opened, for tests that look at the window's widgets.

#include "document/image_window.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

namespace testsupport {

inline CScopeFrame* FrameOf(const ImageWindow* window) {
    CScopeView* view = window ? CScopeView::Showing(window->Document()) : nullptr;
    return view ? view->Frame() : nullptr;
}

// The frame of an MDI child the view module made (a camera controller's subWindow()).
inline CScopeFrame* FrameOf(QMdiSubWindow* child) {
    return qobject_cast<CScopeFrame*>(child);
}

} // namespace testsupport
