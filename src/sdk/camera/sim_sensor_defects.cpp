/*
 * Works out dark current and corner shading from a pixel's full-sensor position, with no stored
 * map. SensorDarkFactor adds a hashed per-pixel pattern to a smooth glow. ApplyVignetting maps
 * each output pixel back to the sensor and scales it in place by SensorLightShare, in parallel row
 * bands.
 */
#include "sdk/camera/sim_sensor_defects.h"

#include "sdk/camera/sim_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kHotFactor = 2000.0f;
constexpr float kGlowPeak = 1000.0f; // at the amplifier, in units of the mean dark current
constexpr float kGlowReach = 0.08f;  // e-folding distance, as a share of the sensor's width
constexpr float kVignetting = 0.3f;  // light lost at the corners

} // namespace

float SensorDarkFactor(int x, int y, cv::Size sensor) {
    const std::uint32_t h =
        NoiseHash(std::uint32_t(x) * 0x9E3779B1u ^ NoiseHash(std::uint32_t(y) + 0x68E31DA4u));
    // The low 12 bits pick the hot pixels and the other 20 set the spread, about 0.7 to 1.3, so
    // the two choices share no bits.
    const float pattern = (h & 0xFFFu) == 0 ? kHotFactor : 0.7f + 0.6f * float(h >> 12) / float(1u << 20);
    const float dx = float(sensor.width - x), dy = float(y) - 0.5f * float(sensor.height);
    const float distance = std::sqrt(dx * dx + dy * dy) / (kGlowReach * float(std::max(1, sensor.width)));
    return pattern + kGlowPeak * std::exp(-distance);
}

float SensorLightShare(float x, float y, cv::Size sensor) {
    const float cx = 0.5f * float(sensor.width), cy = 0.5f * float(sensor.height);
    // The floor of 1 prevents a division by zero for an empty sensor size.
    const float halfDiagonal2 = std::max(1.0f, cx * cx + cy * cy);
    const float r2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / halfDiagonal2;
    return 1.0f - kVignetting * std::min(r2, 1.0f);
}

void ApplyVignetting(cv::Mat& radiance, cv::Point origin, int step, cv::Size sensor) {
    CV_Assert(radiance.type() == CV_16UC3);
    cv::parallel_for_(cv::Range(0, radiance.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            auto* row = radiance.ptr<std::uint16_t>(y);
            const float sy = float(origin.y) + (float(y) + 0.5f) * float(step);
            for (int x = 0; x < radiance.cols; ++x) {
                const float share =
                    SensorLightShare(float(origin.x) + (float(x) + 0.5f) * float(step), sy, sensor);
                // The share stays within 0.7 to 1, so adding a half and truncating rounds to
                // nearest without overflowing 16 bits.
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = std::uint16_t(float(row[3 * x + c]) * share + 0.5f);
            }
        }
    });
}
