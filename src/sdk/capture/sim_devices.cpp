/*
 * Keeps a constant table of simulated cameras and answers from it which devices to list, how to
 * open one and which flags or chip number it reports. The kind stored in a row decides which
 * source type is built for it. Only listing depends on the test switch and the environment:
 * opening a camera and asking for its flags or chip work on unlisted identifiers too. The switch
 * is the one piece of state that changes at run time.
 */
#include "sdk/capture/sim_devices.h"

#include "platform/camera_source_kind.h"
#include "sdk/camera/net_camera.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/capture/sim_video_device.h"
#include "sdk/capture/simulated_source.h"

#include <atomic>

namespace {

// Atomic, so setting it on one thread while another lists the cameras is no data race.
std::atomic<bool> g_listedForTests{false};

// Flags of the network device record (see NetCameraDevice).
constexpr std::uint32_t kStills = NetCameraFlag::StillsThroughSdk;
// Separate bits, so that one row can combine them: kSwitchableWb | kGainWb is 0x50.
constexpr std::uint32_t kSwitchableWb = 0x10, kUvc = 0x20, kGainWb = 0x40;

// One row of the table. networkFlags is read for network rows only, but chip is reported for a row
// of any kind, so rows that are not video devices keep it at None.
struct FurtherCamera {
    const char* id;
    const char* name;
    CameraSourceKind kind;
    std::uint32_t networkFlags; // network cameras
    BridgeChip chip;            // video devices
    bool whiteBalance;          // video devices
};

// The listing follows this order. Identifiers must be unique, since Find stops at the first match.
// A new UsbCamera row also needs a branch in NativeModel, or it opens as the plain camera.
constexpr FurtherCamera kCameras[] = {
    {"sim:plain", "Simulated Plain Camera", CameraSourceKind::UsbCamera, 0, BridgeChip::None, false},
    {"sim:trigger", "Simulated Trigger Camera", CameraSourceKind::UsbCamera, 0, BridgeChip::None, false},
    {"sim:net-onepush", "Simulated Network Camera (one-push white balance)", CameraSourceKind::NetworkCamera,
     kStills, BridgeChip::None, false},
    {"sim:net-check", "Simulated Network Camera (automatic white balance)", CameraSourceKind::NetworkCamera,
     kStills | kSwitchableWb, BridgeChip::None, false},
    {"sim:net-uvc", "Simulated Network UVC Camera", CameraSourceKind::NetworkCamera, kStills | kUvc,
     BridgeChip::None, false},
    {"sim:net-onepush-gain", "Simulated Network Camera (one-push gain white balance)",
     CameraSourceKind::NetworkCamera, kStills | kGainWb, BridgeChip::None, false},
    {"sim:net-check-gain", "Simulated Network Camera (automatic gain white balance)",
     CameraSourceKind::NetworkCamera, kStills | kSwitchableWb | kGainWb, BridgeChip::None, false},
    {"sim:uvc", "Simulated UVC Camera", CameraSourceKind::VideoDevice, 0, BridgeChip::None, true},
    {"sim:uvc-nowb", "Simulated UVC Camera without White Balance", CameraSourceKind::VideoDevice, 0,
     BridgeChip::None, false},
    {"sim:uvc-fbs", "Simulated UVC Camera (fbs)", CameraSourceKind::VideoDevice, 0, BridgeChip::Fbs, true},
    {"sim:uvc-nxp", "Simulated UVC Camera (nxp)", CameraSourceKind::VideoDevice, 0, BridgeChip::Nxp, true},
    {"sim:uvc-sam", "Simulated UVC Camera (sam)", CameraSourceKind::VideoDevice, 0, BridgeChip::Sam, true},
};

// The pointer leads into the constant table and stays valid for the whole run. Null means that no
// row has this identifier, as for "sim:network".
const FurtherCamera* Find(const QString& id) {
    for (const FurtherCamera& c : kCameras)
        if (id == QLatin1String(c.id))
            return &c;
    return nullptr;
}

// The test switch wins over the environment. The variable is read at every call, so a change
// counts from the next listing on. Unset and empty both mean off, and of the other values only the
// exact text "0" does: "00" lists the cameras.
bool Listed() {
    if (g_listedForTests)
        return true;
    const QByteArray value = qgetenv("SCOPE_SIM_CAMERAS");
    return !value.isEmpty() && value != "0";
}

// Both trigger flags are cleared first, so only the trigger camera has them, whatever the shared
// microscope model carries.
CameraModel NativeModel(const QString& id) {
    CameraModel m = SimulatedCamera::MicroscopeModel();
    m.flags &= ~(CameraCaps::TriggerSoftware | CameraCaps::TriggerExternal);
    if (id == QLatin1String("sim:trigger")) {
        m.name = L"Simulated Trigger Camera";
        m.flags |= CameraCaps::TriggerSoftware | CameraCaps::TriggerExternal;
        m.stills.clear(); // frames are taken in trigger mode, not at still resolutions
    } else {
        m.name = L"Simulated Plain Camera";
        m.flags |= CameraCaps::PreciseFrameRate; // paced by its frame-rate group instead of its speed
    }
    return m;
}

} // namespace

void SetFurtherSimulatedCamerasListed(bool listed) {
    g_listedForTests = listed;
}

std::vector<CameraDeviceInfo> FurtherSimulatedCameras() {
    std::vector<CameraDeviceInfo> out;
    if (!Listed())
        return out;
    for (const FurtherCamera& c : kCameras)
        out.push_back({QLatin1String(c.id), QLatin1String(c.name), int(c.kind)});
    return out;
}

// `scale` gets the finished model and returns the one the camera is built from. It must hold a
// callable, since calling an empty std::function throws. An unknown identifier returns before it
// is used.
std::unique_ptr<FrameSource>
OpenFurtherSimulatedCamera(const QString& id, const std::function<CameraModel(CameraModel)>& scale) {
    const FurtherCamera* c = Find(id);
    if (!c)
        return nullptr;
    switch (c->kind) {
    case CameraSourceKind::UsbCamera:
        return std::make_unique<SimulatedSource>(
            std::make_unique<SimulatedCamera>(scale(NativeModel(id)), SimSceneKind::MicroscopeSlide));
    case CameraSourceKind::NetworkCamera:
        return std::make_unique<SimulatedSource>(std::make_unique<SimulatedCamera>(
            scale(SimulatedCamera::MicroscopeModel()), SimSceneKind::MicroscopeSlide, 7));
    // VideoDevice rows arrive here, and so would a row of any kind added later without a case of
    // its own.
    default:
        return std::make_unique<SimulatedVideoDevice>(scale(SimulatedVideoDevice::SensorModel()),
                                                      SimVideoDeviceOptions{c->whiteBalance, c->chip, 2});
    }
}

// "sim:network" has no row in the table, so it is answered before the lookup. No value means that
// the device is not a simulated network camera, which is different from flags of 0.
std::optional<std::uint32_t> SimulatedNetworkFlags(const QString& id) {
    if (id == QLatin1String("sim:network"))
        return kStills | NetCameraFlag::CameraAreas;
    const FurtherCamera* c = Find(id);
    if (!c || c->kind != CameraSourceKind::NetworkCamera)
        return std::nullopt;
    return c->networkFlags;
}

int SimulatedDeviceChip(const QString& id) {
    const FurtherCamera* c = Find(id);
    return c ? int(c->chip) : 0;
}
