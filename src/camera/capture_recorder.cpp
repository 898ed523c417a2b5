#include "camera/capture_recorder.h"

int CaptureRecorder::Start(const std::filesystem::path& path, int timeLimitSeconds, int frameLimit) const {
    return vcore_start_capture_astro(capture_, path, timeLimitSeconds, frameLimit);
}

VcoreRecordStatus CaptureRecorder::Stop() const {
    return vcore_stop_capture(capture_);
}

VcoreRecordStatus CaptureRecorder::Status() const {
    return vcore_capture_status(capture_);
}
