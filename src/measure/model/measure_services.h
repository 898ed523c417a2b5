#pragma once
// What the application calls of the measurement module at start-up and exit, and the services that
// later parts of the module fill in (tools, magnification table).

#include "measure/model/measure_events.h"
#include "measure/model/measure_manager.h"
#include "measure/model/unit_file.h"

#include <QString>

class QWidget;

// Starts the module and routes its change events to the application's measurement callback.
using MeasureEventCallback = void (*)(int code, void* window, long long detail);
void StartMeasureModule(MeasureEventCallback callback);

// The drawing tools come with the measurement tools: until then nothing is being drawn.
inline void CancelToolShapesOfAllLayerSets() {}
inline QWidget* MeasureDrawingWindow() {
    return nullptr;
}

// The magnification table comes with the calibration dialogs.
inline void ReadMagnificationFile(const QString& /*path*/) {}
inline void WriteMagnificationFile(const QString& /*path*/) {}
