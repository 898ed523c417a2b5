#pragma once
// The simulated camera: a sensor model over a synthetic scene that answers the native camera
// object's operations (named methods in place of numbered slots). It renders with photon and read
// noise, exposure, gain, auto exposure, white balance, black level, ROI, binning, bit depth, raw
// Bayer or RGB output, flips, rotation, frame rate, still resolutions, trigger modes, a cooler whose
// sensor temperature moves toward its target, I/O lines, a UART that echoes, a focus position (the
// scene blurs away from focus) and a stage position (the view moves).

#include "sdk/camera/sim_frame.h"
#include "sdk/camera/sim_scene.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Capability bits of the camera model record.
namespace CameraCaps {
constexpr std::uint64_t Monochrome = 0x10;
constexpr std::uint64_t Cooler = 0x80;
constexpr std::uint64_t St4 = 0x200;
constexpr std::uint64_t Temperature = 0x400;
constexpr std::uint64_t Raw10 = 1ull << 12;
constexpr std::uint64_t Raw12 = 1ull << 13;
constexpr std::uint64_t Raw14 = 1ull << 14;
constexpr std::uint64_t Raw16 = 1ull << 15;
constexpr std::uint64_t Fan = 0x10000;
constexpr std::uint64_t CoolerSwitch = 0x20000;
constexpr std::uint64_t TriggerSoftware = 1ull << 19;
constexpr std::uint64_t TriggerExternal = 1ull << 20;
constexpr std::uint64_t Rgb888 = 1ull << 30;
constexpr std::uint64_t Raw8 = 1ull << 31;
constexpr std::uint64_t Autofocus = 1ull << 37;
} // namespace CameraCaps

struct Resolution {
    int width = 0;
    int height = 0;
};

struct CameraModel {
    std::wstring name;
    std::uint64_t flags = 0;
    std::vector<Resolution> resolutions; // preview resolutions, index 0 the full sensor
    std::vector<Resolution> stills;      // still resolutions
    double pixelSizeUm = 0;
    int maxBitDepth = 8;
    int ioLineCount = 0;
    int maxFanSpeed = 0;
};

// Option ids of the get/put option operations.
namespace CameraOption {
constexpr int BitDepth = 6;     // 0 eight bits, 1 the sensor's full depth
constexpr int TriggerMode = 11; // 0 video, 1 software, 2 external
constexpr int SetPointTemperature = 15;
constexpr int AutoExposurePolicy = 16;
constexpr int Binning = 23;
constexpr int Rotation = 24;      // degrees: 0, 90, 180, 270
constexpr int PixelFormatId = 26; // 0 RAW8, 1..4 RAW16 at 10..16 bits, 8 RGB888
constexpr int FocusPosition = 36;
constexpr int FocusMode = 37;
constexpr int AutoExposureThreshold = 41;
constexpr int Sequencer = 51;
} // namespace CameraOption

struct CameraRoi {
    int x = 0, y = 0, width = 0, height = 0; // full-sensor pixels; width 0 means the whole sensor
};

class SimulatedCamera {
public:
    using FrameCallback = std::function<void(const FramePtr&)>;
    using EventCallback = std::function<void(unsigned code)>;

    static CameraModel MicroscopeModel();
    static CameraModel AstronomyModel();

    SimulatedCamera(CameraModel model, SimSceneKind scene, std::uint32_t seed = 1);
    ~SimulatedCamera();
    SimulatedCamera(const SimulatedCamera&) = delete;
    SimulatedCamera& operator=(const SimulatedCamera&) = delete;

    const CameraModel& model() const { return model_; }

    // Streaming: frames arrive on the camera's own thread through the callback; the newest one is
    // also kept in the ring.
    bool Start(FrameCallback onFrame);
    void Stop();
    bool running() const { return running_; }
    FramePtr LatestFrame() const { return ring_.Latest(); }
    std::uint64_t droppedFrames() const { return ring_.dropped(); }
    void SetEventCallback(EventCallback cb);
    // The event interface's hand-back of an event code once the application has seen it.
    int HandleEvent(unsigned code);
    unsigned lastHandledEvent() const { return lastHandledEvent_; }

    // Renders one frame synchronously with the current settings (also used for stills).
    std::shared_ptr<CameraFrame> RenderFrame(bool still = false);

    // Resolution.
    int GetResolutionIndex() const;
    int PutResolutionIndex(int index);
    int GetResolutionRatio(int index, int* first, int* second) const;
    int GetPixelSize(int index, float* w, float* h) const;
    // The serial interface: writes the camera's serial number, zero-terminated within 32 bytes.
    int GetSerialNumber(char serial[32]) const;
    int GetStillResolutionIndex() const;
    int PutStillResolutionIndex(int index);
    Resolution CurrentSize() const; // after ROI, binning and rotation

    // Exposure and gain.
    int GetAutoExposure(int* on) const;
    int PutAutoExposure(int on);
    int GetExposureTarget(int* target) const;
    int PutExposureTarget(int target);
    int GetExposureTime(unsigned* us) const;
    int PutExposureTime(unsigned us);
    int GetExposureRange(unsigned* min, unsigned* max, unsigned* def) const;
    int GetGain(int* percent) const;
    int PutGain(int percent);
    int GetGainRange(int* min, int* max, int* def) const;
    int PutAutoExposureLimits(unsigned maxTimeUs, int maxGain);

    // Colour.
    int GetWhiteBalance(int* temperature, int* tint) const;
    int PutWhiteBalance(int temperature, int tint);
    int WhiteBalanceOnePush();
    int GetBlackLevel(int* level) const;
    int PutBlackLevel(int level);
    int GetHue(int* v) const;
    int PutHue(int v);
    int GetSaturation(int* v) const;
    int PutSaturation(int v);
    int GetBrightness(int* v) const;
    int PutBrightness(int v);
    int GetContrast(int* v) const;
    int PutContrast(int v);
    int GetGamma(int* v) const;
    int PutGamma(int v);
    int GetGreyMode(int* on) const;
    int PutGreyMode(int on);
    int GetNegative(int* on) const;
    int PutNegative(int on);

    // Geometry.
    int GetHFlip(int* on) const;
    int PutHFlip(int on);
    int GetVFlip(int* on) const;
    int PutVFlip(int on);
    int GetRoi(CameraRoi* roi) const;
    int PutRoi(const CameraRoi& roi);

    // Power line, temperature and cooling.
    int GetPowerLine(int* v) const;
    int PutPowerLine(int v);
    int GetTemperature(short* tenths) const;
    int GetCooler(int* on) const;
    int PutCooler(int on);
    int GetTargetTemperature(short* tenths) const;
    int PutTargetTemperature(short tenths);
    int GetFanSpeed(int* v) const;
    int PutFanSpeed(int v);

    // Options, I/O, UART, trigger.
    int GetOption(int id, int* value) const;
    int PutOption(int id, int value);
    int IoControl(int line, int command, int value, int* out);
    int Trigger(int frames);
    int WriteUart(const std::uint8_t* data, int length);
    int ReadUart(std::uint8_t* data, int capacity);

    // Stage and focus, for live stitching and focus stacking.
    void SetStagePosition(double x, double y);
    void GetStagePosition(double* x, double* y) const;
    int InFocusPosition() const { return kInFocus; }

private:
    static constexpr int kInFocus = 500;
    struct State;

    void StreamLoop();
    std::chrono::microseconds FrameInterval(const State& s) const;
    void UpdateAutoExposure(const CameraFrame& frame);
    double SensorTemperature(std::chrono::steady_clock::time_point now) const;
    void Notify(unsigned code);

    CameraModel model_;
    std::unique_ptr<SimScene> scene_;
    mutable std::mutex mutex_;
    std::unique_ptr<State> state_;
    FrameRing ring_{4};
    FrameCallback onFrame_;
    EventCallback onEvent_;
    std::atomic<unsigned> lastHandledEvent_{0};
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::condition_variable wake_;
    std::uint64_t frameNumber_ = 0;
    std::deque<std::uint8_t> uart_;
};
