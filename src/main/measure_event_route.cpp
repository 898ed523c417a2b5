#include "main/measure_event_route.h"

#include "counting/profile_plot.h"
#include "mainframe/ui/mainframe.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/pane_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Sends the message to every window of the tree, the root last.
void SendToWindowTree(QWidget* root, int message, long long wParam) {
    for (QWidget* w : root->findChildren<QWidget*>())
        SendScopeMessage(w, message, std::intptr_t(wParam), 0);
    SendScopeMessage(root, message, std::intptr_t(wParam), 0);
}

// Hands the event to the view of the image window it belongs to; the window is compared, never
// trusted.
void DeliverToView(CMainFrame& frame, QObject* view, MeasureEvent code) {
    QMdiArea* area = frame.mdiArea();
    if (!area)
        return;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* child = qobject_cast<CScopeFrame*>(sub); child && child->View() && child->View() == view) {
            child->View()->OnMeasureEvent(int(code));
            return;
        }
}

} // namespace

static_assert(int(MeasureEvent::UnitTableChanged) == msg::UnitsChangeTable &&
              int(MeasureEvent::LengthUnitChanged) == msg::UnitsChangeLengthUnit);

void RouteMeasureEvent(MeasureEvent code, QObject* window) {
    CMainFrame* frame = MainFrame();
    if (!frame)
        return;
    if (code == MeasureEvent::UnitTableChanged || code == MeasureEvent::LengthUnitChanged) {
        SendToWindowTree(frame, msg::MSG_UNITS_CHANGED, int(code));
        return;
    }
    if ((code == MeasureEvent::ShapesAdded || code == MeasureEvent::SelectionNotEmpty) &&
        settings::Get(AppProfile(), settings::kAutoMeasurePane) != 0)
        PostScopeMessage(frame, msg::MSG_SHOW_PANE, pane::Properties);
    DeliverToView(*frame, window, code);
    // A drawn, moved or selected line changes the profile of its window.
    if (ModuleHost* host = ActiveModuleHost())
        if (ProfilePlot* profile = host->Find<ProfilePlot>())
            profile->RefreshProfile(window);
}
