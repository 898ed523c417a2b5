/*
 * Passes history calls made on image windows to the history of the view behind each one, and wraps
 * the window callbacks so that they can be installed as view callbacks.
 */
#include "view/ui/window_history_steps.h"

#include "view/ui/image_window_history.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_history.h"
#include "view/ui/view_image_window.h"

namespace {

// Every ImageWindow is a view's (view/ui/view_image_window.h).
CScopeView& ViewOf(ImageWindow& window) {
    return static_cast<ViewImageWindow&>(window).ScopeView();
}

} // namespace

void RecordWindowHistory(ImageWindow& window, const QString& label, int kind) {
    RecordViewHistory(ViewOf(window), label, kind);
}

void ForgetWindowHistory(ImageWindow& window) {
    // The hook is tested first, so without one the call does nothing.
    if (ImageHistory().removeDocument)
        ImageHistory().removeDocument(&ViewOf(window));
}

void SetCountingWindowSteps(CountingWindowSteps steps) {
    // A callback left empty in steps stays unset in forViews, rather than becoming a wrapper round
    // an empty function.
    CountingHistorySteps forViews;
    if (steps.show)
        forViews.show = [show = steps.show](CScopeView& view, int index) {
            return show(view.AsImageWindow(), index);
        };
    if (steps.remove)
        forViews.remove = [remove = steps.remove](CScopeView& view, const std::vector<int>& removed) {
            remove(view.AsImageWindow(), removed);
        };
    SetCountingHistorySteps(std::move(forViews));
}
