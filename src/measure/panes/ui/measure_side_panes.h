#pragma once
// The contents of the layer pane and the property pane, made by whichever module offers this
// service; without one the panes show a labelled placeholder.

#include "measure/panes/ui/measure_pane_colours.h"

class QWidget;

class MeasureSidePanes {
public:
    virtual ~MeasureSidePanes() = default;
    virtual QWidget* CreateLayerPane(QWidget* parent) = 0;
    virtual QWidget* CreatePropertyPane(QWidget* parent) = 0;
    // Colours the lists of panes made above (either may be null).
    virtual void ColourPanes(QWidget* layerPane, QWidget* propertyPane,
                             const MeasurePaneColours& colours) = 0;
};
