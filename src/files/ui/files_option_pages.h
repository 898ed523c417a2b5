#pragma once
// The preferences pages of the image-file subsystem: File formats and Metadata, in both modes. The
// file-format table belongs to the application, which passes its accessor in.

#include "platform/module_host.h"

class FileFormatSwitches;

class FilesOptionPagesModule final : public Module {
public:
    explicit FilesOptionPagesModule(FileFormatSwitches* formats) : formats_(formats) {}
    void Start(ModuleHost& host) override;

private:
    FileFormatSwitches* formats_;
};
