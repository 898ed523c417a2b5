#pragma once
// Codes and detail record of the measurement change events; the broadcast itself lives with the
// layer set (measure/model/measure_events.h).

#include <cstdint>

enum class MeasureEvent : int {
    SetCleared = 0,
    SetReset = 1,
    SetLoaded = 2,
    CalibrationChanged = 3,
    ImageRectChanged = 4,
    LayerAdded = 5,
    LayerRemoved = 6,
    LayerVisibility = 7,
    CurrentLayerChanged = 8,
    DrawingOrderChanged = 9,
    ShapesAdded = 10,
    ShapesRemoved = 11,
    ShapesChanged = 12,
    ShapePropertyChanged = 13,
    SelectionChanged = 14,
    SelectionNotEmpty = 15,
    ShapeRenamed = 16,
    UnitTableChanged = 17,
    LengthUnitChanged = 18,
    AngleUnitChanged = 19,
    DecimalsChanged = 20,
    ShowAllAngleChanged = 21,
    AllShapesMoved = 23,
    ShapeFinished = 24,
    CompositeFinished = 26,
    ListLayoutChanged = 27,
};

struct ShapeChangeInfo {
    std::uint32_t flags = 0; // low byte: row-only refresh
    std::uint32_t count = 0;
    std::int32_t layerIndex = -1;
    std::uint32_t reserved = 0;
    const std::int32_t* indices = nullptr; // count positions in the layer's shape list, or none
};
