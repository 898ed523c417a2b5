#pragma once
// The native camera object of the camera SDK, as the capture library, the network camera and the
// camera session reach it: its model, events, frames and stills, resolutions and the numbered options
// (binning, rotation, bit depth, pixel format, trigger), and its capability groups (exposure and gain,
// trigger, balance, picture, geometry, areas, cooling, focus, read-out, levels, field correction,
// presets and ports), each reached through its own accessor. Calls return 0 or a positive value on
// success and a negative HRESULT on failure, as the SDK does.

#include "sdk/camera/camera_area_controls.h"
#include "sdk/camera/camera_balance_controls.h"
#include "sdk/camera/camera_cooling_controls.h"
#include "sdk/camera/camera_exposure_controls.h"
#include "sdk/camera/camera_field_correction.h"
#include "sdk/camera/camera_focus_controls.h"
#include "sdk/camera/camera_frame.h"
#include "sdk/camera/camera_geometry_controls.h"
#include "sdk/camera/camera_level_controls.h"
#include "sdk/camera/camera_model.h"
#include "sdk/camera/camera_picture_controls.h"
#include "sdk/camera/camera_ports.h"
#include "sdk/camera/camera_preset_store.h"
#include "sdk/camera/camera_readout_controls.h"
#include "sdk/camera/camera_trigger_controls.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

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

// Dark-field and flat-field correction: the state words of the two corrections and the events that
// tell of their capture's progress. A state word holds in byte 0 whether there is data (0 none, 1
// data and correction on, 2 data and correction off), in byte 1 the frames captured so far and in
// byte 2 the frames asked for (0 when no capture runs). Putting the word: 0 or 1 switches the
// correction off or on; a frame count ORed with 0xFF000000 sets the next capture's frames.
namespace CameraOption {
constexpr int FlatFieldState = 27;
constexpr int DarkFieldState = 29;
constexpr int kFrameCountTag = int(0xFF000000u);
} // namespace CameraOption
namespace CameraEventCode {
constexpr unsigned FlatFieldProgress = 9;
constexpr unsigned DarkFieldProgress = 10;
constexpr unsigned FocusMoved = 132; // the focus motor's position changed
} // namespace CameraEventCode
// Options of the output format, the read-out pace and the picture's tone.
namespace CameraOption {
constexpr int ToneMapping = 10;      // 0 none, 1 polynomial, 2 logarithmic
constexpr int BlackLevel = 21;       // in steps of the output depth
constexpr int ConversionGain = 25;   // 0 low, 1 high, 2 HDR
constexpr int Sharpening = 30;       // strength in percent in the low 16 bits; a write adds kSharpeningTag
constexpr int FrameRateHighest = 44; // tenths of a frame a second
constexpr int FrameRate = 45;        // tenths of a frame a second; 0 as fast as the read-out goes
constexpr int Bandwidth = 46;        // percent of the link
constexpr int FrameRateLowest = 50;  // tenths of a frame a second
constexpr int FocusState = 39;       // 0 idle, 1 searching, 2 focused, 3 out of focus
constexpr int kSharpeningTag = 0x20000;
constexpr int kBinningAverage = 0x80; // binning option: average instead of add
} // namespace CameraOption
// Options of the cooler's drive, in the camera's voltage units.
namespace CameraOption {
constexpr int TecVoltage = 32;
constexpr int TecMaxVoltage = 33;
} // namespace CameraOption
// Trigger runs: the hardware sequencer's length and, per step k (1 based), its exposure time in
// microseconds and its gain; the event that follows each triggered frame.
namespace CameraOption {
constexpr int SequencerLength = 52;
constexpr int SequencerStepExposure = 0x1000000; // + k
constexpr int SequencerStepGain = 0x2000000;     // + k
} // namespace CameraOption
namespace CameraEventCode {
constexpr unsigned TriggerFrameDone = 7;
} // namespace CameraEventCode
// Failure codes of the preset operations beside the general ones.
namespace CameraPresetError {
constexpr int EmptyName = -2;
constexpr int SameName = -3;
} // namespace CameraPresetError
// Which exposure time of a trigger camera a call means.
enum class TriggerExposureKind : int { Video = 0, Trigger = 1 };
// I/O control operations of a trigger camera.
namespace CameraIo {
constexpr int TriggerSource = 14;
constexpr int BurstCount = 18;
} // namespace CameraIo
// Software-trigger counts: 0 stops, 1 takes one frame, kContinuous keeps taking frames.
constexpr int kTriggerContinuous = 65535;
// How long a trigger may take before the application re-issues it: a percentage of the exposure,
// a base and a minimum beyond the exposure, both in milliseconds.
struct TriggerTiming {
    int percent = 102;
    int baseMs = 4000;
    int minimumMs = 8000;
};

// A measuring area of the camera: left, top, right, bottom in pixels of the current resolution,
// before ROI, binning, flips and rotation.
struct CameraAreaRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const CameraAreaRect&, const CameraAreaRect&) = default;
};

struct CameraRoi {
    int x = 0, y = 0, width = 0, height = 0; // full-sensor pixels; width 0 means the whole sensor
};

// The capability groups a camera offers; the implementation hands them over once, at construction.
struct CameraGroups {
    CameraExposureControls* exposure = nullptr;
    CameraTriggerControls* trigger = nullptr;
    CameraBalanceControls* balance = nullptr;
    CameraPictureControls* picture = nullptr;
    CameraGeometryControls* geometry = nullptr;
    CameraAreaControls* areas = nullptr;
    CameraCoolingControls* cooling = nullptr;
    CameraFocusControls* focus = nullptr;
    CameraReadoutControls* readout = nullptr;
    CameraLevelControls* levels = nullptr;
    CameraFieldCorrection* fieldCorrection = nullptr;
    CameraPresetStore* presets = nullptr;
    CameraPorts* ports = nullptr;
};

class NativeCameraInterface {
public:
    using EventCallback = std::function<void(unsigned code)>;
    using NoticeCallback = std::function<void()>;
    using HistogramTables = CameraLevelControls::HistogramTables;
    using HistogramCallback = CameraLevelControls::HistogramCallback;
    using BinHistogramCallback = CameraLevelControls::BinHistogramCallback;
    using OnePushDone = CameraBalanceControls::OnePushDone;
    using TempTintDone = CameraBalanceControls::TempTintDone;
    static constexpr int kPresetHeaderSize = CameraPresetStore::kPresetHeaderSize;
    static constexpr int kPresetRecordSize = CameraPresetStore::kPresetRecordSize;

    virtual ~NativeCameraInterface() = default;

    virtual const CameraModel& model() const = 0;

    // Events arrive on the camera's own thread; the application hands each code back once seen.
    virtual void SetEventCallback(EventCallback cb) = 0;
    virtual int HandleEvent(unsigned code) = 0;
    // The newest streamed frame; null before the first one.
    virtual FramePtr LatestFrame() const = 0;
    // One frame at the still resolution with the current settings, taken synchronously.
    virtual std::shared_ptr<CameraFrame> TakeStill() = 0;

    // Resolution.
    virtual int GetResolutionIndex() const = 0;
    virtual int PutResolutionIndex(int index) = 0;
    virtual int GetResolutionRatio(int index, int* first, int* second) const = 0;
    virtual int GetPixelSize(int index, float* w, float* h) const = 0;
    // Writes the camera's serial number, zero-terminated within 32 bytes.
    virtual int GetSerialNumber(char serial[32]) const = 0;
    virtual int GetStillResolutionIndex() const = 0;
    virtual int PutStillResolutionIndex(int index) = 0;

    // The numbered options (CameraOption).
    virtual int GetOption(int id, int* value) const = 0;
    virtual int PutOption(int id, int value) = 0;

    // The capability groups.
    CameraExposureControls& exposure() { return *groups_.exposure; }
    const CameraExposureControls& exposure() const { return *groups_.exposure; }
    CameraTriggerControls& trigger() { return *groups_.trigger; }
    const CameraTriggerControls& trigger() const { return *groups_.trigger; }
    CameraBalanceControls& balance() { return *groups_.balance; }
    const CameraBalanceControls& balance() const { return *groups_.balance; }
    CameraPictureControls& picture() { return *groups_.picture; }
    const CameraPictureControls& picture() const { return *groups_.picture; }
    CameraGeometryControls& geometry() { return *groups_.geometry; }
    const CameraGeometryControls& geometry() const { return *groups_.geometry; }
    CameraAreaControls& areas() { return *groups_.areas; }
    const CameraAreaControls& areas() const { return *groups_.areas; }
    CameraCoolingControls& cooling() { return *groups_.cooling; }
    const CameraCoolingControls& cooling() const { return *groups_.cooling; }
    CameraFocusControls& focus() { return *groups_.focus; }
    const CameraFocusControls& focus() const { return *groups_.focus; }
    CameraReadoutControls& readout() { return *groups_.readout; }
    const CameraReadoutControls& readout() const { return *groups_.readout; }
    CameraLevelControls& levels() { return *groups_.levels; }
    const CameraLevelControls& levels() const { return *groups_.levels; }
    CameraFieldCorrection& fieldCorrection() { return *groups_.fieldCorrection; }
    const CameraFieldCorrection& fieldCorrection() const { return *groups_.fieldCorrection; }
    CameraPresetStore& presets() { return *groups_.presets; }
    const CameraPresetStore& presets() const { return *groups_.presets; }
    CameraPorts& ports() { return *groups_.ports; }
    const CameraPorts& ports() const { return *groups_.ports; }

protected:
    // Every group must be offered; the implementation calls this in its constructor. A camera
    // that watches one group's calls offers its own group in place of the one offered before.
    void OfferGroups(const CameraGroups& groups) { groups_ = groups; }
    const CameraGroups& OfferedGroups() const { return groups_; }

private:
    CameraGroups groups_;
};
