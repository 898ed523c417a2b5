#pragma once
// Whether an image view shows full screen. The live view leaves full screen through its camera
// window on Esc, and the camera refuses stills meanwhile.

bool IsFullScreen();
