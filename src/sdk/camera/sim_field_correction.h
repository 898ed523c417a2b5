#pragma once
// The simulated camera's dark- and flat-field operations: the native calls handed to its
// correction unit (sim_dark_flat.h) with the shape of the live frames the current settings give.

#include "sdk/camera/camera_field_correction.h"
#include "sdk/camera/sim_camera_part.h"
#include "sdk/camera/sim_dark_flat.h"

#include <functional>

class SimFieldCorrection final : public CameraFieldCorrection, private SimCameraPart {
public:
    // The shape of the live frames, and whether they are raw Bayer frames.
    using LiveShapeOf = std::function<CorrectionShape(bool* mosaic)>;

    SimFieldCorrection(SimCameraShared& shared, SimDarkFlat& unit, LiveShapeOf liveShape)
        : SimCameraPart(shared), unit_(unit), liveShape_(std::move(liveShape)) {}

    int StartDarkFieldCapture() override;
    int StartFlatFieldCapture() override;
    int ExportDarkField(const std::filesystem::path& path) override;
    int ImportDarkField(const std::filesystem::path& path) override;
    int ExportFlatField(const std::filesystem::path& path) override;
    int ImportFlatField(const std::filesystem::path& path) override;

private:
    SimDarkFlat& unit_;
    LiveShapeOf liveShape_;
};
