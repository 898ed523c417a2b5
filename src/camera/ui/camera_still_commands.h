#pragma once
// Capture Image: a still of the current camera window, from the camera's own still capture or a grab
// of the live stream, opened in a new image window.

class ModuleHost;

void RegisterStillCommands(ModuleHost& host);
