// The simulated camera's dark- and flat-field state options and the correction of each rendered
// frame by its correction unit (sim_dark_flat.h); the capture, export and import calls are its
// field-correction part's (sim_field_correction.cpp).
#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_camera_state.h"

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
        shared_->Notify(code);
}
