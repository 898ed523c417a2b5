// The simulated camera's dark- and flat-field operations: the native interface's calls handed to its
// correction unit (sim_dark_flat.h) with the shape of the live frames the current settings give.
#include "sdk/camera/sim_camera.h"

namespace {

CorrectionKind KindOfOption(int id) {
    return id == CameraOption::DarkFieldState ? CorrectionKind::Dark : CorrectionKind::Flat;
}

} // namespace

bool SimulatedCamera::IsCorrectionOption(int id) {
    return id == CameraOption::DarkFieldState || id == CameraOption::FlatFieldState;
}

int SimulatedCamera::GetCorrectionOption(int id, int* value) const {
    return darkFlat_.GetState(KindOfOption(id), value);
}

int SimulatedCamera::PutCorrectionOption(int id, int value) {
    return darkFlat_.PutState(KindOfOption(id), value);
}

CorrectionShape SimulatedCamera::LiveShape(bool* mosaic) const {
    std::lock_guard lock(mutex_);
    const SimRenderKey key = RenderKey(*state_, false, 0);
    const bool turned = key.rotation == 90 || key.rotation == 270;
    if (mosaic)
        *mosaic = key.output == SimOutputKind::Raw;
    return {turned ? key.size.height : key.size.width, turned ? key.size.width : key.size.height,
            key.output == SimOutputKind::Colour ? 3 : 1, key.bits};
}

void SimulatedCamera::CorrectAndReport(CameraFrame& frame, bool live) {
    for (unsigned code : darkFlat_.Process(frame, live))
        Notify(code);
}

int SimulatedCamera::StartDarkFieldCapture() {
    return darkFlat_.StartCapture(CorrectionKind::Dark, LiveShape());
}

int SimulatedCamera::StartFlatFieldCapture() {
    return darkFlat_.StartCapture(CorrectionKind::Flat, LiveShape());
}

int SimulatedCamera::ExportDarkField(const std::filesystem::path& path) {
    return darkFlat_.Export(CorrectionKind::Dark, path);
}

int SimulatedCamera::ExportFlatField(const std::filesystem::path& path) {
    return darkFlat_.Export(CorrectionKind::Flat, path);
}

int SimulatedCamera::ImportDarkField(const std::filesystem::path& path) {
    bool mosaic = false;
    const CorrectionShape live = LiveShape(&mosaic);
    const int result = darkFlat_.Import(CorrectionKind::Dark, path, live, mosaic);
    if (result >= 0)
        Notify(CameraEventCode::DarkFieldProgress); // the state word changed
    return result;
}

int SimulatedCamera::ImportFlatField(const std::filesystem::path& path) {
    bool mosaic = false;
    const CorrectionShape live = LiveShape(&mosaic);
    const int result = darkFlat_.Import(CorrectionKind::Flat, path, live, mosaic);
    if (result >= 0)
        Notify(CameraEventCode::FlatFieldProgress);
    return result;
}
