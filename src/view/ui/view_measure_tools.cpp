/*
 * Turns tool commands into a current draw type and feeds a view's mouse and keys to the
 * MeasureToolInput service found through the module host. A command goes through
 * RunMeasureToolCommand to SetDrawType, which puts the view into Measure mode; from then on an
 * event filter on the viewport passes presses, moves and releases to the service and shows the
 * cursor and rubber band it asks for. The draw type lives in the service and is shared by the
 * views, while the mode belongs to each view. Without a host or the service, commands are disabled
 * and events pass by.
 */
#include "view/ui/view_measure_tools.h"

#include "config/app_identity.h"
#include "counting/profile_plot.h"
#include "measure/model/layer_selection_ops.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_tool_input.h"
#include "measure/model/scale_bar_insert.h"
#include "measure/model/user_lists.h"
#include "measure/objects/draw_type.h"
#include "measure/objects/measure_object_dialogs.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_measurements.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Looked up at each call and not kept, so callers must test for null each time.
MeasureToolInput* Input() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<MeasureToolInput>() : nullptr;
}

// Command id to draw type, one to one. Group buttons are absent on purpose: an id not found here
// makes RunMeasureToolCommand return false.
const std::map<int, int>& SingleTools() {
    static const std::map<int, int> tools = {
        {cmd::ID_MEASURE_OBJECT_SELECT, DT_SELECT},
        {cmd::ID_MEASURE_POINT, DT_POINT},
        {cmd::ID_MEASURE_ANGLE_3, DT_ANGLE3},
        {cmd::ID_MEASURE_ANGLE_4, DT_ANGLE4},
        {cmd::ID_MEASURE_LINE, DT_LINE},
        {cmd::ID_MEASURE_LINE_HORIZONTAL, DT_HLINE},
        {cmd::ID_MEASURE_LINE_VERTICAL, DT_VLINE},
        {cmd::ID_MEASURE_LINE_MULTIPOINT, DT_LINEMULTI},
        {cmd::ID_MEASURE_ARBITRARY_LINE, DT_LINE3P},
        {cmd::ID_MEASURE_LINE3P_HORIZONTAL, DT_HLINE3P},
        {cmd::ID_MEASURE_LINE3P_VERTICAL, DT_VLINE3P},
        {cmd::ID_MEASURE_PARALLEL, DT_PARALLEL2},
        {cmd::ID_MEASURE_TWO_PARALLELS, DT_PARALLEL4},
        {cmd::ID_MEASURE_VERTICAL_4, DT_VERTICAL4},
        {cmd::ID_MEASURE_VERTICAL_3, DT_VERTICAL3},
        {cmd::ID_MEASURE_RECTANGLE_2, DT_RECT2},
        {cmd::ID_MEASURE_RECTANGLE_3, DT_RECT3},
        {cmd::ID_MEASURE_ELLIPSE_2, DT_ELLIPSE2P},
        {cmd::ID_MEASURE_ELLIPSE_5, DT_ELLIPSE5P},
        {cmd::ID_MEASURE_CIRCLE_CENTRE, DT_CIRCLE1},
        {cmd::ID_MEASURE_CIRCLE_2, DT_CIRCLE2},
        {cmd::ID_MEASURE_CIRCLE_3, DT_CIRCLE3},
        {cmd::ID_MEASURE_ANNULUS_CENTRE, DT_ANNULUS},
        {cmd::ID_MEASURE_ANNULUS_3, DT_ANNULUS3},
        {cmd::ID_MEASURE_TWO_CIRCLES_CENTRE, DT_TWOCIRCLE1},
        {cmd::ID_MEASURE_TWO_CIRCLES_3, DT_TWOCIRCLE3},
        {cmd::ID_MEASURE_ARC, DT_ARC},
        {cmd::ID_MEASURE_TEXT, DT_TEXT},
        {cmd::ID_MEASURE_POLYGON, DT_POLY},
        {cmd::ID_MEASURE_CURVE_RANDOM, DT_CURVE1},
        {cmd::ID_MEASURE_CURVE_MULTIPOINT, DT_CURVE2},
        {cmd::ID_MEASURE_PROFILE_DEGREE, DT_PROFILEDEGREE},
        {cmd::ID_MEASURE_FLATNESS_RATIO, DT_FLATNESSRATIO},
        {cmd::ID_MEASURE_CIRCLE_HOLLOWNESS, DT_CIRCLEHOLLOWNESS},
        {cmd::ID_MEASURE_POLYGON_HOLLOWNESS, DT_POLYHOLLOWNESS},
        {cmd::ID_MEASURE_ARROW, DT_ARROW},
    };
    return tools;
}

// A group lists the draw types that make its toolbar button look checked: with DT_CIRCLE2 current,
// ID_MEASURE_CIRCLE is checked. Ids here are recognised as tool commands but never choose a tool.
const std::map<int, std::vector<int>>& ToolGroups() {
    static const std::map<int, std::vector<int>> groups = {
        {cmd::ID_MEASURE_ANGLE, {DT_ANGLE3, DT_ANGLE4}},
        {cmd::ID_MEASURE_RECTANGLE, {DT_RECT2, DT_RECT3}},
        {cmd::ID_MEASURE_ELLIPSE, {DT_ELLIPSE2P, DT_ELLIPSE5P}},
        {cmd::ID_MEASURE_CIRCLE, {DT_CIRCLE1, DT_CIRCLE2, DT_CIRCLE3}},
        {cmd::ID_MEASURE_ANNULUS, {DT_ANNULUS, DT_ANNULUS3}},
        {cmd::ID_MEASURE_VERTICAL, {DT_VERTICAL4, DT_VERTICAL3}},
        {cmd::ID_MEASURE_TWO_CIRCLES, {DT_TWOCIRCLE3, DT_TWOCIRCLE1}},
    };
    return groups;
}

// Shift and Ctrl together give 0x4 | 0x8 = 0xC; other modifiers are dropped.
unsigned KeyFlags(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? kToolFlagShift : 0u) | (m & Qt::ControlModifier ? kToolFlagControl : 0u);
}

bool Astronomy() {
    return Identity().astronomyMode;
}

// Draw types whose release changes what the line-profile window shows.
bool ReleaseChangesProfile(int drawType) {
    // A type missing here, such as DT_CIRCLE2, leaves the profile window as it is on release.
    static constexpr int kTypes[] = {DT_SELECT, DT_LINE,   DT_POLY,    DT_VLINE,   DT_HLINE,    DT_CURVE1,
                                     DT_CURVE2, DT_LINE3P, DT_VLINE3P, DT_HLINE3P, DT_LINEMULTI};
    return std::find(std::begin(kTypes), std::end(kTypes), drawType) != std::end(kTypes);
}

void RefreshProfile(CScopeView& view) {
    if (ModuleHost* host = ActiveModuleHost())
        if (ProfilePlot* profile = host->Find<ProfilePlot>())
            profile->RefreshProfile(&view);
}

// The filter's constructor gives the band this name and ShowFeedback finds it by the same name, so
// no pointer has to be passed around.
const QString kBandName = QStringLiteral("measureToolBand");

// Shows the cursor and the rubber band the tools ask for.
void ShowFeedback(CScopeView& view, const MeasureToolInput& input) {
    if (auto* band = view.viewport()->findChild<QRubberBand*>(kBandName, Qt::FindDirectChildrenOnly)) {
        const QRect shown = input.Band();
        // An empty rectangle is the tools' way of asking for no band.
        if (shown.isEmpty()) {
            band->hide();
        } else {
            band->setGeometry(shown);
            band->show();
        }
    }
    view.viewport()->setCursor(input.Cursor());
}

// Hands the view's mouse to the tools while the view is in Measure mode. The handles of what an
// overlay shows (the calibration line) come first; their drags never reach a tool.
class MeasureInputHandOver final : public QObject {
public:
    // The filter is a child of the view and the band a child of the viewport, so Qt deletes both
    // with them.
    explicit MeasureInputHandOver(CScopeView& view) : QObject(&view), view_(view) {
        auto* band = new QRubberBand(QRubberBand::Rectangle, view.viewport());
        band->setObjectName(kBandName);
        band->hide();
    }

    // Returning true stops the event here; false lets it go on to the view. Events pass untouched
    // outside Measure mode.
    bool eventFilter(QObject* watched, QEvent* event) override {
        MeasureToolInput* input = view_.Mode() == ViewMode::Measure ? Input() : nullptr;
        if (!input || watched != view_.viewport())
            return false;
        const QEvent::Type type = event->type();
        const bool used = Hand(*input, event);
        // A move is never reported as used, yet it changes the cursor and band, so it is tested
        // for separately.
        if (used || type == QEvent::MouseMove)
            ShowFeedback(view_, *input);
        return used;
    }

private:
    bool Hand(MeasureToolInput& input, QEvent* event) {
        QObject* window = &view_;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Qt sends keys to the widget with focus, so a click on the picture moves the focus to
            // the view.
            if (e->button() == Qt::LeftButton && !view_.viewport()->hasFocus())
                view_.setFocus();
            // An overlay that takes the press starts no tool, since the event ends here.
            if (e->button() == Qt::LeftButton &&
                view_.Overlays().OfferPress(view_.AsImageWindow(), e->position().toPoint()))
                return true;
            // A double click arrives as a further Press, so the tools see press, release, press,
            // release.
            return input.Press(window, e->button(), e->position().toPoint(), KeyFlags(e->modifiers()));
        }
        case QEvent::MouseMove: {
            if (view_.Overlays().DragRunning())
                return false;
            auto* e = static_cast<QMouseEvent*>(event);
            input.Move(window, e->position().toPoint(), KeyFlags(e->modifiers()),
                       e->buttons() & Qt::LeftButton);
            // The rulers and the view's own hover still see the move.
            return false;
        }
        case QEvent::MouseButtonRelease: {
            // The release that ends an overlay's drag must not reach a tool, which never saw the
            // press.
            if (view_.Overlays().DragRunning())
                return false;
            auto* e = static_cast<QMouseEvent*>(event);
            if (!input.Release(window, e->button()))
                return false;
            // The draw type is read after Release has run, so a type changed by the release is the
            // one that counts.
            if (ReleaseChangesProfile(input.DrawType()))
                RefreshProfile(view_);
            return true;
        }
        default:
            return false;
        }
    }

    CScopeView& view_;
};

} // namespace

namespace {

// The user-defined composite object type of a Measure > Custom item; none past the list's end.
const CustomObjectType* ObjectTypeOfCommand(int id) {
    // An id below the first one wraps to a huge index and fails the same test as one past the end.
    // With two types defined, FIRST + 1 gives the second and FIRST + 2 gives null. The pointer
    // refers into the list itself, so don't keep it across changes to the list.
    const auto& types = MeasureLists().objectTypes;
    const auto index = std::size_t(id - int(cmd::ID_MEASURE_OBJECT_TYPE_FIRST));
    if (index >= types.size())
        return nullptr;
    return &*std::next(types.begin(), std::ptrdiff_t(index));
}

// Tests the reserved id range, both ends included; an id inside it may still have no type defined.
bool IsObjectTypeCommand(int id) {
    return id >= int(cmd::ID_MEASURE_OBJECT_TYPE_FIRST) && id <= int(cmd::ID_MEASURE_OBJECT_TYPE_LAST);
}

} // namespace

bool IsMeasureToolCommand(int id) {
    return SingleTools().count(id) || ToolGroups().count(id) || IsObjectTypeCommand(id);
}

// Select All and Select None act on the objects of a current layer; Select All then leaves the
// selection rectangle alone, Select None clears both.
bool SelectObjects(CScopeView& view, int id) {
    LayerSet& set = view.Document().Layers();
    if (!set.currentLayer() || !view.HasImage())
        return false;
    if (id == cmd::ID_EDIT_SELECT_ALL) {
        SelectAllInLayer(set);
        return true;
    }
    // Selecting null drops the selected objects. The false that follows reports the command as not
    // finished, leaving the caller to deal with the selection rectangle.
    set.selection().Select(nullptr);
    return false;
}

bool RunMeasureToolCommand(CScopeView& view, int id) {
    if (id == cmd::ID_EDIT_SELECT_ALL || id == cmd::ID_EDIT_SELECT_NONE)
        return SelectObjects(view, id);
    if (IsObjectTypeCommand(id)) {
        const CustomObjectType* type = ObjectTypeOfCommand(id);
        if (!type || !Input() || !view.Document().Layers().currentLayer())
            return false;
        // The draw type comes first, then the type to build: all custom types share DT_MEAOBJ and
        // differ by guid alone.
        view.SetDrawType(DT_MEAOBJ);
        Input()->StartObjectType(type->guid);
        return true;
    }
    const auto it = SingleTools().find(id);
    if (it == SingleTools().end() || !Input())
        return false;
    view.SetDrawType(it->second);
    return true;
}

// The id itself is not checked: with the service and an image present, an unrelated id also gives
// true. Ask just for ids that IsMeasureToolCommand accepts.
bool MeasureToolCommandEnabled(const CScopeView& view, int id) {
    if (!Input() || !view.HasImage())
        return false;
    // Matches SetDrawType, which refuses DT_SELECT while the set has no layers.
    if (id == cmd::ID_MEASURE_OBJECT_SELECT)
        return !view.Document().Layers().layers().empty();
    if (IsObjectTypeCommand(id))
        return ObjectTypeOfCommand(id) && view.Document().Layers().currentLayer();
    return true;
}

bool MeasureToolCommandChecked(const CScopeView& view, int id) {
    const MeasureToolInput* input = Input();
    if (!input || !view.HasImage())
        return false;
    // A group button follows the shared draw type alone; the single and custom tools below also
    // need this view to be in Measure mode.
    if (const auto group = ToolGroups().find(id); group != ToolGroups().end()) {
        const std::vector<int>& types = group->second;
        return std::find(types.begin(), types.end(), input->DrawType()) != types.end();
    }
    if (IsObjectTypeCommand(id)) {
        const CustomObjectType* type = ObjectTypeOfCommand(id);
        return type && view.Mode() == ViewMode::Measure && input->DrawType() == DT_MEAOBJ &&
               input->ObjectType() == type->guid;
    }
    const auto it = SingleTools().find(id);
    return it != SingleTools().end() && view.Mode() == ViewMode::Measure && input->DrawType() == it->second;
}

namespace {

MeasureObjectDialogs* ObjectDialogs() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<MeasureObjectDialogs>() : nullptr;
}

} // namespace

bool CanInsertViewScaleBar(const CScopeView& view) {
    return !Astronomy() && view.HasImage() && ObjectDialogs();
}

// Tests the conditions again itself, so a caller need not ask CanInsertViewScaleBar first.
void InsertViewScaleBar(CScopeView& view) {
    MeasureObjectDialogs* dialogs = ObjectDialogs();
    if (!dialogs || !CanInsertViewScaleBar(view))
        return;
    SendScopeMessage(&view, msg::MSG_CLEAR_CURSOR_LINES);
    // ClientToImage works from the mapping stored in the layer set, so it must be brought up to
    // the current zoom and scroll first; otherwise the bar could land away from the middle. A
    // client area of 801 by 600 gives the point 400, 300.
    SyncLayerMapping(view);
    LayerSet& set = view.Document().Layers();
    const QSize client = view.ClientSize();
    const POINT middle = set.selection().ClientToImage({client.width() / 2, client.height() / 2});
    // When no bar was inserted, the view keeps its tool and mode.
    if (!InsertScaleBar(set, middle, *dialogs))
        return;
    view.SetDrawType(DT_SELECT);
    view.viewport()->update();
}

// Call once for each view: a second filter would pass every move to the tools twice.
void InstallMeasureInput(CScopeView& view) {
    view.viewport()->installEventFilter(new MeasureInputHandOver(view));
}

// Ctrl or Shift going down or up moves nothing, yet changes what a tool would do at the pointer:
// the tool gets a move there at once, marked as made up, so its feedback follows the keys.
bool OfferKeyToMeasureTools(CScopeView& view, const QKeyEvent& event) {
    MeasureToolInput* input = Input();
    if (!input || Astronomy() || !view.Document().Layers().currentLayer())
        return false;
    const int key = event.key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        if (view.Mode() != ViewMode::Measure)
            return false;
        // The changed key's own bit is set from the event type instead of relying on the event's
        // modifiers. With Ctrl held, pressing Shift sends 0x1000 | 0x4 | 0x8 = 0x100C and
        // releasing it sends 0x1008.
        Qt::KeyboardModifiers held = event.modifiers();
        const Qt::KeyboardModifier changed = key == Qt::Key_Shift ? Qt::ShiftModifier : Qt::ControlModifier;
        held.setFlag(changed, event.type() == QEvent::KeyPress);
        // A key event carries no position, so the pointer is read from the screen and turned into
        // viewport coordinates, as mouse events have them.
        const QPoint at = view.viewport()->mapFromGlobal(QCursor::pos());
        input->Move(&view, at, kToolFlagSynthetic | KeyFlags(held),
                    QGuiApplication::mouseButtons() & Qt::LeftButton);
        ShowFeedback(view, *input);
        return true;
    }
    // Other keys count on press alone. An auto-repeated key may stand for several presses, and the
    // count passed on is at least 1.
    if (event.type() != QEvent::KeyPress ||
        !input->Key(&view, key, std::max(1, event.count()), KeyFlags(event.modifiers())))
        return false;
    // Unlike a mouse release, a used key refreshes the profile whatever the draw type.
    RefreshProfile(view);
    return true;
}

// The draw type becomes current for every view, this view goes into Measure mode, and so do new
// views.
void CScopeView::SetDrawType(int drawType) {
    MeasureToolInput* input = Input();
    if (!input || !HasImage())
        return;
    LayerSet& set = document_->Layers();
    // Selecting needs a layer to select in; the refusal comes before the mode or the shared draw
    // type is touched.
    if (drawType == DT_SELECT && set.layers().empty())
        return;
    // Set before a layer is made current below: OnMeasureEvent sends a view still in ImageSelect
    // mode to Track when it hears of a new current layer.
    mode_ = ViewMode::Measure;
    SetDefaultViewMode(mode_);
    input->SetDrawType(drawType);
    // Layers exist but none is current, so the first one becomes current and gives the select tool
    // objects to work on.
    if (drawType == DT_SELECT && !set.currentLayer())
        set.SetCurrentLayer(0);
    viewport()->update();
}
