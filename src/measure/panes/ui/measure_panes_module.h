#pragma once
// The measurement panes of the microscope configuration: the measurement pane at the bottom and
// the layer and property panes at the left, tabbed with the undo history. The side panes' contents
// come from the MeasureSidePanes service when a module offers one. It offers the ObjectCombiner
// behind Layer > Combine and Uncombine, and the runner of the user's calculations over the
// scripting service, which the list, the exports, the property pane and the objects' results use.

#include "measure/panes/combine_objects.h"
#include "measure/panes/script_calculation_runner.h"
#include "platform/module_host.h"

#include <QPointer>
#include <QWidget>

class MeasurePane;
struct MeasurePaneColours;

class MeasurePanesModule final : public Module {
public:
    void Start(ModuleHost& host) override;
    void Stop() override;

    MeasurePane* pane() const;
    // Colours the measurement list, the layer list and the property grid.
    void SetMeasurementPaneColors(const MeasurePaneColours& colours);

private:
    ModuleHost* host_ = nullptr;
    // The side panes' contents, for their colours.
    QPointer<QWidget> layerPane_;
    QPointer<QWidget> propertyPane_;
    QPointer<MeasurePane> pane_;
    LayerObjectCombiner combiner_;
    ScriptCalculationRunner runner_{
        [this] { return host_ ? host_->Find<CustomCalculationService>() : nullptr; }};
};
