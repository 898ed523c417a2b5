#pragma once
// The image-processing module: the Image and Process menu commands of image windows (turns, flips,
// crop, image size, tone and colour adjusts), each committing one undo state through the image
// windows' edit history.

#include "platform/module_host.h"

class ProcessingModule final : public Module {
public:
    void Start(ModuleHost& host) override;
};
