/*
 * Runs software triggers on one camera: Start sends the first trigger, OnFrame counts frames and
 * sends the next one where the run needs it, and OnWatchdog repeats a trigger whose frame is
 * overdue. Which run is on lives in the shared CurrentTriggerState(); the counters, the exposure
 * and the time of the last trigger stay in the object. Bind has to supply a camera before Start
 * can succeed. The free functions check typed counts and exposures and write the trigger options.
 */
#include "camera/trigger_runs.h"

#include <charconv>
#include <cmath>

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The whole text as a decimal real (empty: 0); nothing for any other text.
std::optional<double> ParseReal(const std::string& text) {
    const std::string t = Trimmed(text);
    if (t.empty())
        return 0.0;
    double value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // Text left after the number, as in "1.5x", fails the end test. from_chars also reads "inf"
    // and "nan", so isfinite has to refuse those.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> ParseUnsigned(const std::string& text) {
    const std::string t = Trimmed(text);
    if (t.empty())
        return 0;
    std::uint64_t value = 0;
    // from_chars takes no minus sign for an unsigned type, so "-1" is refused here instead of
    // wrapping to a huge number.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return value;
}

constexpr std::uint64_t kMinuteUs = 60'000'000;

} // namespace

int TriggerModeOption(TriggerMode mode, bool sequencerAvailable, bool mix) {
    if (mode == TriggerMode::External && sequencerAvailable)
        return mix ? 3 : 2;
    return int(mode);
}

void ApplyTriggerMode(NativeCameraInterface& camera, const TriggerState& state, bool sequencerOn,
                      const std::vector<SequencerStep>& steps) {
    camera.PutOption(CameraOption::TriggerMode,
                     TriggerModeOption(state.mode, state.sequencerAvailable, state.mix));
    // Returning here leaves the camera's sequencer options as they were last written.
    if (!state.sequencerAvailable || state.mode == TriggerMode::Video)
        return;
    camera.PutOption(CameraOption::Sequencer, sequencerOn ? 1 : 0);
    if (!sequencerOn)
        return;
    // Three steps give a length of 4, with their values written at indices 1 to 3.
    camera.PutOption(CameraOption::SequencerLength, int(steps.size()) + 1);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const int k = int(i) + 1;
        // The OR acts as an addition only while the low bits of the option id are clear and k fits
        // into them.
        camera.PutOption(CameraOption::SequencerStepExposure | k, int(steps[i].exposureUs));
        camera.PutOption(CameraOption::SequencerStepGain | k, steps[i].gain);
    }
}

std::int64_t TriggerWatchdogMs(unsigned triggerUs, const TriggerTiming& timing) {
    const std::int64_t t = triggerUs;
    // The exposure is in microseconds, so the base is scaled up before the sum is brought down to
    // milliseconds. For 100000 us, 150 percent, a base of 500 ms and a minimum of 200 ms this
    // gives 650, which beats the floor of 100 + 200 = 300.
    const std::int64_t scaled = (t * timing.percent / 100 + std::int64_t(timing.baseMs) * 1000) / 1000;
    return std::max(scaled, t / 1000 + timing.minimumMs);
}

unsigned SequenceCountLimit(TriggerMode mode, int ioLineCount) {
    return mode == TriggerMode::External && ioLineCount > 0 ? 1023u : 65534u;
}

TypedValue ParseSequenceCount(const std::string& text, unsigned limit, unsigned* count) {
    const std::string t = Trimmed(text);
    // ParseUnsigned reads an empty text as 0, which would be reported as OutOfRange; this test
    // makes it NotANumber.
    if (t.empty())
        return TypedValue::NotANumber;
    const std::optional<std::uint64_t> value = ParseUnsigned(t);
    if (!value)
        return TypedValue::NotANumber;
    // With a limit of 65534, 70000 is OutOfRange, but digits too long for 64 bits have already
    // failed as NotANumber. *count is written only on Ok.
    if (*value < 1 || *value > limit)
        return TypedValue::OutOfRange;
    *count = unsigned(*value);
    return TypedValue::Ok;
}

TriggerExposureResult ReadTriggerExposure(const TriggerExposureTexts& texts, unsigned minimumUs,
                                          unsigned maximumUs) {
    TriggerExposureResult result;
    const std::optional<double> minutes = ParseReal(texts.minutes);
    const std::optional<double> seconds = ParseReal(texts.seconds);
    const std::optional<double> millis = ParseReal(texts.milliseconds);
    const std::optional<std::uint64_t> micros = ParseUnsigned(texts.microseconds);
    const bool parsed[4] = {minutes.has_value(), seconds.has_value(), millis.has_value(), micros.has_value()};
    for (int i = 0; i < 4; ++i)
        if (!parsed[i]) {
            // check still holds its default NotANumber, so setting the field index completes the
            // answer.
            result.badField = i;
            return result;
        }
    // Checked in double: a negative part or a total beyond the range never wraps into it.
    const double total = *minutes * double(kMinuteUs) + *seconds * 1e6 + *millis * 1e3 + double(*micros);
    // Only the total is checked: 1 minute, -30 seconds and 500 microseconds pass as 30000500 if
    // the range allows it. The negated form also refuses a NaN, for which both comparisons are
    // false.
    if (!(total >= double(minimumUs) && total <= double(maximumUs))) {
        result.check = TypedValue::OutOfRange;
        result.belowRange = total < double(minimumUs);
        return result;
    }
    result.check = TypedValue::Ok;
    // The cast drops a fraction of a microsecond: 0.0015 ms becomes 1.
    result.microseconds = unsigned(total);
    return result;
}

TriggerExposureTexts TriggerExposureFields(unsigned us, unsigned maximumUs) {
    TriggerExposureTexts f;
    if (maximumUs >= kMinuteUs)
        f.minutes = std::to_string(us / kMinuteUs);
    // Each field shows what the larger units leave over: 61234567 us gives 1 minute, 1 second, 234
    // ms and 567 us.
    f.seconds = std::to_string((us % kMinuteUs) / 1'000'000);
    f.milliseconds = std::to_string((us % 1'000'000) / 1000);
    f.microseconds = std::to_string(us % 1000);
    return f;
}

// ---- runs -----------------------------------------------------------------------------------------

TriggerRuns::TriggerRuns(Clock clock) : clock_(std::move(clock)) {}

// A null camera unbinds: Start then returns false and Issue sends nothing. The requested count and
// the shared run state are kept.
void TriggerRuns::Bind(NativeCameraInterface* camera) {
    camera_ = camera;
    counted_ = 0;
}

bool TriggerRuns::SingleFrameCamera() const {
    return camera_ && (camera_->model().flags & CameraCaps::TriggerSingleFrame);
}

bool TriggerRuns::AnyTriggerCapability() const {
    return camera_ && (camera_->model().flags & (CameraCaps::TriggerSoftware | CameraCaps::TriggerExternal |
                                                 CameraCaps::TriggerSingleFrame));
}

bool TriggerRuns::SoftwareTriggers() const {
    const TriggerState& s = CurrentTriggerState();
    return s.mode == TriggerMode::Software || (s.mode == TriggerMode::External && s.mix);
}

void TriggerRuns::Issue(int count) {
    // The watchdog measures its timeout from this moment, so every trigger, a repeated one
    // included, restarts the wait.
    lastTriggerMs_ = clock_();
    if (camera_)
        camera_->trigger().Trigger(count);
}

bool TriggerRuns::Start(TriggerRun run, unsigned triggerUs, unsigned count) {
    TriggerState& s = CurrentTriggerState();
    if (!camera_ || run == TriggerRun::None || s.runState != 0 || !SoftwareTriggers())
        return false;
    triggerUs_ = triggerUs;
    s.runState = int(run);
    counted_ = 0;
    // Other runs leave requested_ alone, so a number set by RequestExternalFrames outlasts them.
    if (run == TriggerRun::Sequence)
        requested_ = count;
    // One continuous trigger serves a whole loop or recording. A single-frame camera gets one
    // trigger at a time, and OnFrame sends the next.
    const bool continuous = (run == TriggerRun::Loop || run == TriggerRun::Record) && !SingleFrameCamera();
    Issue(continuous ? kTriggerContinuous : 1);
    return true;
}

// onRunEnded is not called here, and the frame count stays readable until the next Start, Bind or
// RequestExternalFrames.
void TriggerRuns::Stop() {
    if (camera_)
        camera_->trigger().Trigger(0);
    CurrentTriggerState().runState = 0;
}

void TriggerRuns::RequestExternalFrames(unsigned count) {
    requested_ = count;
    counted_ = 0;
}

void TriggerRuns::OnFrame() {
    TriggerState& s = CurrentTriggerState();
    // Without a software run the frames are only counted, and the count stops at the requested
    // number. With a run on in external mode, the switch below handles the frame.
    if (s.mode == TriggerMode::External && s.runState == 0) {
        if (requested_ > 0 && counted_ < requested_)
            ++counted_;
        return;
    }
    switch (TriggerRun(s.runState)) {
    case TriggerRun::Single:
        // The state goes idle before the callback, so the callback may call Start, which refuses
        // while a run is on.
        s.runState = 0;
        if (onRunEnded)
            onRunEnded(TriggerRun::Single);
        break;
    case TriggerRun::Loop:
    case TriggerRun::Record:
        if (SingleFrameCamera())
            Issue(1);
        break;
    case TriggerRun::Sequence:
        ++counted_;
        // For three frames, Start sends the first trigger, frames one and two send the others, and
        // the third ends the run. A count of 0 ends at the first frame.
        if (counted_ >= requested_) {
            s.runState = 0;
            if (onRunEnded)
                onRunEnded(TriggerRun::Sequence);
        } else {
            Issue(1);
        }
        break;
    default:
        break;
    }
}

// A loop under a continuous trigger never counts as waiting, since no single trigger belongs to
// its next frame.
bool TriggerRuns::WaitingForFrame() const {
    const int state = CurrentTriggerState().runState;
    return state == int(TriggerRun::Single) ||
           ((state == int(TriggerRun::Loop) || state == int(TriggerRun::Record)) && SingleFrameCamera()) ||
           (state == int(TriggerRun::Sequence) && counted_ < requested_);
}

bool TriggerRuns::OnWatchdog() {
    // AnyTriggerCapability is false without a camera, so camera_ can be used below.
    if (!AnyTriggerCapability() || !SoftwareTriggers() || !WaitingForFrame())
        return false;
    TriggerTiming timing;
    camera_->trigger().GetTriggerTiming(&timing);
    if (clock_() - lastTriggerMs_ <= TriggerWatchdogMs(triggerUs_, timing))
        return false;
    Issue(1);
    return true;
}
