/*
 * Brings the measurement panes and the Combine and Uncombine commands into the host's main window.
 * Start declares the buttons' looks, offers the combiner and the calculation runner, installs the
 * calculation evaluator and registers factories that build a pane for the parent they are given.
 * The factories leave their panes in members, which SetMeasurementPaneColors uses later to
 * recolour whatever has been made by then. The layer and property panes come from a
 * MeasureSidePanes service found through the host, with a text label in their place when there is
 * none. Stop takes the evaluator back.
 */
#include "measure/panes/ui/measure_panes_module.h"

#include "config/app_identity.h"
#include "measure/model/custom_results.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/panes/combine_objects.h"
#include "measure/panes/custom_calculation_runner.h"
#include "measure/panes/ui/measure_pane.h"
#include "measure/panes/ui/measure_pane_colours.h"
#include "measure/panes/ui/measure_side_panes.h"
#include "measure/panes/ui/pane_menu.h"
#include "platform/command_ids.h"
#include "platform/pane_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QDockWidget>
#include <QLabel>
#include <QTableView>

namespace {

using TB = ToolbarGroup;

// The measurement sheet's toolbar buttons.
constexpr CommandDeclaration kMeasurePaneCommands[] = {
    {cmd::ID_MEASURE_PANE_HTML, {"text-html"}},
    {cmd::ID_MEASURE_PANE_WORKBOOK, {"x-office-spreadsheet"}},
    {cmd::ID_MEASURE_PANE_CSV, {"text-csv"}},
    {cmd::ID_MEASURE_PANE_CSV_PLUS, {"document-export"}},
    {cmd::ID_MEASURE_PANE_CSV_PLUS_RESET, {"edit-clear"}},
    {cmd::ID_MEASURE_PANE_HIGHLIGHT, {"draw-highlight"}},
    {cmd::ID_MEASURE_PANE_SUBOBJECTS, {"object-group"}},
    {cmd::ID_MEASURE_PANE_OPTIONS, {"configure"}},
};

constexpr MenuEntry kMeasurePanesMenus[] = {
    {"mnu_layer", MenuGroup::LayerCombine, 10, cmd::ID_LAYER_COMBINE},
    {"mnu_layer", MenuGroup::LayerCombine, 20, cmd::ID_LAYER_UNCOMBINE},
};

CommandState EnabledWhen(bool enabled) {
    CommandState state;
    state.enabled = enabled;
    return state;
}

// Whether some selected object already belongs to a group (plain or composite).
bool SelectionInAnyGroup(LayerSet& set) {
    CLayer* layer = set.currentLayer();
    if (!layer)
        return false;
    // An object in no group is recognised by a group without members. One grouped object is enough
    // for true; an empty selection gives false.
    for (Shape* shape : set.selection().selected)
        if (!FindGroupOfShape(*layer, shape).members.empty())
            return true;
    return false;
}

// Layer > Combine and Uncombine act on the active image's selection.
void RegisterCombineCommands(ModuleHost& host, ObjectCombiner& combiner) {
    // The commands hold the combiner by reference, so it must live as long as they can be run.
    // Combine needs at least two objects, all of them ungrouped: with A, B and C selected and C
    // already in a group, it is disabled.
    host.AddCommand({cmd::ID_LAYER_COMBINE,
                     [&combiner] {
                         if (LayerSet* set = ActiveLayerSet())
                             combiner.CombineSelection(*set, true);
                     },
                     [] {
                         LayerSet* set = ActiveLayerSet();
                         return EnabledWhen(set && set->selection().selected.size() > 1 &&
                                            !SelectionInAnyGroup(*set));
                     }});
    host.AddCommand({cmd::ID_LAYER_UNCOMBINE,
                     [&combiner] {
                         // The active set is looked up again when the command runs, since it need
                         // not be the one whose state was asked for.
                         if (LayerSet* set = ActiveLayerSet())
                             combiner.CombineSelection(*set, false);
                     },
                     [&combiner] {
                         const LayerSet* set = ActiveLayerSet();
                         return EnabledWhen(set && combiner.IsSelectionOneGroup(*set));
                     }});
    host.AddMenuTable(kMeasurePanesMenus);
}

QWidget* Placeholder(QWidget* parent, const char* textKey) {
    auto* label = new QLabel(lngx_string(textKey), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAccessibleName(label->text());
    return label;
}

// The pane's own menu on its title, when the main window puts it into a dock.
void InstallPaneMenuOn(QWidget* parent) {
    if (auto* dock = qobject_cast<QDockWidget*>(parent))
        InstallPaneMenu(*dock);
}

} // namespace

void MeasurePanesModule::Start(ModuleHost& host) {
    // Kept for the pane factories and SetMeasurementPaneColors, which look up services through it
    // after Start has returned.
    host_ = &host;
    // The looks stand in both configurations, as every command's do.
    host.DeclareCommands(kMeasurePaneCommands);
    // In astronomy mode nothing below is registered, so no measurement pane is made and pane()
    // stays null.
    if (Identity().astronomyMode)
        return;
    host.Offer<ObjectCombiner>(&combiner_);
    host.Offer<CustomCalculationRunner>(&runner_);
    // The evaluator hands the runner a list holding the one object. The runner takes non-const
    // objects, hence the cast. The function captures this module, so it must be gone before the
    // module is; Stop sees to that.
    TheCalculationEvaluator() = [this](const Shape& shape, const CustomCalculation& calculation) {
        return runner_.Run(calculation, {const_cast<Shape*>(&shape)});
    };
    RegisterCombineCommands(host, combiner_);
    host.AddPane({pane::MeasureSheet, "ids_sheet", PaneSide::Bottom, 0, [this](QWidget* parent) {
                      InstallPaneMenuOn(parent);
                      // The links use the host at the time of each call, so a runner offered later
                      // is still found. The last one closes a circle: a palette change reaches the
                      // pane's changeEvent, which calls back here and recolours the side panes as
                      // well as the list.
                      pane_ = new MeasurePane(
                          parent, {[this] { return host_->Find<CustomCalculationRunner>(); },
                                   [this](unsigned command) { host_->Window().RunCommand(command); },
                                   [this] { SetMeasurementPaneColors(CurrentMeasurePaneColours()); }});
                      // The pane reports only later palette changes, so its first colours are set
                      // here.
                      ColourMeasureList(pane_->table(), CurrentMeasurePaneColours());
                      return static_cast<QWidget*>(pane_.data());
                  }});
    host.AddPane({pane::Layers, "ids_layer", PaneSide::Left, pane::UndoRedo, [this](QWidget* parent) {
                      InstallPaneMenuOn(parent);
                      // Looked up when the pane is made. On the label's path layerPane_ is not
                      // set, so later recolouring does not touch the label.
                      if (auto* panes = host_->Find<MeasureSidePanes>()) {
                          layerPane_ = panes->CreateLayerPane(parent);
                          panes->ColourPanes(layerPane_, nullptr, CurrentMeasurePaneColours());
                          return layerPane_.data();
                      }
                      return Placeholder(parent, "ids_layerpaneempty");
                  }});
    host.AddPane(
        {pane::Properties, "ids_properties", PaneSide::Left, pane::UndoRedo, [this](QWidget* parent) {
             InstallPaneMenuOn(parent);
             if (auto* panes = host_->Find<MeasureSidePanes>()) {
                 propertyPane_ = panes->CreatePropertyPane(parent);
                 // Only the pane just made is passed, with null in the layer pane's place; that
                 // one is coloured by its own factory.
                 panes->ColourPanes(nullptr, propertyPane_, CurrentMeasurePaneColours());
                 return propertyPane_.data();
             }
             return Placeholder(parent, "ids_propertypaneempty");
         }});
}

MeasurePane* MeasurePanesModule::pane() const {
    return pane_;
}

// May be called before Start or before a pane exists: a null host or a missing list is passed
// over.
void MeasurePanesModule::SetMeasurementPaneColors(const MeasurePaneColours& colours) {
    if (pane_)
        ColourMeasureList(pane_->table(), colours);
    if (auto* panes = host_ ? host_->Find<MeasureSidePanes>() : nullptr)
        panes->ColourPanes(layerPane_, propertyPane_, colours);
}

void MeasurePanesModule::Stop() {
    TheCalculationEvaluator() = {};
}
