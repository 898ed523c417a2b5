#pragma once
// Recording a session's live video into a file named by the application (AVI and MP4 by the
// extension, SER otherwise), written by the capture library's own thread while the preview goes on.
// A view on the handle, owning nothing.

#include "sdk/capture/vcore.h"

#include <filesystem>

class CaptureRecorder {
public:
    explicit CaptureRecorder(HVCORE capture) : capture_(capture) {}

    // A time limit in seconds or a frame limit (0: none) ends it by itself. Negative when it cannot
    // start (minus the system error number when the file cannot be created).
    int Start(const std::filesystem::path& path, int timeLimitSeconds, int frameLimit) const;
    // Writes what is still buffered, finishes the file and answers how the recording went.
    VcoreRecordStatus Stop() const;
    VcoreRecordStatus Status() const;

private:
    HVCORE capture_;
};
