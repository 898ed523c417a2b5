#pragma once
// The Layer menu's file commands on the active image window's layers: Merge to Image (F2), which
// opens the picture with the objects burned in as a new image window, and Export... and Import... of
// measurement files. Failed writes name the file.

#include "platform/module_host.h"

#include <QString>

#include <functional>

class LayerCommandsModule final : public Module {
public:
    void Start(ModuleHost& host) override;

    // The file dialogs; tests replace them (an empty path is a cancel).
    std::function<QString()> askExportPath;
    std::function<QString()> askImportPath;
};
