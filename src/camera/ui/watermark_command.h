#pragma once
// The main window's "Video Watermark..." command: offered while a camera window has a source open,
// it runs the watermark dialog over it.

class ModuleHost;

void RegisterWatermarkCommand(ModuleHost& host);
