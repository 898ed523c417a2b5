#pragma once
// Crop on a live or playback window: the window's pictures keep coming, so the frame it shows now
// is taken into a new image window, as Capture Image takes it, where it can be cropped.

class ModuleHost;

// Whether the active window is a live or playback window that can hand over its frame now.
bool CanCropLiveWindow(ModuleHost& host);
// Takes the active live window's frame into a new image window; false when it cannot now.
bool CropLiveWindow(ModuleHost& host);
