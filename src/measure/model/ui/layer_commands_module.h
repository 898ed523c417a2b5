#pragma once
// The measurement commands on the active image window's layers: Merge to Image (F2), which opens the
// picture with the objects burned in as a new image window, Export... and Import... of measurement
// files (failed writes name the file), and Image > Resolution..., the picture's calibration.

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
