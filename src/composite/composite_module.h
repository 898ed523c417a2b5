#pragma once
// The focus-stacking module: its dispatcher thread runs from start-up to exit, and file jobs read
// their frames through the image-file library.

#include "platform/module_host.h"

class CompositeModule final : public Module {
public:
    void Start(ModuleHost& host) override;
};
