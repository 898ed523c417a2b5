// The simulated camera's histogram, output levels and notices (the native interface's operations).
#include "sdk/camera/sim_camera.h"

#include "sdk/camera/sim_histogram.h"
#include "sdk/camera/sim_levels.h"

#include <algorithm>

namespace {

constexpr int kOk = 0;
constexpr int kInvalidArg = int(0x80070057);
constexpr int kNotReady = int(0x80070015); // no frame yet to choose automatic levels from
constexpr double kAutoLevelShare = 0.005;  // of the samples left below low and above high

} // namespace

struct SimulatedCamera::Extras {
    SimHistogram histogram;
    SimLevels levels;
    // Exposure and gain at the last streamed frame (stream thread only).
    unsigned lastExposureUs = 0;
    int lastGain = 0;
};

SimulatedCamera::Extras* SimulatedCamera::MakeExtras() {
    return new Extras;
}

void SimulatedCamera::ExtrasDeleter::operator()(Extras* extras) const {
    delete extras;
}

void SimulatedCamera::DeliverExtras(const std::shared_ptr<CameraFrame>& frame) {
    Extras& e = extras();
    // The histogram is of the picture before the output levels, so that the level lines sit on it.
    if (const auto tables = e.levels.TablesFor(*frame)) {
        e.histogram.OfferCopy(*frame);
        SimLevels::Apply(*tables, *frame);
    } else {
        e.histogram.Offer(frame);
    }
    // Auto exposure may have moved exposure or gain after this frame.
    int autoOn = 0, gain = 0;
    unsigned us = 0;
    exposure_.GetAutoExposure(&autoOn);
    exposure_.GetExposureTime(&us);
    exposure_.GetGain(&gain);
    const bool changed = us != e.lastExposureUs || gain != e.lastGain;
    e.lastExposureUs = us;
    e.lastGain = gain;
    if (autoOn && changed)
        exposure_.NoticeChange();
}

int SimulatedCamera::GetLevels(std::uint16_t low[4], std::uint16_t high[4]) const {
    if (!low || !high)
        return kInvalidArg;
    const SimLevelValues levels = extras().levels.Get();
    std::copy(levels.low.begin(), levels.low.end(), low);
    std::copy(levels.high.begin(), levels.high.end(), high);
    return kOk;
}

int SimulatedCamera::PutLevels(const std::uint16_t low[4], const std::uint16_t high[4]) {
    if (!low || !high)
        return kInvalidArg;
    SimLevelValues levels;
    std::copy(low, low + 4, levels.low.begin());
    std::copy(high, high + 4, levels.high.begin());
    return extras().levels.Put(levels) ? kOk : kInvalidArg;
}

int SimulatedCamera::AutoLevels() {
    const FramePtr latest = LatestFrame();
    if (!latest)
        return kNotReady;
    Extras& e = extras();
    return e.levels.Put(AutoLevelsFor(*latest, e.levels.Get(), kAutoLevelShare)) ? kOk : kInvalidArg;
}

int SimulatedCamera::SetHistogramCallback(HistogramCallback callback) {
    extras().histogram.SetCallback(std::move(callback));
    return kOk;
}

int SimulatedCamera::SetBinHistogramCallback(BinHistogramCallback callback) {
    extras().histogram.SetBinCallback(std::move(callback));
    return kOk;
}

std::uint64_t SimulatedCamera::histogramsCounted() const {
    return extras().histogram.counted();
}
