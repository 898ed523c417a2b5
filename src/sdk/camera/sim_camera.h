#pragma once
// The simulated camera: a sensor model over a synthetic scene that answers the native camera
// interface and the rest of the camera object's operations (named methods in place of numbered
// slots). It renders with photon and read noise, exposure, gain, auto exposure, white balance,
// black level, ROI, binning, bit depth, raw Bayer or RGB output, flips, rotation, frame rate, still
// resolutions, trigger modes, a cooler whose sensor temperature moves toward its target, I/O lines,
// a UART that echoes, a focus position (the scene blurs away from focus) and a stage position (the
// view moves). Each capability group is a part (sim_*_controls.h, sim_field_correction.h,
// sim_preset_store.h, sim_ports.h) over the sensor state they share (SimCameraShared); the camera
// itself keeps streaming, rendering and the numbered options.

#include "sdk/camera/frame_ring.h"
#include "sdk/camera/native_camera.h"
#include "sdk/camera/sim_area_controls.h"
#include "sdk/camera/sim_areas.h"
#include "sdk/camera/sim_balance_controls.h"
#include "sdk/camera/sim_cooling_controls.h"
#include "sdk/camera/sim_dark_flat.h"
#include "sdk/camera/sim_exposure_controls.h"
#include "sdk/camera/sim_field_correction.h"
#include "sdk/camera/sim_focus_controls.h"
#include "sdk/camera/sim_geometry_controls.h"
#include "sdk/camera/sim_level_controls.h"
#include "sdk/camera/sim_picture_controls.h"
#include "sdk/camera/sim_ports.h"
#include "sdk/camera/sim_preset_store.h"
#include "sdk/camera/sim_readout_controls.h"
#include "sdk/camera/sim_render_plan.h"
#include "sdk/camera/sim_scene.h"
#include "sdk/camera/sim_trigger_controls.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct SimCameraShared;
struct SimCameraState;

class SimulatedCamera : public NativeCameraInterface {
public:
    using FrameCallback = std::function<void(const FramePtr&)>;

    static CameraModel MicroscopeModel();
    static CameraModel AstronomyModel();
    static CameraModel DeepSkyModel();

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
    // The time between streamed frames with the current settings (read-out, link and exposure).
    std::chrono::microseconds CurrentFrameInterval() const;

    // The numbered options.
    int GetOption(int id, int* value) const override;
    int PutOption(int id, int value) override;

    // The colour part with the sensor's own white balance (temperature and tint) and black level.
    SimBalanceControls& balanceControls() { return balance_; }
    const SimBalanceControls& balanceControls() const { return balance_; }
    // Settings of the simulated sensor beside the groups: grey output and the exposures summed into
    // one delivered frame.
    int GetGreyMode(int* on) const { return picture_.GetGreyMode(on); }
    int PutGreyMode(int on) { return picture_.PutGreyMode(on); }
    int PutFrameMultiplier(unsigned frames);

    // The pulse generator wired to the trigger input: in external trigger mode each pulse takes the
    // burst count's frames. Off (0) until set.
    void SetExternalPulseInterval(std::chrono::milliseconds interval);
    // Guide pulses move the stage (the view) at the guide rate while they run.
    static constexpr double kGuideRatePixelsPerSecond = SimPorts::kGuideRatePixelsPerSecond;
    // Stage and focus, for live stitching and focus stacking.
    void SetStagePosition(double x, double y);
    void GetStagePosition(double* x, double* y) const;
    // Where the scene is sharp (the focus plane); tests move it.
    int InFocusPosition() const;
    void SetInFocusPosition(int position);

    // Histograms handed out so far.
    std::uint64_t histogramsCounted() const { return levels_.histogramsCounted(); }

private:
    static constexpr int kInFocus = 500;
    using State = SimCameraState;

    // How the current settings read the sensor out into a frame; the caller holds mutex_.
    SimFrameLayout LayoutOf(const State& s) const;
    SimFrameLayout FrameLayout() const;

    void StreamLoop();
    // One frame's read-out at the current resolution, speed and bandwidth.
    double ReadoutUs(const State& s) const;
    // RenderFrame that gives up on the frame once keepGoing turns false (the stream's stop).
    std::shared_ptr<CameraFrame> RenderFrameWhile(bool still, const std::atomic<bool>* keepGoing);
    SimRenderKey RenderKey(const State& s, bool still, double temperatureC) const;
    // The plan for the key, reused while the settings stay; live frames and stills keep one each.
    std::shared_ptr<const SimRenderPlan> PlanFor(const SimRenderKey& key, bool still);
    std::chrono::microseconds FrameInterval(const State& s) const;
    static unsigned ExposureOf(const State& s);
    static int GainOf(const State& s);
    // Options 0x1000000 + k and 0x2000000 + k: exposure and gain of sequencer step k.
    int PutSequencerStep(State& s, int id, int value);
    void UpdateAutoExposure(const CameraFrame& frame);

    // The sensor state the parts share, and the camera's own names for its pieces.
    std::unique_ptr<SimCameraShared> shared_;
    const CameraModel& model_;
    std::mutex& mutex_; // guards *state_
    State* const state_;
    SimAreaSet& areas_;
    std::condition_variable& wake_;

    std::unique_ptr<SimScene> scene_;
    FrameRing ring_{4};
    FrameCallback onFrame_;
    std::atomic<unsigned> lastHandledEvent_{0};
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::uint64_t frameNumber_ = 0;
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

    // The capability groups' parts.
    SimExposureControls exposure_;
    SimTriggerControls trigger_;
    SimPictureControls picture_;
    SimGeometryControls geometry_;
    SimAreaControls areaControls_;
    SimCoolingControls cooling_;
    SimFocusControls focus_;
    SimReadoutControls readout_;
    SimBalanceControls balance_; // after the areas and the read-out it measures with
    SimFieldCorrection fieldCorrection_;
    SimPresetStore presets_;
    SimPorts ports_;

    // Exposure and gain at the last streamed frame (stream thread only), for the exposure-change
    // notice.
    unsigned lastExposureUs_ = 0;
    int lastGain_ = 0;
    // Stretches a streamed frame by the levels and tells of exposure moved by auto exposure.
    void DeliverExtras(const std::shared_ptr<CameraFrame>& frame);
    // Histogram and levels; last, so its threads end before the rest goes.
    SimLevelControls levels_;
};
