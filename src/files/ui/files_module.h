#pragma once
// The image-file module: the file commands with their update rules, the recent-file list and its
// File menu entries, opening the paths the main window is sent, the drop targets of the main
// window, the image windows' save roads, and the metadata fields of the configured mode.

#include "platform/module_host.h"

#include <memory>

class CRecentFileListEx;

class FilesModule final : public Module {
public:
    FilesModule();
    ~FilesModule() override;

    void Start(ModuleHost& host) override;
    void Stop() override;

private:
    ModuleHost* host_ = nullptr;
    // Made once the profile is open; held weakly by the File menu, which may outlive the module.
    std::shared_ptr<CRecentFileListEx> recent_;
};
