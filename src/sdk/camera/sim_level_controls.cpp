#include "sdk/camera/sim_level_controls.h"

#include <algorithm>

namespace {

constexpr int kOk = 0;
constexpr int kInvalidArg = int(0x80070057);
constexpr int kNotReady = int(0x80070015); // no frame yet to choose automatic levels from
constexpr double kAutoLevelShare = 0.005;  // of the samples left below low and above high

} // namespace

void SimLevelControls::Deliver(const std::shared_ptr<CameraFrame>& frame) {
    // The histogram is of the picture before the output levels, so that the level lines sit on it.
    if (const auto tables = levels_.TablesFor(*frame)) {
        histogram_.OfferCopy(*frame);
        SimLevels::Apply(*tables, *frame);
    } else {
        histogram_.Offer(frame);
    }
}

int SimLevelControls::GetLevels(std::uint16_t low[4], std::uint16_t high[4]) const {
    if (!low || !high)
        return kInvalidArg;
    const SimLevelValues levels = levels_.Get();
    std::copy(levels.low.begin(), levels.low.end(), low);
    std::copy(levels.high.begin(), levels.high.end(), high);
    return kOk;
}

int SimLevelControls::PutLevels(const std::uint16_t low[4], const std::uint16_t high[4]) {
    if (!low || !high)
        return kInvalidArg;
    SimLevelValues levels;
    std::copy(low, low + 4, levels.low.begin());
    std::copy(high, high + 4, levels.high.begin());
    return levels_.Put(levels) ? kOk : kInvalidArg;
}

int SimLevelControls::AutoLevels() {
    const FramePtr latest = ring_.Latest();
    if (!latest)
        return kNotReady;
    return levels_.Put(AutoLevelsFor(*latest, levels_.Get(), kAutoLevelShare)) ? kOk : kInvalidArg;
}

int SimLevelControls::SetHistogramCallback(HistogramCallback callback) {
    histogram_.SetCallback(std::move(callback));
    return kOk;
}

int SimLevelControls::SetBinHistogramCallback(BinHistogramCallback callback) {
    histogram_.SetBinCallback(std::move(callback));
    return kOk;
}

std::uint64_t SimLevelControls::histogramsCounted() const {
    return histogram_.counted();
}
