/*
 * Finds the document behind the active child window and describes how its picture sits in the
 * viewport. Nothing is cached: each call looks up the active window again, and a window that is no
 * scope frame gives a null document and a default mapping.
 */
#include "view/ui/active_image_window.h"

#include "document/live_geometry.h"
#include "platform/module_host.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiSubWindow>

DocumentMapping MappingOf(const CScopeView& view) {
    ZoomRatio zoom = view.Zooming().Zoom();
    const ZoomRatio live = LiveGeometry().displayZoom;
    if (IsLiveKind(view.Kind()) && live.num > 0 && live.den > 0)
        zoom = live;
    DocumentMapping mapping;
    // Scrolling moves the picture the other way: a corner at 0 scrolled by 120 has its origin at
    // -120.
    mapping.origin = view.GetImageRect().topLeft() - view.ScrollPosition();
    mapping.zoomNum = zoom.num;
    mapping.zoomDen = zoom.den;
    mapping.pictureSize = view.PictureSize();
    return mapping;
}

CScopeView* ActiveImageWindow::activeView() const {
    auto* frame = qobject_cast<CScopeFrame*>(host_.Window().ActiveChild());
    return frame ? frame->View() : nullptr;
}

ImageDocument* ActiveImageWindow::Document() {
    CScopeView* view = activeView();
    return view ? &view->Document() : nullptr;
}

DocumentMapping ActiveImageWindow::Mapping() {
    const CScopeView* view = activeView();
    return view ? MappingOf(*view) : DocumentMapping{};
}
