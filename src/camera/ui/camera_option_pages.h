#pragma once
// The preferences pages of the camera subsystem (Misc; in the astronomy mode also Record, Batch
// Record, Auto Capture and Target; in the microscope mode Quick Save and Quick Record), and the side
// bar's rebuild when the Misc page changed which groups it lists.

#include "platform/module_host.h"

class CameraOptionPagesModule final : public Module {
public:
    void Start(ModuleHost& host) override;
    void Stop() override;
};
