#pragma once
// The capture library's own dialogs that place the watermark on live video: Rotate To asks for its
// angle in degrees, Move To for the offset of its corner in frame pixels. Each opens at where the
// watermark is and on OK turns or moves it by the difference (vcore_water_rotate, vcore_water_move).

#include "sdk/capture/vcore.h"

class QWidget;

// Modal; 1 when the user pressed OK and the watermark was placed, 0 when cancelled or when the
// handle has no watermark.
int vcore_water_rotatedlg(HVCORE h, QWidget* parent);
int vcore_water_movedlg(HVCORE h, QWidget* parent);
