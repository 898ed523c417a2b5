/*
 * Turns a measurement event into messages for the main window. A unit change is sent to the whole
 * widget tree, while added or selected shapes ask for the property pane if the setting allows;
 * other events do nothing.
 */
#include "measure/model/ui/measure_window_route.h"

#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/pane_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QWidget>

namespace {

// Sends the message to every window of the tree, the root last.
void SendToWindowTree(QWidget* root, int message, long long wParam) {
    // The search is recursive but leaves out the root, hence the separate send below.
    for (QWidget* w : root->findChildren<QWidget*>())
        SendScopeMessage(w, message, std::intptr_t(wParam), 0);
    SendScopeMessage(root, message, std::intptr_t(wParam), 0);
}

} // namespace

// The event code travels unchanged as the message's parameter, so both numberings must agree.
static_assert(int(MeasureEvent::UnitTableChanged) == msg::UnitsChangeTable &&
              int(MeasureEvent::LengthUnitChanged) == msg::UnitsChangeLengthUnit);

void RouteMeasureEventToMainWindow(ModuleHost& host, MeasureEvent code) {
    QWidget* frame = host.Window().Widget();
    if (!frame)
        return;
    if (code == MeasureEvent::UnitTableChanged || code == MeasureEvent::LengthUnitChanged) {
        SendToWindowTree(frame, msg::MSG_UNITS_CHANGED, int(code));
        return;
    }
    if ((code == MeasureEvent::ShapesAdded || code == MeasureEvent::SelectionNotEmpty) &&
        settings::Get(AppProfile(), settings::kAutoMeasurePane) != 0)
        PostScopeMessage(frame, msg::MSG_SHOW_PANE, pane::Properties);
}
