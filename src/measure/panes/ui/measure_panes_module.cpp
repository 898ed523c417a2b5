#include "measure/panes/ui/measure_panes_module.h"

#include "config/app_identity.h"
#include "measure/model/measure_events.h"
#include "measure/panes/ui/measure_pane.h"
#include "measure/panes/ui/measure_side_panes.h"
#include "platform/command_ids.h"
#include "platform/pane_ids.h"
#include "sdk/lngx/lngx.h"

#include <QLabel>

namespace {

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
