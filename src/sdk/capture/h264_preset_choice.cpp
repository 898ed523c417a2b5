#include "sdk/capture/h264_preset_choice.h"

#include <sched.h>

#include <algorithm>
#include <iterator>
#include <thread>

namespace {

struct PresetSpeed {
    const char* name;
    double megapixelsPerCore;
};

// Measured with libx264 on two cores of a shared 8-core machine, 1920x1080 pictures with sensor-like
// noise, zero-latency tuning; fastest first.
constexpr PresetSpeed kSpeeds[] = {
    {"ultrafast", 60}, {"superfast", 30}, {"veryfast", 25}, {"faster", 20},    {"fast", 7},
    {"medium", 5},     {"slow", 3},       {"slower", 1.5},  {"veryslow", 0.7},
};

// The conversion to the encoder's pixel format and the file writes share the cores with the encoder.
constexpr double kHeadroom = 1.25;

} // namespace

double H264PresetMegapixelsPerCore(const std::string& preset) {
    const auto* found = std::find_if(std::begin(kSpeeds), std::end(kSpeeds),
                                     [&](const PresetSpeed& s) { return preset == s.name; });
    return found == std::end(kSpeeds) ? 0 : found->megapixelsPerCore;
}

unsigned UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

std::string H264PresetThatKeepsUp(const std::string& requested, int width, int height, double frameRate,
                                  unsigned cores) {
    const double needed = kHeadroom * double(width) * double(height) * 1e-6 * std::max(frameRate, 0.0);
    const double available = double(std::max(cores, 1u));
    const auto* asked = std::find_if(std::begin(kSpeeds), std::end(kSpeeds),
                                     [&](const PresetSpeed& s) { return requested == s.name; });
    if (asked == std::end(kSpeeds))
        return requested; // libx264 refuses it, and the recording says so
    // From the preset asked for towards the fastest, the first that keeps up.
    for (const auto* s = asked;; --s) {
        if (s->megapixelsPerCore * available >= needed || s == std::begin(kSpeeds))
            return s->name;
    }
}
