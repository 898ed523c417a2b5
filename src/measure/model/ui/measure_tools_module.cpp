/*
 * Wires the drawing tools into the application while the module runs. Start installs the dialog
 * hooks, offers the module's own input and drawing members to the host, routes measurement events
 * to the main window and registers commands and menus. Stop undoes what lives outside the module:
 * the event route, unfinished shapes, the tool state and the hooks. The tools and their state are
 * reached through TheDrawingTools() and Tools(), not held as members, so destroying the module
 * would not reset them. Commands look up the active layer set when they run, so none keeps a
 * pointer to one.
 */
#include "measure/model/ui/measure_tools_module.h"

#include "measure/model/drawing_tools.h"
#include "measure/model/layer_selection_ops.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/ui/custom_object_menu.h"
#include "measure/model/ui/measure_menus.h"
#include "measure/model/ui/measure_options_commands.h"
#include "measure/model/ui/measure_window_route.h"
#include "measure/model/user_lists.h"
#include "measure/objects/measure_object_dialogs.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>

MeasureToolsModule::MeasureToolsModule() = default;
MeasureToolsModule::~MeasureToolsModule() = default;

// The tools keep the view as a plain QObject, so it is checked to be a widget first; with no view,
// or one that is no widget, the result is null.
QWidget* MeasureToolsModule::Drawing::DrawingWindow() {
    QObject* view = TheDrawingTools().DrawingView();
    return view && view->isWidgetType() ? qobject_cast<QWidget*>(view) : nullptr;
}

// Goes through all layer sets rather than the active one, so a shape begun in another set is
// cancelled too.
void MeasureToolsModule::Drawing::CancelToolShapes() {
    for (LayerSet* set : AllLayerSets())
        TheDrawingTools().CancelToolShapes(*set);
}

namespace {

using TB = ToolbarGroup;

// The measuring tools' looks and buttons, in the order of the Measure menu's shapes.
constexpr CommandDeclaration kMeasureToolCommands[] = {
    {cmd::ID_MEASURE_OBJECT_SELECT, {"edit-select", "ids_toolbarselect", {TB::MeasureShapes, 10}}},
    {cmd::ID_MEASURE_ANGLE, {"snap-angle", "ids_angle", {TB::MeasureShapes, 20}}},
    {cmd::ID_MEASURE_POINT, {"draw-freehand", "ids_point", {TB::MeasureShapes, 30}}},
    {cmd::ID_MEASURE_LINE, {"draw-line", "ids_line", {TB::MeasureShapes, 40}}},
    {cmd::ID_MEASURE_ARBITRARY_LINE, {"draw-bezier-curves", "ids_line3p", {TB::MeasureShapes, 50}}},
    {cmd::ID_MEASURE_PARALLEL, {"distribute-horizontal-equal", "ids_parallel", {TB::MeasureShapes, 60}}},
    {cmd::ID_MEASURE_TWO_PARALLELS, {"object-columns", "ids_line4", {TB::MeasureShapes, 70}}},
    {cmd::ID_MEASURE_VERTICAL, {"align-vertical-center", "ids_vertical", {TB::MeasureShapes, 80}}},
    {cmd::ID_MEASURE_RECTANGLE, {"draw-rectangle", "ids_rect", {TB::MeasureShapes, 90}}},
    {cmd::ID_MEASURE_ELLIPSE, {"draw-ellipse", "ids_ellipse", {TB::MeasureShapes, 100}}},
    {cmd::ID_MEASURE_CIRCLE, {"draw-circle", "ids_circle", {TB::MeasureShapes, 110}}},
    {cmd::ID_MEASURE_ANNULUS, {"draw-donut", "ids_annulus", {TB::MeasureShapes, 120}}},
    {cmd::ID_MEASURE_TWO_CIRCLES, {"draw-halfcircle3", "ids_twocircles", {TB::MeasureShapes, 130}}},
    {cmd::ID_MEASURE_ARC, {"draw-halfcircle1", "ids_arc", {TB::MeasureShapes, 140}}},
    {cmd::ID_MEASURE_TEXT, {"draw-text", "ids_text", {TB::MeasureShapes, 150}}},
    {cmd::ID_MEASURE_POLYGON, {"draw-polygon", "ids_polygon", {TB::MeasureShapes, 160}}},
    {cmd::ID_MEASURE_SCALE_BAR, {"tool-measure", "ids_scalebar", {TB::MeasureShapes, 170}}},
    {cmd::ID_MEASURE_ARROW, {"draw-arrow", "ids_arrow", {TB::MeasureShapes, 180}}},
    {cmd::ID_MEASURE_CUSTOM_OBJECT, {"draw-cuboid", "ids_custommo", {TB::MeasureCustom, 10}}},
    {cmd::ID_MEASURE_OPTIONS, {"tool-measure"}},
};

// The hooks capture nothing from the module and find their parent window or dialog service when
// called.
void InstallToolDialogs(DrawingTools& tools) {
    tools.beep = [] { QApplication::beep(); };
    tools.askRemove = [] {
        // Only Yes counts as consent; closing the box with Escape gives No.
        return QMessageBox::question(QApplication::activeWindow(), QString(), lngx_string("ids_removeitem"),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    tools.editText = [](QString* text) {
        // The text dialog of the property-pane module when it is there.
        if (ModuleHost* host = ActiveModuleHost())
            if (auto* dialogs = host->Find<MeasureObjectDialogs>())
                return dialogs->EditText(text);
        // Without that service the plain input dialog is used. Cancel leaves ok false and the
        // caller's text untouched.
        bool ok = false;
        const QString entered = QInputDialog::getMultiLineText(
            QApplication::activeWindow(), lngx_string("ids_text"), lngx_string("ids_text"), *text, &ok);
        if (ok)
            *text = entered;
        return ok;
    };
}

// Both callbacks fetch the active set anew, since it can change or vanish between the state query
// and the run. The move is captured by value because the parameter is gone by then.
void AddZOrderCommand(ModuleHost& host, unsigned id, ZOrderMove move) {
    host.AddCommand({id,
                     [move] {
                         if (LayerSet* set = ActiveLayerSet())
                             MoveSelectionInZOrder(*set, move);
                     },
                     [] {
                         const LayerSet* set = ActiveLayerSet();
                         // The range is needed only as output arguments; just the yes or no of
                         // SingleSelectionRange decides the state.
                         int first = 0, last = 0;
                         return CommandState{set && SingleSelectionRange(*set, &first, &last), false, {}};
                     }});
}

} // namespace

void MeasureToolsModule::Start(ModuleHost& host) {
    DrawingTools& tools = TheDrawingTools();
    tools.InstallObjectHooks();
    InstallToolDialogs(tools);
    // The host gets pointers to members, so this module has to outlive their use.
    host.Offer<MeasureToolInput>(&input_);
    host.Offer<MeasureDrawing>(&drawing_);
    // Serves as the context object of the connection below, which ends when it is destroyed. It
    // must exist before the connect.
    mainWindowRoute_ = std::make_unique<QObject>();
    if (auto* events = host.Find<MeasureEvents>())
        QObject::connect(
            events, &MeasureEvents::forApplication, mainWindowRoute_.get(),
            [&host](MeasureEvent code, QObject*, const void*) { RouteMeasureEventToMainWindow(host, code); });
    RegisterMeasureOptionsCommands(host);
    host.AddMenuTable(MeasureMenuTable());
    host.DeclareCommands(kMeasureToolCommands);
    // Measure > Custom names the user-defined composite types; an image window starts drawing one.
    for (unsigned id = cmd::ID_MEASURE_OBJECT_TYPE_FIRST; id <= cmd::ID_MEASURE_OBJECT_TYPE_LAST; ++id)
        host.AddCommand({id, [] {},
                         [id] {
                             // Read at each query, so a changed list shows without registering
                             // again. The id's distance from the first is the position: FIRST + 2
                             // takes the third type's name, and with only two types it returns a
                             // default state without text.
                             const auto& types = MeasureLists().objectTypes;
                             const std::size_t index = id - cmd::ID_MEASURE_OBJECT_TYPE_FIRST;
                             CommandState state;
                             if (index < types.size())
                                 state.text = std::next(types.begin(), std::ptrdiff_t(index))->name;
                             return state;
                         }});
    // The menu hook waits for the main window's startup step instead of running within Start.
    host.AddStartupStep(StartupStep::MainWindow, [&host] {
        HookCustomObjectMenu(host);
        return true;
    });
    // The Layer menu's Arrangement > Z Order submenu holds them.
    AddZOrderCommand(host, cmd::ID_ZORDER_TOP, ZOrderMove::Top);
    AddZOrderCommand(host, cmd::ID_ZORDER_BOTTOM, ZOrderMove::Bottom);
    AddZOrderCommand(host, cmd::ID_ZORDER_UP, ZOrderMove::Up);
    AddZOrderCommand(host, cmd::ID_ZORDER_DOWN, ZOrderMove::Down);
}

void MeasureToolsModule::Stop() {
    // Dropped first, so events raised by the steps below no longer reach the main window.
    mainWindowRoute_.reset();
    // Unfinished shapes are cancelled before the tool state is replaced with a default one.
    drawing_.CancelToolShapes();
    Tools() = ToolState{};
    DrawingTools& tools = TheDrawingTools();
    // The tools object is not owned here, so the hooks are taken back one by one.
    tools.beep = nullptr;
    tools.askRemove = nullptr;
    tools.editText = nullptr;
}
