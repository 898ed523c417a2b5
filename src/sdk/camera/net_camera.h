#pragma once
// The network camera SDK: a camera reached through a handle, with numbered parameters, a device
// record and stills taken on the SDK's own thread and handed to a completion callback as JPEG
// bytes. Here a native camera object serves as the network camera.

#include "platform/win32_types.h"
#include "sdk/camera/native_camera.h"
#include "sdk/camera/net_params.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The SDK's device record (1672 bytes): serial text at byte 64, model text at 192, flags at 644,
// one 16-byte entry {unavailable, minimum, maximum, default} per parameter id p at 648 + 16p, the
// autofocus zone grid at 1088 (columns in the high 16 bits, rows in the low).
struct NetCameraDevice {
    static constexpr std::size_t kSize = 1672;
    static constexpr std::size_t kSerialAt = 64, kModelAt = 192, kFlagsAt = 644, kParamsAt = 648,
                                 kZoneGridAt = 1088;
    std::array<std::uint8_t, kSize> bytes{};

    std::string Serial() const;
    std::string Model() const;
    std::uint32_t Flags() const;
    std::uint32_t ZoneGrid() const;

    // The entry of a parameter id.
    struct Param {
        bool available = false;
        std::int32_t minimum = 0, maximum = 0, defaultValue = 0;
    };
    Param ParamEntry(int id) const;
};

namespace NetCameraFlag {
constexpr std::uint32_t StillsThroughSdk = 0x08;
constexpr std::uint32_t UvcOverNetwork = 0x20;
constexpr std::uint32_t Autofocus = 0x100;
constexpr std::uint32_t CameraAreas = 0x800;
} // namespace NetCameraFlag

// The FOURCC of a JPEG still's header.
constexpr DWORD kJpegCompression = 0x4745504A;

// Completion of a still: (first value, image bytes, byte count, 40-byte header, target); runs on the
// SDK's thread.
using OrvipanStillCallback = std::function<int(void* first, const std::uint8_t* bytes, std::size_t count,
                                               const BITMAPINFOHEADER* header, int target)>;

class OrvipanCamera {
public:
    OrvipanCamera(NativeCameraInterface& camera, std::string serial);
    ~OrvipanCamera(); // waits for a still under way

    NativeCameraInterface& camera() { return camera_; }
    // Makes the next still fail to encode (tests of a dropped still).
    void SetStillCorrupt(bool corrupt) { corrupt_ = corrupt; }
    // The flags word of the device record (the family of network camera this one plays).
    void SetDeviceFlags(std::uint32_t flags) { deviceFlags_ = flags; }
    // The parameters the camera changed since the last call (auto exposure moves exposure time and
    // gain, and may be switched off by the camera), as id and value; the first call only remembers.
    std::vector<std::pair<int, int>> ChangedParams();

private:
    friend int Orvipan_get_Device(OrvipanCamera*, NetCameraDevice*);
    friend int Orvipan_get_Para(OrvipanCamera*, int, int*);
    friend int Orvipan_put_Para(OrvipanCamera*, int, int);
    friend int Orvipan_Capture(OrvipanCamera*, void*, OrvipanStillCallback, int);
    friend int Orvipan_get_CapSize(OrvipanCamera*, int*, int*);

    NativeCameraInterface& camera_;
    std::string serial_;
    std::mutex mutex_;
    std::map<int, int> stillParams_;
    std::future<void> stillJob_;
    std::atomic<bool> stillBusy_{false};
    std::atomic<bool> corrupt_{false};
    std::atomic<std::uint32_t> deviceFlags_{NetCameraFlag::StillsThroughSdk | NetCameraFlag::CameraAreas};
    std::atomic<int> lowLight_{0};
    std::map<int, int> lastSeen_; // parameters reported by ChangedParams
    std::atomic<int> bandwidth_{kMaxBandwidth};
    std::atomic<int> sharpness_{kDefaultSharpness};
    std::atomic<int> denoise_{kDefaultDenoise};
    std::atomic<int> automaticWb_{0};

public:
    // The bandwidth range the device record offers (kbit/s).
    static constexpr int kMinBandwidth = 10240, kMaxBandwidth = 102400;
    // The sharpness and denoise ranges the device record offers (0 up to the maximum).
    static constexpr int kMaxSharpness = 100, kDefaultSharpness = 50;
    static constexpr int kMaxDenoise = 10, kDefaultDenoise = 2;
};

using HOrvipan = OrvipanCamera*;

// Copies the device record; negative without a handle.
int Orvipan_get_Device(HOrvipan h, NetCameraDevice* device);
int Orvipan_get_Para(HOrvipan h, int id, int* value);
int Orvipan_put_Para(HOrvipan h, int id, int value);
// Takes a still at the camera's still resolution and hands it to the callback on the SDK's thread;
// negative when no still can be started (no handle, no callback, one still already under way).
int Orvipan_Capture(HOrvipan h, void* first, OrvipanStillCallback callback, int target);
// The size stills are captured at, which the area parameters are measured in.
int Orvipan_get_CapSize(HOrvipan h, int* width, int* height);
