#pragma once
// The software-trigger runs of a trigger camera: a single frame, a loop, a recording loop and a
// sequence of N frames. A run issues triggers, counts the frames that come back, re-issues a trigger
// that got lost (the watchdog) and ends itself; the process-wide trigger state says which run is on.
// Also the rules around the runs: which trigger-mode option the camera gets, the hardware sequencer
// steps, the watchdog's timeout and the checks of typed counts and exposure times.

#include "camera/trigger_state.h"
#include "sdk/camera/native_camera.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class TriggerRun : int { None = 0, Single = 1, Loop = 2, Record = 3, Sequence = 4 };

struct SequencerStep {
    unsigned exposureUs = 0;
    int gain = 0;
};

// The trigger-mode option for a mode: external mode with the sequencer takes 3 with software
// triggers mixed in and 2 without; every other case the mode itself.
int TriggerModeOption(TriggerMode mode, bool sequencerAvailable, bool mix);
// Writes the trigger mode and, when the camera has the sequencer and triggers, its steps (length
// = steps + 1, step k's exposure and gain at their option ids + k). Results are not checked.
void ApplyTriggerMode(NativeCameraInterface& camera, const TriggerState& state, bool sequencerOn,
                      const std::vector<SequencerStep>& steps);

// How long to wait for a triggered frame of `triggerUs` before triggering again, in milliseconds.
std::int64_t TriggerWatchdogMs(unsigned triggerUs, const TriggerTiming& timing);

// The largest sequence count: 1023 in external mode on a camera with I/O lines, else 65534.
unsigned SequenceCountLimit(TriggerMode mode, int ioLineCount);

enum class TypedValue { Ok, NotANumber, OutOfRange };
// A typed sequence count: an unsigned decimal from 1 to `limit` (spaces around are allowed).
TypedValue ParseSequenceCount(const std::string& text, unsigned limit, unsigned* count);

// The trigger exposure typed as minutes, seconds, milliseconds (decimal reals) and microseconds
// (an unsigned integer); empty texts count as 0. The total is checked against the range in double
// precision before it becomes an integer, so negative, non-finite or huge entries are refused.
struct TriggerExposureTexts {
    std::string minutes, seconds, milliseconds, microseconds;
};
struct TriggerExposureResult {
    TypedValue check = TypedValue::NotANumber;
    unsigned microseconds = 0; // valid when check is Ok
    int badField = -1;         // 0..3: the first field that is not a number
    bool belowRange = false;   // out of range below the minimum (else above the maximum)
};
TriggerExposureResult ReadTriggerExposure(const TriggerExposureTexts& texts, unsigned minimumUs,
                                          unsigned maximumUs);
// The four fields showing `us`; the minutes field stays empty when the maximum is below a minute.
TriggerExposureTexts TriggerExposureFields(unsigned us, unsigned maximumUs);

// One trigger group's runs on one camera. The run state lives in CurrentTriggerState(); the clock
// gives milliseconds and is injected for tests.
class TriggerRuns {
public:
    using Clock = std::function<std::int64_t()>;
    explicit TriggerRuns(Clock clock);

    void Bind(NativeCameraInterface* camera);
    NativeCameraInterface* camera() const { return camera_; }

    // Software triggers may be issued: software mode, or external mode with triggers mixed in.
    bool SoftwareTriggers() const;
    // Starts a Single, Loop, Record or Sequence run (a sequence of `count` frames) with the trigger
    // exposure `triggerUs`; false when a run is already on or triggers cannot be issued.
    bool Start(TriggerRun run, unsigned triggerUs, unsigned count = 1);
    // Stops the run on (triggers stop); the state returns to idle.
    void Stop();

    // A frame arrived while the camera is in a trigger mode.
    void OnFrame();
    // The watchdog's tick: re-issues the trigger when the frame is overdue; true when it did.
    bool OnWatchdog();

    unsigned framesCounted() const { return counted_; }
    unsigned framesRequested() const { return requested_; }
    // Asks for `count` frames in external mode without a software run (the frames are counted).
    void RequestExternalFrames(unsigned count);
    // The run ended by itself (a single frame arrived, a sequence completed).
    std::function<void(TriggerRun)> onRunEnded;

private:
    bool SingleFrameCamera() const;
    bool AnyTriggerCapability() const;
    bool WaitingForFrame() const;
    void Issue(int count);

    Clock clock_;
    NativeCameraInterface* camera_ = nullptr;
    unsigned counted_ = 0, requested_ = 2;
    unsigned triggerUs_ = 0;
    std::int64_t lastTriggerMs_ = 0;
};
