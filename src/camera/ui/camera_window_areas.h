#pragma once
// The camera window's ROI switch: the ROI area the user drew becomes the camera's region of interest.

class CameraWindowController;

// On takes the camera window's ROI area as the camera's ROI (the whole frame switches it off), off
// returns to the whole frame. False when refused: not a USB or DirectShow camera, or an area below
// 33 pixels a side ("ids_roitosmall" is shown).
bool ApplyCameraRoi(CameraWindowController& window, bool on);
