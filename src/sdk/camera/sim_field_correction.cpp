/*
 * Passes the dark- and flat-field calls on to the correction unit. Captures and imports ask
 * liveShape_ for the shape at the time of the call, so they follow the current settings, while
 * exports need no shape.
 */
#include "sdk/camera/sim_field_correction.h"

#include "sdk/camera/sim_camera_state.h"

using namespace sim_camera_detail;

int SimFieldCorrection::StartDarkFieldCapture() {
    // The mosaic flag is not asked for, because the unit takes it from the frame that completes
    // the capture.
    return unit_.StartCapture(CorrectionKind::Dark, liveShape_(nullptr));
}

int SimFieldCorrection::StartFlatFieldCapture() {
    return unit_.StartCapture(CorrectionKind::Flat, liveShape_(nullptr));
}

int SimFieldCorrection::ExportDarkField(const std::filesystem::path& path) {
    return unit_.Export(CorrectionKind::Dark, path);
}

int SimFieldCorrection::ExportFlatField(const std::filesystem::path& path) {
    return unit_.Export(CorrectionKind::Flat, path);
}

int SimFieldCorrection::ImportDarkField(const std::filesystem::path& path) {
    bool mosaic = false;
    const CorrectionShape live = liveShape_(&mosaic);
    const int result = unit_.Import(CorrectionKind::Dark, path, live, mosaic);
    // Failure codes are negative. The event is sent after Import has returned and released the
    // unit's lock.
    if (result >= 0)
        shared_.Notify(CameraEventCode::DarkFieldProgress); // the state word changed
    return result;
}

int SimFieldCorrection::ImportFlatField(const std::filesystem::path& path) {
    bool mosaic = false;
    const CorrectionShape live = liveShape_(&mosaic);
    const int result = unit_.Import(CorrectionKind::Flat, path, live, mosaic);
    if (result >= 0)
        shared_.Notify(CameraEventCode::FlatFieldProgress);
    return result;
}
