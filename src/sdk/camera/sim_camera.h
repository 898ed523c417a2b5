#pragma once
// The simulated camera: a sensor model over a synthetic scene that answers the native camera
// interface and the rest of the camera object's operations (named methods in place of numbered
// slots). It renders with photon and read noise, exposure, gain, auto exposure, white balance,
// black level, ROI, binning, bit depth, raw Bayer or RGB output, flips, rotation, frame rate, still
// resolutions, trigger modes, a cooler whose sensor temperature moves toward its target, I/O lines,
// a UART that echoes, a focus position (the scene blurs away from focus) and a stage position (the
// view moves).

#include "sdk/camera/frame_ring.h"
#include "sdk/camera/native_camera.h"
#include "sdk/camera/sim_areas.h"
#include "sdk/camera/sim_dark_flat.h"
#include "sdk/camera/sim_render_plan.h"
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
#include <tuple>
#include <vector>

class SimulatedCamera : public NativeCameraInterface,
                        private CameraExposureControls,
                        private CameraTriggerControls,
                        private CameraBalanceControls,
                        private CameraPictureControls,
                        private CameraGeometryControls,
                        private CameraAreaControls,
                        private CameraCoolingControls,
                        private CameraFocusControls,
                        private CameraReadoutControls,
                        private CameraLevelControls,
                        private CameraFieldCorrection,
                        private CameraPresetStore,
                        private CameraPorts {
public:
    using FrameCallback = std::function<void(const FramePtr&)>;
    using NativeCameraInterface::BinHistogramCallback;
    using NativeCameraInterface::HistogramCallback;
    using NativeCameraInterface::HistogramTables;
    using NativeCameraInterface::kPresetHeaderSize;
    using NativeCameraInterface::kPresetRecordSize;
    using NativeCameraInterface::NoticeCallback;
    using NativeCameraInterface::OnePushDone;
    using NativeCameraInterface::TempTintDone;

    static CameraModel MicroscopeModel();
    static CameraModel AstronomyModel();

    SimulatedCamera(CameraModel model, SimSceneKind scene, std::uint32_t seed = 1);
    ~SimulatedCamera();
    SimulatedCamera(const SimulatedCamera&) = delete;
    SimulatedCamera& operator=(const SimulatedCamera&) = delete;

    const CameraModel& model() const override { return model_; }

    // Streaming: frames arrive on the camera's own thread through the callback; the newest one is
    // also kept in the ring.
    bool Start(FrameCallback onFrame);
    void Stop();
    bool running() const { return running_; }
    FramePtr LatestFrame() const override { return ring_.Latest(); }
    std::uint64_t droppedFrames() const { return ring_.dropped(); }
    void SetEventCallback(EventCallback cb) override;
    // The event interface's hand-back of an event code once the application has seen it.
    int HandleEvent(unsigned code) override;
    unsigned lastHandledEvent() const { return lastHandledEvent_; }

    // Renders one frame synchronously with the current settings (also used for stills).
    std::shared_ptr<CameraFrame> RenderFrame(bool still = false);
    std::shared_ptr<CameraFrame> TakeStill() override { return RenderFrame(true); }

    // Resolution.
    int GetResolutionIndex() const override;
    int PutResolutionIndex(int index) override;
    int GetResolutionRatio(int index, int* first, int* second) const override;
    int GetPixelSize(int index, float* w, float* h) const override;
    // The serial interface: writes the camera's serial number, zero-terminated within 32 bytes.
    int GetSerialNumber(char serial[32]) const override;
    int GetStillResolutionIndex() const override;
    int PutStillResolutionIndex(int index) override;
    Resolution CurrentSize() const; // after ROI, binning and rotation

    // Colour.
    int GetWhiteBalance(int* temperature, int* tint) const;
    int PutWhiteBalance(int temperature, int tint);
    int GetBlackLevel(int* level) const;
    int PutBlackLevel(int level);
    int GetGreyMode(int* on) const;
    int PutGreyMode(int on);

    // Options and the trigger input.
    int GetOption(int id, int* value) const override;
    int PutOption(int id, int value) override;
    // The pulse generator wired to the trigger input: in external trigger mode each pulse takes the
    // burst count's frames. Off (0) until set.
    void SetExternalPulseInterval(std::chrono::milliseconds interval);

    // A channel gain g multiplies its channel by 2^(g / 127).
    static double ChannelGainFactor(int gain);
    // Guide pulses move the stage (the view) at the guide rate while they run.
    static constexpr double kGuideRatePixelsPerSecond = 40;
    // The frame multiplier and the deep-sky model (sim_camera_areas.cpp).
    static CameraModel DeepSkyModel();
    int PutFrameMultiplier(unsigned frames);
    // The time between streamed frames with the current settings (read-out, link and exposure).
    std::chrono::microseconds CurrentFrameInterval() const;

    // Stage and focus, for live stitching and focus stacking.
    void SetStagePosition(double x, double y);
    void GetStagePosition(double* x, double* y) const;
    // Where the scene is sharp (the focus plane); tests move it.
    int InFocusPosition() const;
    void SetInFocusPosition(int position);

    // Histograms handed out so far (sim_camera_levels.cpp).
    std::uint64_t histogramsCounted() const;

private:
    static constexpr int kInFocus = 500;
    struct State;
    // How the current settings read the sensor out into a frame; the caller holds mutex_.
    SimFrameLayout LayoutOf(const State& s) const;
    SimFrameLayout FrameLayout() const;
    // The white balance that makes the white-balance area of the newest colour frame neutral; false
    // without such a frame.
    bool MeasureWhiteBalance(int* temperature, int* tint) const;
    int GetArea(SimAreaKind kind, CameraAreaRect* area) const;
    // The mean (blue, green, red, of full scale) of the area in the newest frame; false without one.
    bool NewestAreaMean(SimAreaKind kind, cv::Vec3d* bgr, bool* colour) const;
    int PutArea(SimAreaKind kind, const CameraAreaRect& area);
    SimAreaSet areas_;

    void StreamLoop();
    // One frame's read-out at the current resolution, speed and bandwidth.
    double ReadoutUs(const State& s) const;
    // Bits per sample of the frames the settings give.
    int OutputBits(const State& s) const;
    // RenderFrame that gives up on the frame once keepGoing turns false (the stream's stop).
    std::shared_ptr<CameraFrame> RenderFrameWhile(bool still, const std::atomic<bool>* keepGoing);
    SimRenderKey RenderKey(const State& s, bool still, double temperatureC) const;
    // The plan for the key, reused while the settings stay; live frames and stills keep one each.
    std::shared_ptr<const SimRenderPlan> PlanFor(const SimRenderKey& key, bool still);
    std::chrono::microseconds FrameInterval(const State& s) const;
    static unsigned ExposureOf(const State& s);
    // Moves the stage by the part of the running guide pulse up to `now`; the caller holds mutex_.
    static void SettleGuidePulse(State& s, std::chrono::steady_clock::time_point now);
    static int GainOf(const State& s);
    // Options 0x1000000 + k and 0x2000000 + k: exposure and gain of sequencer step k.
    int PutSequencerStep(State& s, int id, int value);
    // Sets the video or the trigger exposure time when it lies in the exposure range.
    int PutExposure(unsigned State::*field, unsigned us);
    void UpdateAutoExposure(const CameraFrame& frame);
    // Moves the focus motor one frame's way and feeds the autofocus search the frame's sharpness.
    void StepAutofocus(const CameraFrame& frame);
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
    std::map<std::tuple<int, int, int>, std::vector<std::uint8_t>> vendorTable_; // guarded by mutex_
    std::uint32_t seed_ = 0;
    std::atomic<std::uint32_t> stillCount_{0};
    std::mutex planMutex_;
    std::shared_ptr<const SimRenderPlan> livePlan_, stillPlan_;

    // Dark- and flat-field correction (sim_camera_correction.cpp).
    static bool IsCorrectionOption(int id);
    int GetCorrectionOption(int id, int* value) const;
    int PutCorrectionOption(int id, int value);
    // The shape of the live frames the current settings give, and whether they are raw Bayer frames.
    CorrectionShape LiveShape(bool* mosaic = nullptr) const;
    void CorrectAndReport(CameraFrame& frame, bool live);
    SimDarkFlat darkFlat_;
    // Histogram, levels and notices; last, so its threads end before the rest goes.
    struct Extras;
    struct ExtrasDeleter {
        void operator()(Extras* extras) const;
    };
    static Extras* MakeExtras();
    Extras& extras() const { return *extras_; }
    // PutGreyMode's store; PutGreyMode also tells of a change.
    int StoreGreyMode(int on);
    // Stretches a streamed frame by the levels and hands it to the histogram unit.
    void DeliverExtras(const std::shared_ptr<CameraFrame>& frame);
    std::unique_ptr<Extras, ExtrasDeleter> extras_{MakeExtras()};

    // The capability groups' operations, reached through the group accessors. The one-push
    // balances and auto exposure measure only the pixels inside their areas.
    int GetAutoExposure(int* on) const override;
    int PutAutoExposure(int on) override;
    int GetExposureTarget(int* target) const override;
    int PutExposureTarget(int target) override;
    int GetExposureTime(unsigned* us) const override;
    int PutExposureTime(unsigned us) override;
    int GetExposureRange(unsigned* min, unsigned* max, unsigned* def) const override;
    int GetGain(int* percent) const override;
    int PutGain(int percent) override;
    int GetGainRange(int* min, int* max, int* def) const override;
    int PutAutoExposureLimits(unsigned maxTimeUs, int maxGain) override;
    int WhiteBalanceOnePush() override;
    int GetHue(int* v) const override;
    int PutHue(int v) override;
    int GetSaturation(int* v) const override;
    int PutSaturation(int v) override;
    int GetBrightness(int* v) const override;
    int PutBrightness(int v) override;
    int GetContrast(int* v) const override;
    int PutContrast(int v) override;
    int GetGamma(int* v) const override;
    int PutGamma(int v) override;
    int GetNegative(int* on) const override;
    int PutNegative(int on) override;
    int GetHFlip(int* on) const override;
    int PutHFlip(int on) override;
    int GetVFlip(int* on) const override;
    int PutVFlip(int on) override;
    int GetRoi(CameraRoi* roi) const override;
    int PutRoi(const CameraRoi& roi) override;
    int GetPowerLine(int* v) const override;
    int PutPowerLine(int v) override;
    int GetTemperature(short* tenths) const override;
    int GetCooler(int* on) const override;
    int PutCooler(int on) override;
    int GetTargetTemperature(short* tenths) const override;
    int PutTargetTemperature(short tenths) override;
    int GetFanSpeed(int* v) const override;
    int PutFanSpeed(int v) override;
    int IoControl(int line, int command, int value, int* out) override;
    int Trigger(int frames) override;
    int GetTriggerExposure(TriggerExposureKind kind, unsigned* us) const override;
    int PutTriggerExposure(TriggerExposureKind kind, unsigned us) override;
    int GetTriggerTiming(TriggerTiming* timing) const override;
    int GetBlackBalance(std::uint16_t* rgb) const override;
    int PutBlackBalance(const std::uint16_t* rgb) override;
    int BlackBalanceOnePush(OnePushDone done) override;
    int GetWhiteBalanceGain(int* rgb) const override;
    int PutWhiteBalanceGain(const int* rgb) override;
    int WhiteBalanceGainOnePush(OnePushDone done) override;
    int GetTempTint(int* temperature, int* tint) const override;
    int PutTempTint(int temperature, int tint) override;
    int TempTintOnePush(TempTintDone done) override;
    int St4Pulse(int direction, int milliseconds) override;
    int St4Idle() const override;
    int WriteUart(const std::uint8_t* data, int length) override;
    int ReadUart(std::uint8_t* data, int capacity) override;
    int VendorRequest(bool obscure, std::uint8_t request, int direction, std::uint16_t index,
                      std::uint16_t value, std::uint8_t* data, std::uint32_t length,
                      std::uint32_t* transferred) override;
    int GetPresetCount() const override;
    int GetPresetHeader(std::uint8_t* header) const override;
    int GetPreset(int index, std::uint8_t* record) const override;
    int SavePreset(const std::u16string& name) override;
    int LoadPreset(int index) override;
    int OverwritePreset(int index) override;
    int ReplacePresets(const std::uint8_t* records, int count) override;
    int GetWhiteBalanceArea(CameraAreaRect* area) const override;
    int PutWhiteBalanceArea(const CameraAreaRect& area) override;
    int GetExposureArea(CameraAreaRect* area) const override;
    int PutExposureArea(const CameraAreaRect& area) override;
    int GetBlackBalanceArea(CameraAreaRect* area) const override;
    int PutBlackBalanceArea(const CameraAreaRect& area) override;
    int BlackBalanceOnePush() override;
    int GetFrameMultiplier(unsigned* frames) const override;
    int GetLevels(std::uint16_t low[4], std::uint16_t high[4]) const override;
    int PutLevels(const std::uint16_t low[4], const std::uint16_t high[4]) override;
    int AutoLevels() override;
    int GetColorMode(int* grey) const override;
    int SetHistogramCallback(HistogramCallback callback) override;
    int SetBinHistogramCallback(BinHistogramCallback callback) override;
    int SetColorModeCallback(NoticeCallback callback) override;
    int SetExposureChangeCallback(NoticeCallback callback) override;
    int GetRawFormat(std::uint32_t* fourcc, int* bitDepth) const override;
    int GetMaxSpeed(int* speed) const override;
    int GetSpeed(int* speed) const override;
    int PutSpeed(int speed) override;
    int GetChrome(int* grey) const override;
    int PutChrome(int grey) override;
    int GetSkip(int* skip) const override;
    int GetFocusRange(int* highest, int* lowest, int* distanceAtHighestUm,
                      int* distanceAtLowestUm) const override;
    int PutSkip(int skip) override;
    int StartDarkFieldCapture() override;
    int StartFlatFieldCapture() override;
    int ExportDarkField(const std::filesystem::path& path) override;
    int ImportDarkField(const std::filesystem::path& path) override;
    int ExportFlatField(const std::filesystem::path& path) override;
    int ImportFlatField(const std::filesystem::path& path) override;
    int GetFanMaxSpeed(int* speed) const override;
};
