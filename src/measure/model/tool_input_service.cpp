/*
 * Passes view input to the shared drawing tools after looking up the layer set that belongs to the
 * view. A view without a layer set leaves the input unhandled, reported as false. Draw type,
 * object type, cursor and band need no view, since they belong to the tools themselves.
 */
#include "measure/model/tool_input_service.h"

#include "measure/model/drawing_tools.h"
#include "measure/model/layer_set.h"

namespace {

POINT ToPoint(QPoint p) {
    return {p.x(), p.y()};
}

// The drawing tools work only in the current layer: layer 0, or a new one when there is none.
void EnsureCurrentLayer(LayerSet& set) {
    if (set.currentLayer())
        return;
    if (set.layers().empty())
        set.AddLayer(nullptr);
    else
        set.SetCurrentLayer(0);
}

} // namespace

int ToolInputService::DrawType() const {
    return TheDrawingTools().drawType();
}

void ToolInputService::SetDrawType(int drawType) {
    TheDrawingTools().SetDrawType(drawType);
}

void ToolInputService::StartObjectType(const std::string& typeGuid) {
    TheDrawingTools().StartObjectType(typeGuid);
}

std::string ToolInputService::ObjectType() const {
    return TheDrawingTools().objectType();
}

// True means the button was passed on, whatever the tool made of it; buttons other than left and
// right are refused.
bool ToolInputService::Press(QObject* view, Qt::MouseButton button, QPoint client, unsigned flags) {
    LayerSet* set = FindLayerSet(view);
    if (!set)
        return false;
    DrawingTools& tools = TheDrawingTools();
    // Only a left press with a draw type from DT_POINT to DT_MEAOBJ, both included, may create a
    // layer. Other tools and right presses leave the layers alone.
    if (button == Qt::LeftButton) {
        if (tools.drawType() >= DT_POINT && tools.drawType() <= DT_MEAOBJ)
            EnsureCurrentLayer(*set);
        tools.LButtonDown(*set, ToPoint(client), flags);
        return true;
    }
    if (button == Qt::RightButton) {
        tools.RButtonDown(*set, ToPoint(client), flags);
        return true;
    }
    return false;
}

bool ToolInputService::Move(QObject* view, QPoint client, unsigned flags, bool leftHeld) {
    LayerSet* set = FindLayerSet(view);
    if (!set)
        return false;
    TheDrawingTools().MouseMove(*set, ToPoint(client), flags, leftHeld);
    return true;
}

// Only the left button has a release to handle, although Press also takes the right one.
bool ToolInputService::Release(QObject* view, Qt::MouseButton button) {
    LayerSet* set = FindLayerSet(view);
    if (!set || button != Qt::LeftButton)
        return false;
    TheDrawingTools().LButtonUp(*set);
    return true;
}

bool ToolInputService::Key(QObject* view, int key, int repeat, unsigned flags) {
    LayerSet* set = FindLayerSet(view);
    // Unlike Move, this returns the tool's own answer, so a key it does not use stays free for
    // others.
    return set && TheDrawingTools().KeyDown(*set, key, repeat, flags);
}

Qt::CursorShape ToolInputService::Cursor() const {
    return TheDrawingTools().Cursor();
}

QRect ToolInputService::Band() const {
    const DrawingTools& tools = TheDrawingTools();
    // An empty rectangle tells the caller that there is no band to draw.
    return tools.BandShown() ? tools.Band() : QRect();
}
