#pragma once
// What the simulated camera works out once for a set of settings and reuses for every frame until a
// setting changes: each output sample's expected value and spread. The light comes from the scene at
// the current stage position and focus; electrons are the scene's photo-electrons plus dark current
// (a fixed per-pixel pattern with a few hot pixels and amplifier glow, doubling every 6 degrees;
// vignetting dims the light toward the corners: sim_sensor_defects.h); the spread is photon
// (shot) noise and read noise, sqrt(electrons + read noise^2), both carried through gain, white
// balance, contrast and brightness, which are linear. Shot and read noise are independent normals,
// so their sum is one normal with the summed variance: a frame then needs one draw per sample.
// Steps that are not linear in the noisy value (clipping, the saturation mix of the colour
// channels, gamma and negative) run per frame after the draw.

#include "sdk/camera/sim_noise.h"
#include "sdk/camera/sim_scene.h"

#include <opencv2/core.hpp>

#include <array>
#include <memory>
#include <vector>

enum class SimOutputKind { Raw, Colour, Grey };

// Everything that decides the samples' expected values and spreads.
struct SimRenderKey {
    cv::Rect sceneRegion;     // scene pixels seen by the frame, before magnification
    cv::Size size;            // output size before rotation
    int binning = 1;          // output pixels sum binning^2 sensor pixels
    cv::Point sensorOrigin;   // full-sensor position of the first output pixel
    int sensorStep = 1;       // full-sensor pixels per output pixel, for the dark pattern
    cv::Size sensorSize;      // the full sensor, for its glow and vignetting
    int defocusQuarters = 0;  // Gaussian blur of the scene in quarter scene pixels
    unsigned exposureUs = 0;  //
    int gain = 100;           // percent
    int blackLevel = 0;       // of 4095
    int wbTemperature = 6503; //
    int wbTint = 0;           //
    int contrast = 0;         // -100..100
    int brightness = 0;       // -64..64
    int saturation = 128;     // 128 leaves colours alone
    int gamma = 100;          // 100 is linear
    bool negative = false;    //
    bool hflip = false;       //
    bool vflip = false;       //
    int rotation = 0;         // degrees clockwise
    int sharpening = 0;       // unsharp-mask strength in percent, after the draw
    int toneMapping = 0;      // 0 none, 1 polynomial, 2 logarithmic
    SimOutputKind output = SimOutputKind::Colour;
    int bits = 8;                         // significant bits per output sample
    int temperatureHalves = 0;            // sensor temperature in half degrees
    std::array<double, 3> blackOffsets{}; // subtracted per channel (blue, green, red), of full scale
    std::array<double, 3> channelGains{1, 1, 1};

    bool operator==(const SimRenderKey&) const = default;
};

struct SimRenderPlan {
    SimRenderKey key;
    int channels = 3;             // samples per output pixel
    cv::Mat mean, sigma;          // CV_16UC(channels) fixed-point codes, output geometry
    NoiseScale scale;             // the codes' units
    float saturationMix = 1;      // colour kinds: (saturation / 128), applied after the draw
    std::vector<float> toneCurve; // empty when linear; else kToneSteps + 1 values over 0..maxValue

    static constexpr int kToneSteps = 4096;
    bool mixesChannels() const { return channels == 3 && saturationMix != 1.0f; }
};

// White-balance gains (blue, green, red) from a colour temperature and tint: a warmer setting (lower
// temperature) lifts blue and lowers red, the way a camera corrects halogen light.
cv::Vec3d WhiteBalanceGains(int temperature, int tint);

std::shared_ptr<const SimRenderPlan> BuildRenderPlan(SimScene& scene, const SimRenderKey& key);
