#include "sdk/camera/sim_render_plan.h"

#include "sdk/camera/sim_sensor_defects.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFullWellE = 15000.0;
constexpr double kFluxEPerS = 6.0e5; // electrons per second at full scene radiance
constexpr double kReadNoiseE = 2.5;
// The codes cover -1/8 .. 9/8 of the output range, so that a mean a little outside it still clips
// the way the noisy value would.
constexpr double kCodeSpan = 1.25;
constexpr double kCodeOffset = 0.125;
// Blue, green and red weights of the grey conversion (ITU-R BT.601, as OpenCV's BGR2GRAY).
constexpr float kGreyWeight[3] = {0.114, 0.587, 0.299};

cv::Mat DarkPattern(const SimRenderKey& key) {
    cv::Mat dark(key.size, CV_32F);
    cv::parallel_for_(cv::Range(0, dark.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            float* row = dark.ptr<float>(y);
            const int sy = key.sensorOrigin.y + y * key.sensorStep;
            for (int x = 0; x < dark.cols; ++x)
                row[x] = SensorDarkFactor(key.sensorOrigin.x + x * key.sensorStep, sy, key.sensorSize);
        }
    });
    return dark;
}

// Flips and rotation happen at read-out: the pattern and the picture turn together.
void Orient(cv::Mat& m, const SimRenderKey& key) {
    if (key.hflip || key.vflip)
        cv::flip(m, m, key.hflip && key.vflip ? -1 : (key.hflip ? 1 : 0));
    if (key.rotation % 360 != 0) {
        const int code = key.rotation == 90    ? cv::ROTATE_90_CLOCKWISE
                         : key.rotation == 180 ? cv::ROTATE_180
                                               : cv::ROTATE_90_COUNTERCLOCKWISE;
        cv::rotate(m, m, code);
    }
}

// Scene radiance at the output's pixels (CV_16UC3, blue-green-red, 65535 = full radiance), kept in
// 16 bits so that a new plan moves little memory.
cv::Mat Radiance(SimScene& scene, const SimRenderKey& key) {
    const cv::Rect& r = key.sceneRegion;
    const cv::Mat light = scene.Render(r.x, r.y, r.width, r.height, key.defocusQuarters / 4.0);
    // Area averaging where the sensor reduces the scene, linear interpolation where it magnifies.
    const bool reduces = key.size.width < light.cols;
    cv::Mat radiance;
    cv::resize(light, radiance, key.size, 0, 0, reduces ? cv::INTER_AREA : cv::INTER_LINEAR);
    return radiance;
}

// Output value = a * (electrons * gain scale) + b, per channel, in fractions of full scale.
struct ChannelResponse {
    double a[3], b[3];
};

ChannelResponse Response(const SimRenderKey& key) {
    const double black = key.blackLevel / 4095.0;
    ChannelResponse r{};
    const cv::Vec3d wb = key.output == SimOutputKind::Raw ? cv::Vec3d(1, 1, 1)
                                                          : WhiteBalanceGains(key.wbTemperature, key.wbTint);
    const bool toned = key.output != SimOutputKind::Raw && (key.contrast != 0 || key.brightness != 0);
    const double k = 1.0 + key.contrast / 100.0;
    for (int c = 0; c < 3; ++c) {
        r.a[c] = toned ? wb[c] * k : wb[c];
        r.b[c] = toned ? (black * wb[c] - 0.5) * k + 0.5 + key.brightness / 255.0 : black * wb[c];
        r.a[c] *= key.channelGains[std::size_t(c)];
        r.b[c] -= key.blackOffsets[std::size_t(c)];
    }
    return r;
}

// A sample's expected code is A * electrons + B and its spread A * sqrt(electrons + read noise^2),
// per channel, with A and B in the codes' units.
struct CodeResponse {
    float a[3], b[3];
    float fluxE, darkE, readVariance;
};

inline std::uint16_t Code(float v) {
    return std::uint16_t(std::clamp(v + 0.5f, 0.0f, 65535.0f));
}

// Expected codes and spreads of one output row; the three output kinds each get their own loop so
// that it vectorises.
void FillRow(const CodeResponse& r, SimOutputKind output, int y, const std::uint16_t* light,
             const float* dark, int cols, std::uint16_t* mean, std::uint16_t* sigma) {
    if (output == SimOutputKind::Colour) {
        for (int x = 0; x < cols; ++x)
            for (int c = 0; c < 3; ++c) {
                const float e = std::max(r.fluxE * light[3 * x + c] + r.darkE * dark[x], 0.0f);
                mean[3 * x + c] = Code(r.a[c] * e + r.b[c]);
                sigma[3 * x + c] = Code(r.a[c] * std::sqrt(e + r.readVariance));
            }
    } else if (output == SimOutputKind::Grey) {
        for (int x = 0; x < cols; ++x) {
            float m = 0, variance = 0;
            for (int c = 0; c < 3; ++c) {
                const float e = std::max(r.fluxE * light[3 * x + c] + r.darkE * dark[x], 0.0f);
                const float w = kGreyWeight[c] * r.a[c];
                m += kGreyWeight[c] * (r.a[c] * e + r.b[c]);
                variance += w * w * (e + r.readVariance);
            }
            mean[x] = Code(m);
            sigma[x] = Code(std::sqrt(variance));
        }
    } else {
        // RGGB mosaic: each site sees only its own filter's channel (blue-green-red index).
        for (int x = 0; x < cols; ++x) {
            const int c = (y & 1) == 0 ? ((x & 1) == 0 ? 2 : 1) : ((x & 1) == 0 ? 1 : 0);
            const float e = std::max(r.fluxE * light[3 * x + c] + r.darkE * dark[x], 0.0f);
            mean[x] = Code(r.a[c] * e + r.b[c]);
            sigma[x] = Code(r.a[c] * std::sqrt(e + r.readVariance));
        }
    }
}

} // namespace

cv::Vec3d WhiteBalanceGains(int temperature, int tint) {
    const double t = std::clamp(temperature, 2000, 15000) / 6503.0;
    const double red = std::pow(t, 0.9);
    const double blue = std::pow(t, -1.1);
    const double green = 1.0 - std::clamp(tint, -500, 500) / 2000.0;
    const double norm = 1.0 / std::max({red, green, blue});
    return {blue * norm, green * norm, red * norm};
}

std::shared_ptr<const SimRenderPlan> BuildRenderPlan(SimScene& scene, const SimRenderKey& key) {
    auto plan = std::make_shared<SimRenderPlan>();
    plan->key = key;
    plan->channels = key.output == SimOutputKind::Colour ? 3 : 1;

    cv::Mat radiance = Radiance(scene, key);
    ApplyVignetting(radiance, key.sensorOrigin, key.sensorStep, key.sensorSize);
    cv::Mat dark = DarkPattern(key);
    Orient(radiance, key);
    Orient(dark, key);

    const double exposureS = key.exposureUs * 1e-6;
    const double maxValue = (1 << key.bits) - 1;
    const double unit = maxValue * kCodeSpan / 65535.0;
    plan->scale = {float(unit), float(kCodeOffset * maxValue), float(maxValue)};
    const double gainScale = key.gain / 100.0 / kFullWellE * maxValue / unit;
    const ChannelResponse response = Response(key);
    CodeResponse codes{};
    for (int c = 0; c < 3; ++c) {
        codes.a[c] = float(response.a[c] * gainScale);
        codes.b[c] = float((response.b[c] + kCodeOffset) * maxValue / unit);
    }
    codes.fluxE = float(kFluxEPerS * exposureS * key.binning * key.binning / 65535.0);
    codes.darkE = float(0.1 * std::pow(2.0, key.temperatureHalves / 12.0) * exposureS);
    codes.readVariance = float(kReadNoiseE * kReadNoiseE);

    plan->mean.create(radiance.size(), CV_16UC(plan->channels));
    plan->sigma.create(radiance.size(), CV_16UC(plan->channels));
    cv::parallel_for_(cv::Range(0, radiance.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y)
            FillRow(codes, key.output, y, radiance.ptr<std::uint16_t>(y), dark.ptr<float>(y), radiance.cols,
                    plan->mean.ptr<std::uint16_t>(y), plan->sigma.ptr<std::uint16_t>(y));
    });

    if (key.output == SimOutputKind::Colour)
        plan->saturationMix = float(key.saturation / 128.0);
    if (key.output != SimOutputKind::Raw && (key.gamma != 100 || key.negative || key.toneMapping != 0)) {
        plan->toneCurve.resize(SimRenderPlan::kToneSteps + 1);
        for (int i = 0; i <= SimRenderPlan::kToneSteps; ++i) {
            double v = double(i) / SimRenderPlan::kToneSteps;
            if (key.gamma != 100)
                v = std::pow(v, 100.0 / std::max(1, key.gamma));
            // Tone mapping lifts the shadows: a quadratic or a logarithmic curve through 0 and 1.
            constexpr double kLogStrength = 10.0;
            if (key.toneMapping == 1)
                v = v * (2.0 - v);
            else if (key.toneMapping == 2)
                v = std::log1p(kLogStrength * v) / std::log1p(kLogStrength);
            if (key.negative)
                v = 1.0 - v;
            plan->toneCurve[std::size_t(i)] = float(v * plan->scale.maxValue);
        }
    }
    return plan;
}
