/*
 * Moves a view out of its window into a frameless one covering the screen, and back again. One
 * shared state records the view, its old parent, geometry, zoom and scroll position, and the
 * toolbars that were hidden. A non-null view in that state is what marks full screen, so only one
 * view can be in it at a time. ToggleFullScreen enters or leaves, while ForgetFullScreen ends the
 * state without putting the view back.
 */
#include "view/ui/full_screen.h"

#include "platform/module_host.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>

#include <vector>

namespace {

struct FullScreenState {
    // The QPointers turn null when their widget is destroyed, so a view deleted during full screen
    // also ends it for IsFullScreen.
    QPointer<CScopeView> view;
    QPointer<QWidget> parent; // where the view sat in its window
    QPointer<QWidget> mainWindow;
    QRect geometry;
    ZoomRatio zoom;
    QPoint scroll;
    std::vector<QPointer<QWidget>> floatingBars; // hidden while full screen lasts
};

FullScreenState& state() {
    static FullScreenState s;
    return s;
}

QWidget* mainWindowOf(CScopeView& view) {
    if (ModuleHost* host = ActiveModuleHost())
        if (QWidget* main = host->Window().Widget())
            return main;
    return view.window();
}

void showFloatingBars(const FullScreenState& s) {
    for (const QPointer<QWidget>& bar : s.floatingBars)
        if (bar)
            bar->show();
}

void enter(CScopeView& view) {
    // Emitted before anything is saved, so directly connected slots still see the normal window
    // and their changes to it are recorded.
    emit view.fullScreenEntering();
    FullScreenState& s = state();
    s.view = &view;
    s.parent = view.parentWidget();
    s.geometry = view.geometry();
    s.zoom = view.Zooming().Zoom();
    s.scroll = view.ScrollPosition();
    s.mainWindow = mainWindowOf(view);
    QScreen* screen = s.mainWindow ? s.mainWindow->screen() : view.screen();
    // Changing the parent replaces the geometry's frame of reference and hides the widget, so the
    // old geometry is saved above and show() follows below.
    view.setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
    if (screen)
        view.setGeometry(screen->geometry());
    view.show();
    view.activateWindow();
    view.setFocus();
    // mainWindowOf can fall back to the view's own window, which must not be hidden.
    if (s.mainWindow && s.mainWindow != &view) {
        // Toolbars floating in windows of their own do not hide with the main window.
        for (QToolBar* bar : s.mainWindow->findChildren<QToolBar*>())
            if (bar->isWindow() && bar->isVisible()) {
                bar->hide();
                // Only bars that were visible are recorded, so leaving does not show one the user
                // had closed.
                s.floatingBars.emplace_back(bar);
            }
        s.mainWindow->hide();
    }
    // Comes last because the fit depends on the size the view has just been given.
    view.Zooming().FitZoom(-3);
}

void leave(CScopeView& view) {
    FullScreenState& s = state();
    // The state is copied and cleared first, so whatever the following calls trigger already finds
    // full screen ended.
    const FullScreenState saved = s;
    s = {};
    view.setParent(saved.parent, Qt::Widget);
    view.setGeometry(saved.geometry);
    view.show();
    if (saved.mainWindow)
        saved.mainWindow->show();
    showFloatingBars(saved);
    if (CScopeFrame* frame = view.Frame())
        frame->RecalcLayout();
    // The zoom goes before the scroll position because a scroll bar clamps its value to its
    // current range.
    view.Zooming().SetZoom(saved.zoom.num, saved.zoom.den);
    view.horizontalScrollBar()->setValue(saved.scroll.x());
    view.verticalScrollBar()->setValue(saved.scroll.y());
    view.UpdateImageOrigin();
    view.setFocus();
}

} // namespace

bool IsFullScreen() {
    return state().view != nullptr;
}

CScopeView* FullScreenView() {
    return state().view;
}

bool CanToggleFullScreen(const CScopeView& view) {
    // During full screen only the view that fills the screen may toggle; otherwise it takes a live
    // view with a picture.
    if (IsFullScreen())
        return FullScreenView() == &view;
    return IsLiveKind(view.Kind()) && view.HasImage();
}

void ToggleFullScreen(CScopeView& view) {
    if (FullScreenView() == &view)
        leave(view);
    else if (!IsFullScreen())
        enter(view);
}

void ForgetFullScreen(CScopeView& view) {
    if (FullScreenView() != &view)
        return;
    // Brings back the main window and the toolbars but leaves the view's parent, zoom and scroll
    // position alone.
    if (QWidget* main = state().mainWindow)
        main->show();
    showFloatingBars(state());
    state() = {};
}
