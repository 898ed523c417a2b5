#pragma once
// The measurement commands on the active image window's layers: Merge to Image (F2), which opens the
// picture with the objects burned in as a new image window through the measurement renderer this
// module offers (it asks the export options first when the profile says so), Export... and Import... of
// measurement files (failed writes name the file), and Image > Resolution..., the picture's calibration.

#include "measure/model/measurement_image_renderer.h"
#include "platform/module_host.h"

#include <QString>

#include <functional>

class CExportOptionsDlg;

class LayerCommandsModule final : public Module, public RenderMeasurementImage {
public:
    void Start(ModuleHost& host) override;
    void Stop() override;

    PackedDib Render(LayerSet& set, const PackedDib& picture, const BurnInOptions& options) override;
    bool ChooseExportOptions(const LayerSet& set, int pictureWidth, BurnInOptions* options) override;
    PackedDib RenderForExport(LayerSet& set, const PackedDib& picture) override;
    PackedDib RenderAskingOptions(LayerSet& set, const PackedDib& picture, bool* cancelled) override;

    // The file dialogs; tests replace them (an empty path is a cancel).
    std::function<QString()> askExportPath;
    std::function<QString()> askImportPath;
    // Runs the export-options dialog; true for OK. Tests answer it.
    std::function<bool(CExportOptionsDlg&)> runExportOptionsDialog;

private:
    ModuleHost* host_ = nullptr;
};
