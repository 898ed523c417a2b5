#pragma once
// Saving triggered frames to disk from the capture library's thread. The user-interface thread
// publishes what the saver needs as a snapshot under a mutex whenever it changes; the saver reads
// only that copy (never a window), grabs the frame and queues it.

#include "camera/frame_grab.h"
#include "camera/trigger_state.h"
#include "files/queue_save_job.h"

#include <cstdint>
#include <functional>

struct TriggeredSaveSnapshot {
    bool usbCamera = false; // the current camera window shows a native USB camera
    HVCORE capture = nullptr;
    TriggerState trigger;
    SequenceMode sequenceMode = SequenceMode::ShowInVideo;
    int captureFormat = 0; // 0 RGB24, 1 RAW, 2 RGB48
    bool numbered = false; // Sequence/SeqEnable
    ResolutionPair resolution;
    double calibration = 0;
    FrameSourceInfo source;
    SaveJobSettings saveSettings;
};

// The snapshot of the current camera window (user-interface thread). A new sequence run restarts
// the numbering at firstNumber.
void PublishTriggeredSaveSnapshot(const TriggeredSaveSnapshot& snapshot);
void RestartTriggeredNumbering(std::uint32_t firstNumber);
TriggeredSaveSnapshot CurrentTriggeredSaveSnapshot();

// Whether a frame delivered under this snapshot goes to disk.
bool SavesTriggeredFrame(const TriggeredSaveSnapshot& snapshot);

struct TriggeredSaveServices {
    std::function<bool()> queueHasRoom;
    // The live frame at preview size; empty when none.
    std::function<PackedDib(const TriggeredSaveSnapshot&, FrameMetadata*)> grab;
    std::function<void(QueuedFrame, const SaveJobSettings&)> queue;
};
// The per-frame callback's work: true when a frame was queued. Default services: the process-wide
// queue and the capture library's grab.
bool SaveTriggeredFrame(const TriggeredSaveServices& services = {});
