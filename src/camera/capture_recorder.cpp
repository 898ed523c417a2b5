/*
 * Passes recording calls to the capture library. Both ways of starting share Stop and Status,
 * while the encoding and the prompts take no handle and so have to be set before the start they
 * are meant for.
 */
#include "camera/capture_recorder.h"

#include <utility>

int CaptureRecorder::Start(const std::filesystem::path& path, int timeLimitSeconds, int frameLimit) const {
    return vcore_start_capture_astro(capture_, path, timeLimitSeconds, frameLimit);
}

int CaptureRecorder::StartNamed(RecordSettings& block, bool quick) const {
    // The block goes in by address, so the path the library sets is there for the caller
    // afterwards.
    return vcore_start_capture_micro(capture_, quick ? 1 : 0, &block);
}

VcoreRecordStatus CaptureRecorder::Stop() const {
    return vcore_stop_capture(capture_);
}

VcoreRecordStatus CaptureRecorder::Status() const {
    return vcore_capture_status(capture_);
}

void CaptureRecorder::UseEncoding(const EncodedVideoOptions& options) {
    vcore_set_record_encoding(options);
}

void CaptureRecorder::SetNamingPrompts(MicroRecordPrompts prompts) {
    vcore_set_micro_record_prompts(std::move(prompts));
}
