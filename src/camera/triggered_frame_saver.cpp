/*
 * Decides whether a delivered frame goes to disk, then grabs it and hands it to the save queue.
 * The settings arrive as one copied snapshot under a mutex, while the sequence number is a
 * separate atomic, so publishing new settings does not restart the numbering.
 */
#include "camera/triggered_frame_saver.h"

#include <atomic>
#include <mutex>

namespace {

constexpr int kRawFormat = 1;

std::mutex& SnapshotLock() {
    static std::mutex lock;
    return lock;
}

TriggeredSaveSnapshot& Snapshot() {
    static TriggeredSaveSnapshot snapshot;
    return snapshot;
}

std::atomic<std::uint32_t>& NextNumber() {
    static std::atomic<std::uint32_t> number{1};
    return number;
}

} // namespace

void PublishTriggeredSaveSnapshot(const TriggeredSaveSnapshot& snapshot) {
    std::lock_guard lock(SnapshotLock());
    Snapshot() = snapshot;
}

void RestartTriggeredNumbering(std::uint32_t firstNumber) {
    NextNumber() = firstNumber;
}

TriggeredSaveSnapshot CurrentTriggeredSaveSnapshot() {
    std::lock_guard lock(SnapshotLock());
    return Snapshot();
}

bool SavesTriggeredFrame(const TriggeredSaveSnapshot& s) {
    // RAW frames are saved in every sequence mode; the other formats need SaveToDisk.
    return s.usbCamera && s.capture && IsTriggeredFrame(s.trigger) &&
           (s.sequenceMode == SequenceMode::SaveToDisk || s.captureFormat == kRawFormat);
}

bool SaveTriggeredFrame(const TriggeredSaveServices& services) {
    const TriggeredSaveSnapshot s = CurrentTriggeredSaveSnapshot();
    if (!SavesTriggeredFrame(s))
        return false;
    // Room is checked before the grab, so a full queue costs no frame copy.
    const bool room = services.queueHasRoom ? services.queueHasRoom() : TheSaveQueue().HasRoom();
    if (!room)
        return false;
    QueuedFrame frame;
    frame.image = services.grab ? services.grab(s, &frame.metadata)
                                : GrabFrame(s.capture, false, s.captureFormat, &frame.metadata, s.source);
    if (frame.image.empty())
        return false;
    frame.format = SaveJobFormat(s.captureFormat);
    // The number is taken only once a frame is in hand, so a full queue or a failed grab leaves no
    // gap.
    frame.sequence = s.numbered ? NextNumber()++ : 0;
    frame.resolution = s.resolution;
    frame.calibration = s.calibration;
    if (services.queue)
        services.queue(std::move(frame), s.saveSettings);
    else
        QueueSaveJob(std::move(frame), s.saveSettings);
    return true;
}
