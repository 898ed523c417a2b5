#pragma once
// The user-interface side of the measurement layers of image views: repaints, error boxes and
// questions the layer model asks for.

// Installs the layer model's hooks (repaint of a view, error box, yes/no question).
void InstallMeasurementViewHooks();
