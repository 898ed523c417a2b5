#pragma once
// The contents of the layer and property panes, the layer commands of the Layer menu with their
// dialogs, and the measurement objects' dialogs (text, scale-bar length) offered to the objects
// and the drawing tools, and the Object page of the measurement options sheet.

#include "measure/model/object_page_source.h"
#include "measure/objects/measure_object_dialogs.h"
#include "measure/panes/ui/measure_side_panes.h"
#include "platform/module_host.h"

class MeasurePropertiesModule final : public Module,
                                      public MeasureSidePanes,
                                      public MeasureObjectDialogs,
                                      public ObjectPageSource {
public:
    void Start(ModuleHost& host) override;
    void Stop() override;

    // MeasureSidePanes
    QWidget* CreateLayerPane(QWidget* parent) override;
    QWidget* CreatePropertyPane(QWidget* parent) override;
    void ColourPanes(QWidget* layerPane, QWidget* propertyPane, const MeasurePaneColours& colours) override;

    // MeasureObjectDialogs
    bool EditText(QString* text) override;
    bool AskScaleBarLength(double* metres) override;
    bool AskScaleBarPixels(int* pixels) override;
    bool EditObject(Shape& shape) override;

    // ObjectPageSource
    QWidget* CreateObjectPage(QWidget* parent) override;
    void ApplyObjectPage(QWidget* page) override;

private:
    ModuleHost* host_ = nullptr;
};
