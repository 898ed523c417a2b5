/*
 * Runs one live source from opening to stopping. Open obtains the capture handle, Start starts the
 * stream, fetches the interface that fits the source kind and works out the chip flags, and Stop
 * lets go of all of them; the other methods work through the handle in state_. Sizes, rotation and
 * binning are kept in the shared LiveGeometry(), which the resolution and scale bar calculations
 * read. Native camera events arrive on another thread, so they are posted to the frame window and
 * come back through HandleCameraEvent.
 */
#include "camera/camera_session.h"

#include "camera/camera_status_texts.h"
#include "camera/capture_pixels.h"
#include "document/live_geometry.h"
#include "document/video_start_failure.h"
#include "image/packed_dib.h"
#include "measure/objects/units.h"
#include "platform/app_settings.h"
#include "platform/camera_source_kind.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/camera/bridge_chip.h"
#include "sdk/capture/frame_pixels.h"
#include "sdk/capture/marker.h"
#include "sdk/capture/vcore_broadcast.h"
#include "sdk/capture/vcore_device.h"
#include "sdk/capture/vcore_stream.h"
#include "sdk/lngx/lngx.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>

namespace {

// While the slot is empty, Start uses the capture library; a function placed here takes over the
// start call.
LiveCameraSession::Starter& StarterSlot() {
    static LiveCameraSession::Starter starter;
    return starter;
}

// The camera windows that exist: a camera's thread posts its events only to one of these. The lock
// is held while posting, so a window cannot go between the test and the post.
std::mutex& LiveWindowsMutex() {
    static std::mutex m;
    return m;
}
std::set<QObject*>& LiveWindows() {
    static std::set<QObject*> windows;
    return windows;
}

// Used wherever a newly read video size is stored, so that a region set for the earlier size does
// not stay with it.
void ForgetRoi(LiveFrameGeometry& g) {
    g.roiSet = false;
    g.roiWidth = g.roiHeight = g.roiX = g.roiY = 0;
}

FrameSize LargestOf(const std::vector<VcoreCapability>& sizes) {
    std::vector<FrameSize> list;
    for (const VcoreCapability& c : sizes)
        list.push_back({c.width, c.height});
    return LargestCapability(list);
}

} // namespace

// ---- pure rules ----------------------------------------------------------------------------------

DeviceStartArgs DeviceStartArgsFor(const QString& deviceId, const std::vector<ExmlDevice>& devices) {
    DeviceStartArgs args;
    for (const ExmlDevice& d : devices) {
        // The first configured device whose pattern occurs in the identifier decides. Empty
        // patterns are passed over because every identifier contains them.
        if (d.pidvid.isEmpty() || !deviceId.contains(d.pidvid))
            continue;
        args.fbs = d.fbs;
        args.sam = d.sam;
        args.nxpLevel = d.nxp ? 1 : 0;
        args.trigger = d.trigger ? 1 : 0;
        args.stillmatch = d.stillmatch ? 1 : 0;
        args.retry = d.retry ? 1 : 0;
        // Chip numbers are 1 for fbs, 2 for nxp, 3 for sam and 0 for none; if several are
        // configured, the first in that order wins.
        args.chip = d.fbs ? 1 : d.nxp ? 2 : d.sam ? 3 : 0;
        break;
    }
    return args;
}

void TakeDeviceChip(DeviceStartArgs& args, int chip) {
    // A configured chip has precedence: the detected one is taken when the configuration named
    // none, and numbers outside 1 to 3 are ignored.
    if (args.chip != 0 || chip < 1 || chip > 3)
        return;
    args.chip = chip;
    args.fbs = chip == 1;
    args.nxpLevel = chip == 2 ? 1 : 0;
    args.sam = chip == 3;
}

int ChipFlagsOf(bool fbs, bool sam, int nxpLevel, std::optional<int> nxpProperty20) {
    if (fbs)
        return ChipFlag::Fbs;
    if (sam)
        return ChipFlag::Sam;
    if (nxpLevel == 0)
        return 0;
    // A positive level read from the device outranks the configured one. Configured 1 and read 2
    // gives both Nxp flags; configured 1 and read 0 stays at 1 and gives Nxp alone.
    const int level = nxpProperty20 && *nxpProperty20 > 0 ? *nxpProperty20 : nxpLevel;
    return level >= 2 ? ChipFlag::Nxp | ChipFlag::NxpLevel2 : ChipFlag::Nxp;
}

QString StartFailureText(int result, const QString& deviceName) {
    return VideoStartFailureText(static_cast<std::uint32_t>(result), deviceName);
}

bool IsDeviceKind(int sourceKind) {
    // This is a range test, so it depends on the device kinds being numbered next to each other.
    return sourceKind >= int(CameraSourceKind::UsbCamera) && sourceKind <= int(CameraSourceKind::VideoDevice);
}

bool& SequencerCapable() {
    static bool capable = false;
    return capable;
}

int& LiveAutofocusZone() {
    static int zone = -1;
    return zone;
}

// Returns 1 when the event was posted and 0 when the window is no longer registered. A window has
// to be added before its camera starts sending events and removed before it is destroyed.
int PostCameraEvent(QObject* window, unsigned code) {
    std::lock_guard lock(LiveWindowsMutex());
    if (!LiveWindows().count(window))
        return 0;
    PostScopeMessage(window, CameraMsg::CameraEvent, std::intptr_t(code));
    return 1;
}

void AddLiveCameraWindow(QObject* window) {
    std::lock_guard lock(LiveWindowsMutex());
    LiveWindows().insert(window);
}

void RemoveLiveCameraWindow(QObject* window) {
    std::lock_guard lock(LiveWindowsMutex());
    LiveWindows().erase(window);
}

// ---- the session ---------------------------------------------------------------------------------

void LiveCameraSession::SetStarterForTesting(Starter starter) {
    StarterSlot() = std::move(starter);
}

// A borrowed session uses a stream that someone else ends, so its destructor leaves the source
// running.
LiveCameraSession::LiveCameraSession(QObject* frame, bool borrowed, QObject* parent)
    : QObject(parent), frame_(frame), borrowed_(borrowed) {}

LiveCameraSession::~LiveCameraSession() {
    // Normally the session ended before the frame started to go; never leave a source running.
    if (state_.capture && !borrowed_) {
        // The callback goes first, so the camera posts no more events while its stream is being
        // stopped.
        if (state_.camera)
            state_.camera->SetEventCallback(nullptr);
        vcore_stop(state_.capture);
    }
}

bool LiveCameraSession::Busy() const {
    if (!state_.capture)
        return false;
    // State 1 is paused and 2 is running, as TogglePause uses them; both count as busy.
    const int state = vcore_get_state(state_.capture);
    return state == 1 || state == 2;
}

bool LiveCameraSession::Open(QObject* view) {
    // Video files are opened by the playback window; this session opens devices and URLs.
    HVCORE h = state_.sourceKind == int(CameraSourceKind::VideoFile)
                   ? nullptr
                   : vcore_device(frame_, view, {state_.source, state_.displayName, state_.sourceKind});
    // The result is stored even when it is null, so after a failed opening the handle tests
    // elsewhere see no source.
    state_.capture = h;
    return h != nullptr;
}

void LiveCameraSession::Start() {
    HVCORE h = state_.capture;
    DeviceStartArgs args;
    // Other kinds keep the default arguments. For a video device the configuration is applied
    // first and the detected chip then fills the gap it may leave.
    if (state_.sourceKind == int(CameraSourceKind::VideoDevice)) {
        args = DeviceStartArgsFor(state_.source, Identity().devices);
        TakeDeviceChip(args, vcore_device_chip({state_.source, state_.displayName, state_.sourceKind}));
    }
    state_.fbs = args.fbs;
    state_.sam = args.sam;
    state_.nxpLevel = args.nxpLevel;
    const int result = StarterSlot() ? StarterSlot()(h, frame_)
                                     : vcore_start(h, frame_, CameraMsg::StillReady, args.trigger,
                                                   args.stillmatch, args.retry, args.chip);
    // After a failed start the handle stays in state_, so Stop, or the destructor of a session
    // that is not borrowed, still has to end it.
    if (result < 0) {
        emit failed(result);
        return;
    }
    // The interface is fetched inside the condition. A native camera without one falls through to
    // the last branch, where the chip fields are unset for it, and so gets no setup.
    if (state_.sourceKind == int(CameraSourceKind::UsbCamera) && (state_.camera = vcore_get_interface(h)))
        StartNativeCamera();
    else if (state_.sourceKind == int(CameraSourceKind::NetworkCamera) &&
             (state_.network = vcore_get_network_camera(h)))
        StartNetworkCamera();
    else if (state_.sam || state_.nxpLevel)
        LiveGeometry().roiSupported = true;
    // Stays empty when the device has no nxp level or the property cannot be read, which lets
    // ChipFlagsOf fall back to the configured level.
    std::optional<int> nxpLevel;
    if (int level = 0; state_.nxpLevel && vcore_get_nxp(h, NxpProperty::VariantLevel, &level) >= 0)
        nxpLevel = level;
    if (nxpLevel && *nxpLevel > 0)
        state_.nxpLevel = *nxpLevel;
    state_.chipFlags = ChipFlagsOf(state_.fbs, state_.sam, state_.nxpLevel, nxpLevel);
    // Sent last, so that receivers find the interfaces, the geometry support and the chip flags
    // already set.
    emit started();
}

void LiveCameraSession::StartNativeCamera() {
    NativeCameraInterface& camera = *state_.camera;
    state_.model = camera.model();
    CameraRoi roi;
    // The read serves as a probe: its success shows that regions are supported, and the region
    // itself is not used.
    LiveGeometry().roiSupported = camera.geometry().GetRoi(&roi) >= 0;
    int sequencer = 0;
    // Another probe by reading. The flag is shared by the whole process, so it holds the answer of
    // the native camera started last.
    SequencerCapable() = camera.GetOption(CameraOption::Sequencer, &sequencer) >= 0;
    if (SequencerCapable()) {
        state_.uartEnable = settings::Get(AppProfile(), settings::kUartEnable);
        state_.uartLineMode = settings::Get(AppProfile(), settings::kUartLineMode);
        state_.uartBaudIndex = settings::Get(AppProfile(), settings::kUartBaudRate);
    }
    const AppSettings& s = Settings();
    // The setting is scaled by 1000 for the camera, so 350 is passed as 350000.
    camera.exposure().PutAutoExposureLimits(unsigned(s.aeMaxExpTime) * 1000u, s.aeMaxGain);
    camera.PutOption(CameraOption::AutoExposurePolicy, s.autoExpoPolicy);
    camera.PutOption(CameraOption::AutoExposureThreshold, s.aeThreshold);
    // Events arrive on the camera's thread; only a posted message carries them on.
    QObject* window = frame_;
    // The callback captures the window pointer and not the session, so a late event cannot reach a
    // session that is gone. PostCameraEvent checks that the window still exists.
    camera.SetEventCallback([window](unsigned code) { PostCameraEvent(window, code); });
    if (Identity().astronomyMode)
        camera.readout().PutPowerLine(2);
    constexpr std::uint64_t kAutofocusZoneFeedback = 0x800000;
    // Both bits are tested separately because both are required; one test against a combined mask
    // would accept either.
    if ((state_.model.flags & CameraCaps::Autofocus) && (state_.model.flags & kAutofocusZoneFeedback)) {
        int zone = -1;
        if (camera.GetOption(38, &zone) >= 0)
            LiveAutofocusZone() = zone;
    }
}

void LiveCameraSession::StartNetworkCamera() {
    // The device record has to be read first, as its flags decide how stills are taken and whether
    // there is an autofocus zone to read.
    Orvipan_get_Device(state_.network, &state_.networkDevice);
    const std::uint32_t flags = state_.networkDevice.Flags();
    state_.networkStill = (flags & NetCameraFlag::StillsThroughSdk) != 0;
    if (flags & NetCameraFlag::Autofocus) {
        int zone = -1;
        Orvipan_get_Para(state_.network, NetParam::AutofocusZone, &zone);
        LiveAutofocusZone() = zone;
    }
}

// Ends the stream in a fixed order: events off, then the interface pointers obtained through the
// handle dropped, then the handle stopped. Clearing the handle afterwards keeps the destructor
// from stopping it a second time.
void LiveCameraSession::Stop() {
    if (state_.camera)
        state_.camera->SetEventCallback(nullptr);
    state_.camera = nullptr;
    state_.network = nullptr;
    vcore_stop(state_.capture);
    state_.capture = nullptr;
}

void LiveCameraSession::HandleCameraEvent(unsigned code) {
    if (state_.sourceKind != int(CameraSourceKind::UsbCamera) || !state_.camera)
        return;
    state_.camera->HandleEvent(code);
    ++cameraEvents_;
}

// ---- live geometry -------------------------------------------------------------------------------

void LiveCameraSession::ReadLiveSizes() {
    LiveFrameGeometry& g = LiveGeometry();
    int w = 0, h = 0;
    const std::vector<VcoreCapability> sizes = vcore_get_capability(state_.capture);
    // With a size list, the largest entry is kept even if the current size cannot be read. Without
    // one, the current size also serves as the largest.
    if (!sizes.empty()) {
        const FrameSize largest = LargestOf(sizes);
        g.largestWidth = largest.width;
        g.largestHeight = largest.height;
        if (vcore_video_size(state_.capture, &w, &h)) {
            g.videoWidth = w;
            g.videoHeight = h;
            ForgetRoi(g);
        }
    } else if (vcore_video_size(state_.capture, &w, &h)) {
        g.largestWidth = g.videoWidth = w;
        g.largestHeight = g.videoHeight = h;
        ForgetRoi(g);
    }
    if (state_.sourceKind == int(CameraSourceKind::UsbCamera) && state_.camera) {
        // These defaults stand when the camera does not deliver an option: no rotation and a
        // divisor of 1.
        int rotation = 0, binning = 1;
        state_.camera->GetOption(CameraOption::Rotation, &rotation);
        state_.camera->GetOption(CameraOption::Binning, &binning);
        g.rotation = rotation;
        // The divisor is in the low four bits, so 0x82 gives 2. A zero there becomes 1, which
        // keeps the divisor usable for division.
        g.binningDivisor = (binning & 0xF) ? (binning & 0xF) : 1;
    }
    const std::vector<VcoreCapability> stills = vcore_get_stillimage_capability(state_.capture);
    if (!stills.empty()) {
        const FrameSize largest = LargestOf(stills);
        g.largestStillWidth = largest.width;
        g.largestStillHeight = largest.height;
    }
    int sw = 0, sh = 0;
    // If no still size can be read, the one already in the geometry stays.
    if (vcore_stillimage_size(state_.capture, &sw, &sh)) {
        g.stillWidth = sw;
        g.stillHeight = sh;
    }
}

ResolutionPair LiveCameraSession::GetLiveResolution() const {
    // The camera is passed for native sources alone; for the rest the calculation gets null and
    // has just the geometry to go by.
    return LiveResolutionOf(state_.sourceKind == int(CameraSourceKind::UsbCamera) ? state_.camera : nullptr,
                            LiveGeometry());
}

ResolutionPair LiveCameraSession::GetStillResolution() const {
    return StillResolutionOf(state_.sourceKind == int(CameraSourceKind::UsbCamera) ? state_.camera : nullptr,
                             LiveGeometry());
}

void LiveCameraSession::UpdateVideoScaleBar() {
    ScaleBarInput in = ScaleBarInputFromGeometry(LiveGeometry(), Identity().astronomyMode);
    const int unit = CurrentLengthUnit();
    // The range check guards the table access; for an index outside it the input keeps the unit it
    // came with.
    if (unit >= 0 && unit < kUnitSlots) {
        const LengthUnit& u = LengthUnits()[std::size_t(unit)];
        in.unitsPerMetre = u.unitsPerMetre;
        in.abbreviation = u.abbreviation;
    }
    const VideoScaleBar bar = ComputeVideoScaleBar(in);
    if (!state_.capture)
        return;
    const MagnificationEntry* entry = Magnifications().Current();
    vcore_set_scale(state_.capture, bar.liveLength, bar.liveLabel, bar.stillLength, bar.stillLabel,
                    entry ? entry->name : QString());
    vcore_set_tick(state_.capture, VideoTickSpacing(in));
}

bool LiveCameraSession::ApplyBinning(unsigned value, bool force) {
    if (state_.sourceKind != int(CameraSourceKind::UsbCamera) || !state_.camera)
        return false;
    // Unless forced, an unreadable option or an unchanged value ends here, which spares the stream
    // a reset.
    if (!force) {
        int current = 1;
        if (state_.camera->GetOption(CameraOption::Binning, &current) < 0 || unsigned(current) == value)
            return false;
    }
    vcore_reset(state_.capture);
    // The geometry is set before the option is written, so it already holds the new divisor when
    // the camera switches.
    LiveGeometry().binningDivisor = (value & 0xF) ? int(value & 0xF) : 1;
    state_.camera->PutOption(CameraOption::Binning, int(value));
    return true;
}

bool LiveCameraSession::ApplyRotation(unsigned degrees, bool force) {
    if (state_.sourceKind != int(CameraSourceKind::UsbCamera) || !state_.camera)
        return false;
    if (!force) {
        int current = 0;
        if (state_.camera->GetOption(CameraOption::Rotation, &current) < 0 || unsigned(current) == degrees)
            return false;
    }
    // Same order as in ApplyBinning: reset, geometry, camera.
    vcore_reset(state_.capture);
    LiveGeometry().rotation = int(degrees);
    state_.camera->PutOption(CameraOption::Rotation, int(degrees));
    return true;
}

// Sorts a library notice for the caller. Opened and failed are told apart first, for every source
// kind. A network camera then reports any code but -1 as a parameter change, without passing it
// on. For the others, the parameter and size codes are reported and the rest goes to the library.
CameraNotice LiveCameraSession::Notify(int code, std::intptr_t wParam, std::intptr_t lParam,
                                       bool* sizeChanged) {
    *sizeChanged = false;
    constexpr int kSizeChanged = VcoreNotify::SizeChanged;
    if (code == VcoreNotify::SourceOpened || code == VcoreNotify::SourceFailed)
        return code == VcoreNotify::SourceOpened ? CameraNotice::StreamOpened : CameraNotice::StreamFailed;
    constexpr int kParameterChanged = 132;
    if (state_.sourceKind == int(CameraSourceKind::NetworkCamera)) {
        if (code != -1)
            return CameraNotice::ParameterChanged;
        vcore_notify(state_.capture, code, wParam, lParam);
        return CameraNotice::Handled;
    }
    if (code == kParameterChanged)
        return CameraNotice::ParameterChanged;
    if (code != kSizeChanged) {
        vcore_notify(state_.capture, code, wParam, lParam);
        return CameraNotice::Handled;
    }
    LiveFrameGeometry& g = LiveGeometry();
    int w = 0, h = 0;
    *sizeChanged = vcore_video_size(state_.capture, &w, &h) && (w != g.videoWidth || h != g.videoHeight);
    // The notice is SizeChanged even when the size is the same, so the caller has to look at
    // *sizeChanged. The region is kept here; ReadChangedSizes is what forgets it.
    if (*sizeChanged) {
        g.videoWidth = w;
        g.videoHeight = h;
    }
    vcore_stillimage_size(state_.capture, &g.stillWidth, &g.stillHeight);
    return CameraNotice::SizeChanged;
}

// The still size is refreshed in either case, while the video size and region change only if
// sizeGiven is true and the read succeeds. The result tells whether they did.
bool LiveCameraSession::ReadChangedSizes(bool sizeGiven) {
    LiveFrameGeometry& g = LiveGeometry();
    int w = 0, h = 0;
    const bool read = sizeGiven && vcore_video_size(state_.capture, &w, &h);
    if (read) {
        g.videoWidth = w;
        g.videoHeight = h;
        ForgetRoi(g);
    }
    int sw = 0, sh = 0;
    if (vcore_stillimage_size(state_.capture, &sw, &sh)) {
        g.stillWidth = sw;
        g.stillHeight = sh;
    }
    return read;
}

bool LiveCameraSession::Previewing() const {
    return vcore_fpreviewing(state_.capture) && vcore_fsource(state_.capture);
}

bool LiveCameraSession::Paused() const {
    return vcore_get_state(state_.capture) == 1;
}

// True means that a paused stream was resumed successfully. Pausing gives false, as does any other
// state, so false is no sign of failure.
bool LiveCameraSession::TogglePause() {
    const int state = vcore_get_state(state_.capture);
    if (state == 1)
        return vcore_set_state(state_.capture, 2) == 0;
    if (state == 2)
        vcore_set_state(state_.capture, 1);
    return false;
}

bool LiveCameraSession::ChooseResolution(int index, int selector) {
    if (IsDeviceKind(state_.sourceKind))
        vcore_set_esize(state_.capture, index, selector);
    LiveFrameGeometry& g = LiveGeometry();
    int w = 0, h = 0;
    // Reports whether the still size changed. The null test comes before the size read, and
    // selector 0 gives false although the size was already requested above.
    if (!state_.capture || selector == 0 || !vcore_stillimage_size(state_.capture, &w, &h) ||
        (w == g.stillWidth && h == g.stillHeight))
        return false;
    g.stillWidth = w;
    g.stillHeight = h;
    return true;
}

bool LiveCameraSession::Recording() const {
    return vcore_fcapturing(state_.capture) != 0;
}

bool LiveCameraSession::Broadcasting() const {
    return vcore_fbroadcasting(state_.capture) != 0;
}

bool LiveCameraSession::StopBroadcast() {
    return vcore_stop_broadcast(state_.capture) == 0;
}

// ---- counters ------------------------------------------------------------------------------------

void LiveCameraSession::ReadFrameRate() {
    QString frames, rate;
    vcore_get_property(state_.capture, &frames, &rate);
    // The text is also kept in the state, so it can be read without waiting for the next signal.
    state_.frameRateText = FrameRateStatusText(frames, rate);
    emit frameRateChanged(state_.frameRateText);
}

bool LiveCameraSession::HasTemperature() const {
    short tenths = 0;
    // Success is exactly 0 here, unlike the option reads, which accept any result that is not
    // negative.
    return state_.camera && state_.camera->cooling().GetTemperature(&tenths) == 0;
}

void LiveCameraSession::ReadTemperature() {
    short tenths = 0;
    if (!state_.camera || state_.camera->cooling().GetTemperature(&tenths) != 0)
        return;
    emit temperatureChanged(TemperatureStatusText(tenths, Settings().centigrade));
}

// ---- stills --------------------------------------------------------------------------------------

bool LiveCameraSession::CanGrab(int captureFormat, bool needsStill) const {
    // A video device that is recording cannot supply a separate still; otherwise the library
    // decides by format.
    if (state_.sourceKind == int(CameraSourceKind::VideoDevice) && vcore_fcapturing(state_.capture) &&
        needsStill)
        return false;
    return CanGrabFormat(captureFormat);
}

bool LiveCameraSession::CanGrabFormat(int captureFormat) const {
    return vcore_can_grabber(state_.capture, captureFormat) != 0;
}

bool LiveCameraSession::CanBroadcast() const {
    // Broadcasting needs a running preview and no recording, and network cameras are left out.
    return Previewing() && !Recording() &&
           (state_.sourceKind == int(CameraSourceKind::UsbCamera) ||
            state_.sourceKind == int(CameraSourceKind::VideoDevice));
}

bool LiveCameraSession::RequestNetworkStill(void* context, OrvipanStillCallback callback, int target) {
    return Orvipan_Capture(state_.network, context, callback, target) >= 0;
}

bool LiveCameraSession::RequestDeviceStill(int target) {
    // The library reports success as non-zero here, whereas Orvipan_Capture reports it as a result
    // that is not negative.
    return vcore_grabber_stillimage(state_.capture, target) != 0;
}

void LiveCameraSession::CorrectNetworkStill(PackedDib& image) const {
    if (!state_.network)
        return;
    std::uint8_t* pixels = image.bits();
    // A DIB stored top-down has a negative height, so -1080 means 1080 rows.
    const int w = image.header()->biWidth, h = std::abs(image.header()->biHeight);
    const int stride = int(image.stride());
    // Starting from zero leaves a correction off when its parameter is not delivered.
    int grey = 0, negative = 0, hflip = 0, vflip = 0;
    Orvipan_get_Para(state_.network, NetParam::StillGrey, &grey);
    Orvipan_get_Para(state_.network, NetParam::StillNegative, &negative);
    Orvipan_get_Para(state_.network, NetParam::StillHFlip, &hflip);
    Orvipan_get_Para(state_.network, NetParam::StillVFlip, &vflip);
    if (grey)
        marker_grey(pixels, w, h, stride);
    if (negative)
        marker_negative(pixels, w, h, stride);
    // The corrections change the pixels in place, one after another; with both flips set the still
    // ends up turned by 180 degrees.
    if (hflip)
        marker_flip(pixels, w, h, stride, 1);
    if (vflip)
        marker_flip(pixels, w, h, stride, 2);
}

bool LiveCameraSession::SamplePixels(const std::vector<QPoint>& points, std::vector<COLORREF16>* samples,
                                     std::uint16_t* maximum) const {
    return SampleCapturePixels(state_.capture, points, samples, maximum);
}
