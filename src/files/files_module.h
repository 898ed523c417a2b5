#pragma once
// The image-file module: the metadata fields of the configured mode are read at start-up.

#include "platform/module_host.h"

class FilesModule final : public Module {
public:
    void Start(ModuleHost& host) override;
};
