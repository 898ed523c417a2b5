#pragma once
// What start-up, shutdown and the main window need of the measurement model. Until it is filled in:
// no layer sets, nothing to save.

#include <QString>

// Starts the measurement module; the callback receives (event code, window owning the layer set,
// detail) after the panes have seen each event.
using MeasureEventCallback = void (*)(int code, void* window, long long detail);
inline void InitMeasureModule(MeasureEventCallback /*callback*/) {}

inline void SaveLengthUnits() {}
inline void SaveMeasureSettings() {}

// Removes half-drawn shapes of every layer set before the active window changes.
inline void CancelToolShapesOfAllLayerSets() {}

// Magnification table of the per-user ".magn" file.
inline void ReadMagnificationFile(const QString& /*path*/) {}
inline void WriteMagnificationFile(const QString& /*path*/) {}

class QWidget;
// The window a measurement tool is drawing an object in (null when no tool is drawing).
inline QWidget* MeasureDrawingWindow() {
    return nullptr;
}
