#pragma once
// Composite > Image Stacking: the mean of a video's frames, chosen in an open dialog, computed as a
// background job under a progress dialog, opens in a new image window.

class ModuleHost;

void RegisterVideoStackingCommand(ModuleHost& host);
