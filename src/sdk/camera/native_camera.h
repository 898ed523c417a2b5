#pragma once
// The native camera object of the camera SDK, as the capture library, the network camera and the
// camera session reach it: resolutions, exposure and gain, white balance, ROI, temperature, the
// numbered options (binning, rotation, bit depth, pixel format, trigger), events and stills. Calls
// return 0 or a positive value on success and a negative HRESULT on failure, as the SDK does.

#include "sdk/camera/camera_frame.h"
#include "sdk/camera/camera_model.h"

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

class NativeCameraInterface {
public:
    using EventCallback = std::function<void(unsigned code)>;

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

    // Exposure and gain. Cameras without automatic exposure fail its calls (negative).
    virtual int GetAutoExposure(int*) const { return -1; }
    virtual int PutAutoExposure(int) { return -1; }
    virtual int GetExposureTarget(int*) const { return -1; }
    virtual int PutExposureTarget(int) { return -1; }
    virtual int GetExposureTime(unsigned* us) const = 0;
    virtual int PutExposureTime(unsigned us) = 0;
    virtual int GetExposureRange(unsigned* min, unsigned* max, unsigned* def) const = 0;
    virtual int GetGain(int* percent) const = 0;
    virtual int PutGain(int percent) = 0;
    virtual int GetGainRange(int* min, int* max, int* def) const = 0;
    virtual int PutAutoExposureLimits(unsigned maxTimeUs, int maxGain) = 0;

    // Colour, geometry, power line and temperature.
    virtual int WhiteBalanceOnePush() = 0;
    virtual int GetRoi(CameraRoi* roi) const = 0;
    virtual int PutRoi(const CameraRoi& roi) = 0;
    virtual int PutPowerLine(int v) = 0;
    virtual int GetTemperature(short* tenths) const = 0;

    // Measuring areas: white balance (slot 69), auto exposure (71) and black balance (103), the
    // one-push black balance and how many exposures make one delivered frame (89). Cameras without
    // them fail (negative).
    virtual int GetWhiteBalanceArea(CameraAreaRect*) const { return -1; }
    virtual int PutWhiteBalanceArea(const CameraAreaRect&) { return -1; }
    virtual int GetExposureArea(CameraAreaRect*) const { return -1; }
    virtual int PutExposureArea(const CameraAreaRect&) { return -1; }
    virtual int GetBlackBalanceArea(CameraAreaRect*) const { return -1; }
    virtual int PutBlackBalanceArea(const CameraAreaRect&) { return -1; }
    virtual int BlackBalanceOnePush() { return -1; }
    virtual int GetFrameMultiplier(unsigned*) const { return -1; }

    // Raw output, read-out speed and colour or grey output. Cameras without them fail (negative).
    // The raw format: the FOURCC of the raw frames ('YYYY' for grey sensors) and their bit depth.
    virtual int GetRawFormat(std::uint32_t* /*fourcc*/, int* /*bitDepth*/) const { return -1; }
    virtual int GetMaxSpeed(int*) const { return -1; }
    virtual int GetSpeed(int*) const { return -1; }
    virtual int PutSpeed(int) { return -1; }
    // 0 colour, 1 grey.
    virtual int GetChrome(int*) const { return -1; }
    virtual int PutChrome(int) { return -1; }
    // Power line: 0 60 Hz, 1 50 Hz, 2 DC. Sampling of reduced resolutions: 0 bin, 1 skip.
    virtual int GetPowerLine(int*) const { return -1; }
    virtual int GetSkip(int*) const { return -1; }
    virtual int PutSkip(int) { return -1; }
    virtual int GetNegative(int*) const { return -1; }
    virtual int PutNegative(int) { return -1; }
    // The focus motor's travel and the focus distances (micrometres) at its two ends.
    virtual int GetFocusRange(int* /*highest*/, int* /*lowest*/, int* /*distanceAtHighestUm*/,
                              int* /*distanceAtLowestUm*/) const {
        return -1;
    }

    // The numbered options (CameraOption).
    virtual int GetOption(int id, int* value) const = 0;
    virtual int PutOption(int id, int value) = 0;

    // The camera's own histogram, output levels and notices. Cameras without them fail (negative).
    // Tables and levels are by channel: blue, green, red, grey; levels run 0 to 255.
    using HistogramTables = std::array<std::array<std::uint32_t, 256>, 4>;
    using HistogramCallback = std::function<void(const HistogramTables& tables)>;
    using NoticeCallback = std::function<void()>;
    virtual int GetLevels(std::uint16_t /*low*/[4], std::uint16_t /*high*/[4]) const { return -1; }
    virtual int PutLevels(const std::uint16_t /*low*/[4], const std::uint16_t /*high*/[4]) { return -1; }
    // Levels that span what the picture holds, chosen by the camera.
    virtual int AutoLevels() { return -1; }
    // 1 in *grey when the camera delivers grey pictures, 0 for colour.
    virtual int GetColorMode(int* /*grey*/) const { return -1; }
    // Callbacks run on the camera's own threads; an empty one withdraws the callback. The histogram
    // arrives for every streamed frame while its callback is set.
    virtual int SetHistogramCallback(HistogramCallback) { return -1; }
    // The histogram at the camera's bit depth: 2^k counts per channel (red, green, blue one after
    // another, or one grey channel), with the info word k | 0x8000 for grey. It arrives on the
    // camera's thread for every streamed frame while set; the counts last only for the call.
    using BinHistogramCallback = std::function<void(const std::uint32_t* counts, std::uint32_t info)>;
    virtual int SetBinHistogramCallback(BinHistogramCallback) { return -1; }
    virtual int SetColorModeCallback(NoticeCallback) { return -1; }
    // The camera changed its exposure time or gain itself (auto exposure).
    virtual int SetExposureChangeCallback(NoticeCallback) { return -1; }
    // Dark- and flat-field correction: a capture of the frames the state word asks for, and the
    // export and import of the correction data (.dfc and .ffc files). An import whose data does not
    // fit the camera's current frames fails with 0x80070057 (invalid argument).
    virtual int StartDarkFieldCapture() { return -1; }
    virtual int StartFlatFieldCapture() { return -1; }
    virtual int ExportDarkField(const std::filesystem::path&) { return -1; }
    virtual int ImportDarkField(const std::filesystem::path&) { return -1; }
    virtual int ExportFlatField(const std::filesystem::path&) { return -1; }
    virtual int ImportFlatField(const std::filesystem::path&) { return -1; }
    // Cooler, fan, flips and colour adjustment. Cameras without them fail (negative).
    virtual int GetCooler(int*) const { return -1; }
    virtual int PutCooler(int) { return -1; }
    virtual int GetTargetTemperature(short*) const { return -1; } // tenths of a degree Celsius
    virtual int PutTargetTemperature(short) { return -1; }
    virtual int GetFanSpeed(int*) const { return -1; }
    virtual int PutFanSpeed(int) { return -1; }
    virtual int GetFanMaxSpeed(int* speed) const {
        *speed = model().maxFanSpeed;
        return 0;
    }
    virtual int GetHFlip(int*) const { return -1; }
    virtual int PutHFlip(int) { return -1; }
    virtual int GetVFlip(int*) const { return -1; }
    virtual int PutVFlip(int) { return -1; }
    virtual int GetHue(int*) const { return -1; }
    virtual int PutHue(int) { return -1; }
    virtual int GetSaturation(int*) const { return -1; }
    virtual int PutSaturation(int) { return -1; }
    virtual int GetBrightness(int*) const { return -1; }
    virtual int PutBrightness(int) { return -1; }
    virtual int GetContrast(int*) const { return -1; }
    virtual int PutContrast(int) { return -1; }
    virtual int GetGamma(int*) const { return -1; }
    virtual int PutGamma(int) { return -1; }

    // Trigger cameras: software triggers, the separate video and trigger exposure times, the
    // trigger timing, I/O control and the raw output format (FOURCC and bits). Cameras without
    // them fail (negative).
    virtual int Trigger(int /*count*/) { return -1; }
    virtual int GetTriggerExposure(TriggerExposureKind, unsigned* /*us*/) const { return -1; }
    virtual int PutTriggerExposure(TriggerExposureKind, unsigned /*us*/) { return -1; }
    virtual int GetTriggerTiming(TriggerTiming*) const { return -1; }
    virtual int IoControl(int /*line*/, int /*operation*/, int /*value*/, int* /*out*/) { return -1; }

    // Black and white balance of the control groups. Black balance: the offsets the camera subtracts
    // per channel (red, green, blue), in codes of its output depth. Channel gains: red, green, blue,
    // -127..127. Each one push measures its area of the newest frame; `done` runs afterwards on a
    // camera thread. Cameras without them fail (negative).
    using OnePushDone = std::function<void()>;
    virtual int GetBlackBalance(std::uint16_t* /*rgb3*/) const { return -1; }
    virtual int PutBlackBalance(const std::uint16_t* /*rgb3*/) { return -1; }
    virtual int BlackBalanceOnePush(OnePushDone) { return -1; }
    virtual int GetWhiteBalanceGain(int* /*rgb3*/) const { return -1; }
    virtual int PutWhiteBalanceGain(const int* /*rgb3*/) { return -1; }
    virtual int WhiteBalanceGainOnePush(OnePushDone) { return -1; }
    // Colour temperature (2000..15000 K) and tint (1000 neutral); the one push hands what it set to
    // `done`.
    using TempTintDone = std::function<void(int temperature, int tint)>;
    virtual int GetTempTint(int* /*temperature*/, int* /*tint*/) const { return -1; }
    virtual int PutTempTint(int /*temperature*/, int /*tint*/) { return -1; }
    virtual int TempTintOnePush(TempTintDone) { return -1; }

    // The ST4 guide port: a pulse moves the mount in a direction (0 north, 1 south, 2 east, 3 west)
    // for a number of milliseconds; direction 4 stops a running pulse. St4Idle is 1 while no pulse
    // runs and 0 while one does. Cameras without the port fail (negative).
    virtual int St4Pulse(int /*direction*/, int /*milliseconds*/) { return -1; }
    virtual int St4Idle() const { return -1; }

    // Presets: named sets of the camera's own settings kept in the camera beside its factory
    // settings. A record begins with its name, UTF-16LE and NUL-terminated; the header with the
    // camera's product text; the rest of both is the camera's. LoadPreset takes -1 for the factory
    // settings. Cameras without presets fail (negative); see CameraPresetError for the codes.
    static constexpr int kPresetHeaderSize = 64;
    static constexpr int kPresetRecordSize = 456;
    virtual int GetPresetCount() const { return -1; }
    virtual int GetPresetHeader(std::uint8_t* /*header*/) const { return -1; }
    virtual int GetPreset(int /*index*/, std::uint8_t* /*record*/) const { return -1; }
    virtual int SavePreset(const std::u16string& /*name*/) { return -1; }
    virtual int LoadPreset(int /*index*/) { return -1; }
    virtual int OverwritePreset(int /*index*/) { return -1; }
    virtual int ReplacePresets(const std::uint8_t* /*records*/, int /*count*/) { return -1; }
    // The camera's UART: bytes sent, and bytes received up to the capacity (the count read).
    // Cameras without it fail (negative).
    virtual int WriteUart(const std::uint8_t* /*data*/, int /*length*/) { return -1; }
    virtual int ReadUart(std::uint8_t* /*data*/, int /*capacity*/) { return -1; }
    // A USB vendor request: direction 0 sends `length` bytes of `data`, direction 1 reads up to
    // `length` bytes into it; *transferred counts the bytes moved. 0 on success, else a negative
    // HRESULT (0x80004005 for a request the camera refuses).
    virtual int VendorRequest(bool /*obscure*/, std::uint8_t /*request*/, int /*direction*/,
                              std::uint16_t /*index*/, std::uint16_t /*value*/, std::uint8_t* /*data*/,
                              std::uint32_t /*length*/, std::uint32_t* /*transferred*/) {
        return -1;
    }
};
