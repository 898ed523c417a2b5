#pragma once
// Recording a session's live video (AVI and MP4 by the extension, SER otherwise), written by the
// capture library's own thread while the preview goes on: into a file the application names, or
// into one the library names after its prompts. A view on the handle, owning nothing.

#include "sdk/capture/vcore.h"
#include "sdk/capture/vcore_micro_record.h"

#include <filesystem>

class CaptureRecorder {
public:
    explicit CaptureRecorder(HVCORE capture) : capture_(capture) {}

    // A time limit in seconds or a frame limit (0: none) ends it by itself. Negative when it cannot
    // start (minus the system error number when the file cannot be created).
    int Start(const std::filesystem::path& path, int timeLimitSeconds, int frameLimit) const;
    // The library names the file from the block (and sets its path); quick leaves out the record
    // settings prompt. Negative as Start, or kVcoreRecordCancelled when a prompt was cancelled.
    int StartNamed(RecordSettings& block, bool quick) const;
    // Writes what is still buffered, finishes the file and answers how the recording went.
    VcoreRecordStatus Stop() const;
    VcoreRecordStatus Status() const;

    // How recordings started from now on are encoded (process-wide).
    static void UseEncoding(const EncodedVideoOptions& options);
    // The prompts the library shows before a recording it names (none: it asks nothing).
    static void SetNamingPrompts(MicroRecordPrompts prompts);

private:
    HVCORE capture_;
};
