/*
 * Resolves a window, view or document to the ImageWindow that its CScopeView provides, with null
 * when there is no such view. The current window is found through the host's active child, while
 * documents and still windows are looked up among CScopeView's own views.
 */
#include "view/ui/image_window_finder.h"
#include <QMdiSubWindow>

#include "platform/module_host.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

ImageWindow* ImageWindowFinder::Current() {
    return Of(host_.Window().ActiveChild());
}

ImageWindow* ImageWindowFinder::Of(const QObject* windowOrView) {
    // A frame that has no view yet gives null, and so does a null argument, since qobject_cast
    // passes null through.
    if (auto* frame = qobject_cast<const CScopeFrame*>(windowOrView))
        return frame->View() ? &frame->View()->AsImageWindow() : nullptr;
    if (auto* view = qobject_cast<const CScopeView*>(windowOrView))
        return &view->AsImageWindow();
    return nullptr;
}

ImageWindow* ImageWindowFinder::Showing(const ImageDocument& document) {
    CScopeView* view = CScopeView::Showing(document);
    return view ? &view->AsImageWindow() : nullptr;
}

std::vector<ImageWindow*> ImageWindowFinder::OpenStill() {
    std::vector<ImageWindow*> windows;
    for (CScopeView* view : CScopeView::OpenViewList())
        windows.push_back(&view->AsImageWindow());
    return windows;
}
