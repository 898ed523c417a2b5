/*
 * Times the exposure under way against the wall clock and shows its progress in the exposure pane.
 * Beginning an exposure fixes its length, multiplier and start time; updates compute the elapsed
 * share from these, and a delivered frame only moves the start time. Updates do nothing while the
 * stored exposure is too short to show.
 */
#include "camera/ui/camera_window_exposure.h"

#include "camera/camera_status_texts.h"
#include "camera/ui/camera_host_services.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "sdk/camera/native_camera.h"

#include <QDateTime>

#include <algorithm>
#include <cstdint>

namespace {

// Exposures shorter than this (in tenths of a second, multiplier included) show nothing.
constexpr std::uint64_t kShortestShownTenths = 30;

bool ShowsProgress(unsigned tenths, unsigned multiplier) {
    return std::uint64_t(tenths) * multiplier >= kShortestShownTenths;
}

} // namespace

void CameraExposureProgress::BeginExposureProgress(unsigned microseconds) {
    // Without a USB camera the length stays 0, which fails the test below and clears the pane.
    exposure_ = ExposureProgress{};
    NativeCameraInterface* camera = state().camera;
    if (state().sourceKind == int(CameraSourceKind::UsbCamera) && camera) {
        // 2000000 microseconds give 20 tenths: a multiplier of 2 makes 40 and is shown, a
        // multiplier of 1 stays below 30 and is not.
        exposure_.tenths = microseconds / 100000;
        unsigned multiplier = 0;
        if (camera->exposure().GetFrameMultiplier(&multiplier) >= 0 && multiplier != 0)
            exposure_.multiplier = multiplier;
        exposure_.startMs = QDateTime::currentMSecsSinceEpoch();
    }
    if (ShowsProgress(exposure_.tenths, exposure_.multiplier)) {
        UpdateExposureProgress();
        return;
    }
    EndCameraStatusProgress(cmd::ID_PANE_EXPOSURE);
    SetCameraStatusText(cmd::ID_PANE_EXPOSURE, QString());
    SetCameraStatusTooltip(cmd::ID_PANE_EXPOSURE, QString());
}

void CameraExposureProgress::UpdateExposureProgress() {
    if (!ShowsProgress(exposure_.tenths, exposure_.multiplier))
        return;
    const qint64 elapsedMs = std::max<qint64>(QDateTime::currentMSecsSinceEpoch() - exposure_.startMs, 0);
    // The count stops at the exposure's length, so a late frame cannot push it further.
    const unsigned elapsedTenths = unsigned(std::min<qint64>(elapsedMs / 100, exposure_.tenths));
    const auto progress = ExposureProgressStatus(exposure_.tenths, exposure_.multiplier, elapsedTenths);
    if (!progress)
        return;
    SetCameraStatusText(cmd::ID_PANE_EXPOSURE, progress->text);
    SetCameraStatusTooltip(cmd::ID_PANE_EXPOSURE, progress->text);
    SetCameraStatusProgress(cmd::ID_PANE_EXPOSURE, progress->percent);
}

void CameraExposureProgress::OnFrameDelivered() {
    exposure_.startMs = QDateTime::currentMSecsSinceEpoch();
    UpdateExposureProgress();
}
