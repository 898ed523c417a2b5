/*
 * Holds the process-wide service settings in atomics, so any thread may read or change them
 * without a lock. The setters clamp what they store, and the readers rely on those ranges.
 */
#include "sdk/capture/vcore_service.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<bool> factoryMode{false};
std::atomic<unsigned> frameRateLimit{0};
std::atomic<unsigned> frameRateBaseline{100};
std::atomic<int> demosaicIndex{0};

} // namespace

void vcore_factorymode(bool on) {
    factoryMode = on;
}

bool vcore_factorymode_on() {
    return factoryMode;
}

void vcore_get_framerate(unsigned* limit, unsigned* baseline) {
    if (limit)
        *limit = frameRateLimit;
    if (baseline)
        *baseline = frameRateBaseline;
}

void vcore_set_framerate(unsigned limit, unsigned baseline) {
    frameRateLimit = std::min(limit, 63u);
    frameRateBaseline = std::clamp(baseline, 10u, 200u);
}

bool vcore_framerate_passes(std::chrono::steady_clock::time_point now,
                            std::chrono::steady_clock::time_point* lastPassed) {
    const unsigned limit = frameRateLimit;
    if (limit == 0) {
        *lastPassed = now;
        return true;
    }
    // Limit 30 at baseline 50 gives 15 frames a second, a gap of about 67 ms. The stored baseline
    // is at least 10, so the rate cannot be zero here.
    const double framesPerSecond = limit * frameRateBaseline / 100.0;
    const auto gap = std::chrono::duration<double>(1.0 / framesPerSecond);
    // A default time point means that no frame has passed yet, so the first one goes through. A
    // dropped frame leaves lastPassed alone.
    if (*lastPassed != std::chrono::steady_clock::time_point{} && now - *lastPassed < gap)
        return false;
    *lastPassed = now;
    return true;
}

int vcore_get_demosaic() {
    return demosaicIndex;
}

void vcore_put_demosaic(int index) {
    demosaicIndex = std::clamp(index, 0, 3);
}

DemosaicMethod CurrentDemosaicMethod() {
    switch (demosaicIndex.load()) {
    case 0:
        return DemosaicMethod::Bilinear;
    case 1:
        return DemosaicMethod::Vng;
    default:
        return DemosaicMethod::EdgeAware;
    }
}
