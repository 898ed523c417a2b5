#pragma once
// The trigger camera's state as the camera window reads it: the trigger group keeps it (the camera
// window only counts frames), and whether a delivered frame is a triggered one follows from it.

// How the trigger camera takes frames.
enum class TriggerMode : int { Video = 0, Software = 1, External = 2 };

// The trigger group's run state while a sequence of software triggers runs.
constexpr int kTriggerSequenceRun = 4;

// What happens to the frames of a trigger sequence (profile Auto/seqmode, 3 and above read as 2).
enum class SequenceMode : int { ShowInVideo = 0, NewWindow = 1, SaveToDisk = 2 };
inline SequenceMode SequenceModeOf(int stored) {
    const int low = stored & 0xff;
    return low >= 2 ? SequenceMode::SaveToDisk : SequenceMode(low);
}

struct TriggerState {
    TriggerMode mode = TriggerMode::Video;
    int runState = 0;
    bool mix = false;                // the trigger-mix flag: a sequence run also counts in video mode
    bool sequencerAvailable = false; // the camera has the hardware sequencer
};

// A software-trigger sequence is under way.
inline bool SequenceRunning(const TriggerState& t) {
    return t.runState == kTriggerSequenceRun && (t.mode == TriggerMode::Software || t.mix);
}
// A frame delivered now is a triggered frame.
inline bool IsTriggeredFrame(const TriggerState& t) {
    return t.mode == TriggerMode::External || SequenceRunning(t);
}

// The process-wide state, changed by the trigger group on the user-interface thread.
inline TriggerState& CurrentTriggerState() {
    static TriggerState state;
    return state;
}
