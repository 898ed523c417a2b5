#pragma once
// Handing a captured frame to the background save queue: the frame is named at once (on the
// user-interface thread, under the naming lock), takes its calibration along outside the astronomy
// mode, and waits for a writer.

#include "files/auto_names.h"
#include "files/save_queue.h"

#include <cstdint>

struct QueuedFrame {
    PackedDib image;
    FrameMetadata metadata{};
    SaveJobFormat format = SaveJobFormat::Rgb24;
    std::uint32_t sequence = 0; // 0: the next automatic-name counter value
    ResolutionPair resolution;
    double calibration = 0; // pixels per metre of that resolution (ignored in the astronomy mode)
    QString folder;         // empty: the automatic-save folder
};

// The writers' settings as the profile holds them now (read on the user-interface thread).
SaveJobSettings CurrentSaveJobSettings(bool astronomyMode);
// The named job of a frame. Reads nothing but its arguments and the naming state (under its lock),
// so that a capture thread may queue too.
SaveJob MakeSaveJob(QueuedFrame frame, const SaveJobSettings& settings,
                    CaptureNaming& naming = TheCaptureNaming());
// Names and queues the frame; the path it will be written to (empty when the queue took nothing).
QString QueueSaveJob(QueuedFrame frame, const SaveJobSettings& settings, SaveQueue& queue = TheSaveQueue(),
                     CaptureNaming& naming = TheCaptureNaming());
