#include "measure/panes/ui/measure_panes_module.h"

#include "config/app_identity.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/panes/combine_objects.h"
#include "measure/panes/ui/measure_pane.h"
#include "measure/panes/ui/measure_side_panes.h"
#include "platform/command_ids.h"
#include "platform/pane_ids.h"
#include "sdk/lngx/lngx.h"

#include <QLabel>

namespace {

CommandState EnabledWhen(bool enabled) {
    CommandState state;
    state.enabled = enabled;
    return state;
}

// Layer > Combine and Uncombine act on the active image's selection.
void RegisterCombineCommands(ModuleHost& host) {
    host.AddCommand({cmd::ID_LAYER_COMBINE,
                     [] {
                         if (LayerSet* set = ActiveLayerSet())
                             CombineSelection(*set);
                     },
                     [] {
                         const LayerSet* set = ActiveLayerSet();
                         return EnabledWhen(set && set->selection().selected.size() > 1 &&
                                            !IsSelectionOneGroup(*set));
                     }});
    host.AddCommand({cmd::ID_LAYER_UNCOMBINE,
                     [] {
                         if (LayerSet* set = ActiveLayerSet())
                             UncombineSelection(*set);
                     },
                     [] {
                         const LayerSet* set = ActiveLayerSet();
                         return EnabledWhen(set && IsSelectionOneGroup(*set));
                     }});
    host.AddMenuEntry({"mnu_layer", 0, 0});
    host.AddMenuEntry({"mnu_layer", cmd::ID_LAYER_COMBINE, 0});
    host.AddMenuEntry({"mnu_layer", cmd::ID_LAYER_UNCOMBINE, 0});
}

QWidget* Placeholder(QWidget* parent, const char* textKey) {
    auto* label = new QLabel(lngx_string(textKey), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAccessibleName(label->text());
    return label;
}

} // namespace

void MeasurePanesModule::Start(ModuleHost& host) {
    host_ = &host;
    if (Identity().astronomyMode)
        return;
    RegisterCombineCommands(host);
    host.AddPane({pane::MeasureSheet, "ids_sheet", PaneSide::Bottom, 0, [this](QWidget* parent) {
                      pane_ = new MeasurePane(parent);
                      pane_->SetOptionsOpener(
                          [this] { host_->Window().RunCommand(cmd::ID_MEASURE_OPTIONS); });
                      return static_cast<QWidget*>(pane_.data());
                  }});
    host.AddPane({pane::Layers, "ids_layer", PaneSide::Left, pane::UndoRedo, [this](QWidget* parent) {
                      if (auto* panes = host_->Find<MeasureSidePanes>())
                          return panes->CreateLayerPane(parent);
                      return Placeholder(parent, "ids_layerpaneempty");
                  }});
    host.AddPane(
        {pane::Properties, "ids_properties", PaneSide::Left, pane::UndoRedo, [this](QWidget* parent) {
             if (auto* panes = host_->Find<MeasureSidePanes>())
                 return panes->CreatePropertyPane(parent);
             return Placeholder(parent, "ids_propertypaneempty");
         }});
    // The list shows the active image's objects.
    SetActiveLayerSetRefresher([this](LayerSet*) {
        if (pane_)
            pane_->Reload();
    });
}

MeasurePane* MeasurePanesModule::pane() const {
    return pane_;
}

void MeasurePanesModule::Stop() {
    SetActiveLayerSetRefresher({});
}
