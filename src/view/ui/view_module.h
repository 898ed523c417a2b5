#pragma once
// The image-window module: the factories of every image-window kind (image, live video, playback,
// SER, stitch, EDF), whose zoom shows in the main window's zoom box, the finished images handed to
// the main window, and Paste as New File.

#include "platform/module_host.h"

class ViewModule final : public Module {
public:
    void Start(ModuleHost& host) override;
};
