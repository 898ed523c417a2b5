// The camera window's snapshots and stills: what may be grabbed, the camera's own stills, where a
// grabbed frame or still goes (a new image window, a save, a quick save opened in the external
// program) and the overlays it takes along.

#include "camera/ui/camera_window_stills.h"

#include "camera/ui/camera_live_window.h"

#include "camera/camera_side_bar.h"
#include "camera/network_still.h"
#include "camera/ui/camera_host_services.h"
#include "camera/ui/network_still_post.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "document/new_image_window.h"
#include "files/auto_names.h"
#include "files/live_frame_saving.h"
#include "measure/model/measurement_image_renderer.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/snap_target.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"
#include "view/display_policy.h"
#include "view/image_memory.h"
#include "view/ui/full_screen.h"
#include "view/ui/view_grid_markers.h"
#include "view/ui/view_measurements.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>

namespace {

constexpr unsigned kImageTypeBox = cmd::ID_IMAGE_TYPE_COMBO;

// Empty until a launcher is set; OpenInExternalProgram tests it on each call, so setting an empty
// one brings the real process start back.
CameraStills::ExternalLauncher& LauncherSlot() {
    static CameraStills::ExternalLauncher launcher;
    return launcher;
}

// One more snapshot window past the display-copy budget or most of the installed memory opens only
// when the user agrees. What the windows hold is counted whole: their display copies and
// thumbnails are not picture blocks, yet a few hundred snapshots make them gigabytes too.
bool SnapshotMemoryAgreed(const PackedDib& picture) {
    constexpr std::uint64_t kMiB = 1 << 20;
    // The clamp in the next statement keeps the unsigned subtraction from wrapping: 500 MiB held
    // with a 60 MiB picture leaves 440 in use, and a count below the picture's size leaves 0.
    const std::uint64_t held = ImageMemoryInUse();
    // The grabbed picture is alive already; it is the one being asked about.
    const ImageMemoryState state{held - std::min<std::uint64_t>(held, picture.size()), DisplayCopyBudget(),
                                 InstalledMemoryMiB()};
    const ImageMemoryVerdict verdict = SnapshotMemoryWarnings().Check(state, picture.size());
    if (verdict == ImageMemoryVerdict::Fine)
        return true;
    // The two texts quote different limits: the budget is divided down from bytes, while the
    // installed memory is already in MiB.
    const bool pastMemory = verdict == ImageMemoryVerdict::PastInstalledMemory;
    const QString text = lngx_string(pastMemory ? "ids_snapshotmemory" : "ids_snapshotbudget")
                             .arg(state.inUse / kMiB)
                             .arg(pastMemory ? state.installedMiB : state.budget / kMiB);
    // Any answer but Yes refuses, and the callers then drop the picture they grabbed.
    return QMessageBox::question(CameraMainWindowWidget(), QString(), text) == QMessageBox::Yes;
}

// Deep-colour pictures cannot take a burnt-in overlay.
bool IsDeepColour(const PackedDib& image) {
    // Other depths, 24 bits among them, return false and may be burnt into.
    const int bits = image.bitCount();
    return bits == 30 || bits == 36 || bits == 42 || bits == 48;
}

} // namespace

void CameraStills::SetExternalLauncherForTesting(ExternalLauncher launcher) {
    LauncherSlot() = std::move(launcher);
}

// An unchanged value returns early, so repeated calls cause no refresh. The flag is written before
// the refresh so that whatever reads it there sees the new value.
void CameraStills::SetStillPending(bool pending) {
    if (state().stillPending == pending)
        return;
    state().stillPending = pending;
    SetCameraActivityFlags(pending, ActivityStillPending);
    RefreshCameraCommandStates();
}

bool CameraStills::UsesCameraStill() const {
    return session().networkStill || NeedsStill();
}

// A grab needs a capture and no other job holding the camera: a pending still, a time lapse or a
// batch each refuse it. The session then decides by format and by the kind of still wanted.
bool CameraStills::CanGrabFrame() const {
    if (!state().capture || state().stillPending || state().timeLapseActive || state().batchRecordingActive ||
        IsFullScreen())
        return false;
    return live_->CanGrab(CaptureFormat(), NeedsStill());
}

// Unlike a grab, a broadcast is not refused here in full screen.
bool CameraStills::CanBroadcast() const {
    return window_.kind() == FrameKind::Video && !state().stillPending && !state().timeLapseActive &&
           !state().batchRecordingActive && live_->CanBroadcast();
}

// A camera still is only asked for here and is handled later, in OnStillReady or
// DeliverNetworkStill; a stream frame is grabbed and opened before this returns.
void CameraStills::Snapshot() {
    if (state().networkStill || NeedsStill())
        RequestStillImage(SnapTarget::NewWindow);
    else
        SnapFromStream(false);
}

// Returns true when a still is on its way. The pending flag then stays set until OnStillReady or
// DeliverNetworkStill clears it, and further requests are refused meanwhile.
bool CameraStills::RequestStillImage(int target) {
    if (!IsLiveKind(window_.kind()) || state().stillPending || state().timeLapseActive ||
        state().batchRecordingActive || IsFullScreen())
        return false;
    // The networkStill flag without a network object falls through to the device still below.
    if (state().networkStill && state().network) {
        // Set before asking: a completion that came before the call returned would clear the flag,
        // and setting it afterwards would leave it stuck on.
        SetStillPending(true);
        const bool asked = live_->RequestNetworkStill(
            CameraMainWindowWidget(),
            [](void* first, const std::uint8_t* bytes, std::size_t count, const BITMAPINFOHEADER* header,
               int t) { return OnNetworkStillCaptured(first, bytes, count, header, t); },
            target);
        // No still will arrive for a refused request, so nothing else would clear the flag.
        if (!asked)
            SetStillPending(false);
        return asked;
    }
    if (!NeedsStill())
        return false;
    SetStillPending(true);
    if (!live_->RequestDeviceStill(target)) {
        SetStillPending(false);
        return false;
    }
    return true;
}

// Serves a finished still according to the target it was requested with. With no view, or with a
// save hook unset, nothing is saved, yet the request is still closed at the end.
void CameraStills::OnStillReady(int target) {
    ImageWindow* view = window_.imageWindow();
    LiveFrameSaving& save = LiveFrameSavers();
    switch (target) {
    case SnapTarget::NewWindow:
        SnapFromStream(true);
        break;
    case SnapTarget::SaveAs:
        if (view && save.saveLiveFrameAs)
            save.saveLiveFrameAs(view->Document(), true);
        break;
    case SnapTarget::QuickSave:
        if (view && save.quickSaveLiveFrame)
            save.quickSaveLiveFrame(view->Document(), nullptr, true);
        break;
    // Only this target needs the saved file's path; a save that returns false opens nothing.
    case SnapTarget::QuickSaveExternal: {
        QString path;
        if (view && save.quickSaveLiveFrame && save.quickSaveLiveFrame(view->Document(), &path, true))
            OpenInExternalProgram(path);
        break;
    }
    default:
        break;
    }
    // Cleared only after the target is served, so that CanGrabFrame and RequestStillImage keep
    // refusing while a question or save dialog from above is open.
    SetStillPending(false);
    window_.AnnounceStillFinished(target);
}

void CameraStills::OpenInExternalProgram(const QString& path) {
    const QString program = Settings().externalProgram;
    if (program.isEmpty() || path.isEmpty())
        return;
    if (LauncherSlot()) {
        LauncherSlot()(program, path);
        return;
    }
    // The path is one argument of its own: no shell ever reads it.
    QProcess::startDetached(program, {path});
}

// Grabs one frame, cropped to the view's selection if there is one, and opens it as a new window.
// Null means that the grab was empty, the frame was RAW or the user declined the memory question.
ImageWindow* CameraStills::SnapFromStream(bool still) {
    const int format = CaptureFormat();
    FrameMetadata metadata{};
    QRect crop;
    if (ImageWindow* view = window_.imageWindow();
        view && view->HasSelection() && !view->Selection().isEmpty()) {
        // Edges round to the nearest pixel, and QRect's corner is inclusive, hence the minus one:
        // a selection from 10.4 to 20.6 gives l = 10 and r = 21, so columns 10 to 20, 11 wide.
        const QRectF s = view->Selection();
        const int l = int(s.left() + 0.5), t = int(s.top() + 0.5);
        const int r = int(s.right() + 0.5), b = int(s.bottom() + 0.5);
        crop = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    }
    PackedDib image = GrabFrame(state().capture, still, format, &metadata, SourceInfo(), crop);
    if (image.empty())
        return nullptr;
    if (format == kCaptureRAW) {
        // A RAW frame never opens a window: it goes straight to a save dialog.
        if (LiveFrameSavers().saveRawFrame)
            LiveFrameSavers().saveRawFrame(image, metadata, Identity().astronomyMode);
        return nullptr;
    }
    // Asked before the overlays, so a refusal comes before any export-options dialog or rendering.
    if (!SnapshotMemoryAgreed(image))
        return nullptr;
    const ResolutionPair pair = still ? GetStillResolution() : GetLiveResolution();
    std::unique_ptr<QByteArray> blob = ApplyCaptureOverlays(image, still);
    // Must follow the overlays, which can replace the whole picture with a burnt one.
    CompleteColorCount(image);
    NewPictureArgs args;
    if (blob)
        args.measurements.assign(blob->begin(), blob->end());
    // Points at a local, so it is valid only until this function returns.
    args.frameMetadata = &metadata;
    args.captured = 1;
    args.calibration = GetCalibrationScale(&pair);
    // A live frame opens at the live view's zoom; a still keeps the default zoom of
    // NewPictureArgs.
    if (!still) {
        args.zoomNumerator = LiveGeometry().displayZoom.num;
        args.zoomDenominator = LiveGeometry().displayZoom.den;
    }
    return OpenImageWindow(image, std::move(args));
}

// Adds the measurements and then the grid. Measurements are either returned as a blob, leaving the
// pixels alone, or burnt into the image; a null result means there is no blob to hand on.
std::unique_ptr<QByteArray> CameraStills::ApplyCaptureOverlays(PackedDib& image, bool still) {
    std::unique_ptr<QByteArray> blob;
    ImageWindow* view = window_.imageWindow();
    ViewGridMarkers* grid = window_.gridMarkers();
    if (!view || !grid || image.empty())
        return blob;
    // Stills and astronomy mode skip the measurement objects but can still get the grid below.
    if (!still && !Identity().astronomyMode) {
        const int mode = settings::Get(AppProfile(), settings::kCaptureWithMeasurement);
        const bool hasObjects = MeasurementObjectCount(view->Document()) > 0;
        if (mode == 1) {
            blob = SerializeMeasurementsForCapture(view->Document());
        } else if (mode == 0 && hasObjects && !IsDeepColour(image)) {
            // A cancelled export-options dialog leaves the frame as it is.
            ModuleHost* host = ActiveModuleHost();
            RenderMeasurementImage* renderer = host ? host->Find<RenderMeasurementImage>() : nullptr;
            PackedDib burnt = renderer
                                  ? renderer->RenderAskingOptions(view->Document().Layers(), image, nullptr)
                                  : PackedDib();
            // Empty also when there is no module host or no renderer, and the unburnt frame is
            // then kept.
            if (!burnt.empty())
                image = std::move(burnt);
        }
    }
    // The grid goes on last, over any burnt measurements, and only for modes 1 to 3. Its
    // resolution must match the picture's origin, still or live.
    const int gridMode = grid->GridMode();
    if (settings::Get(AppProfile(), settings::kCaptureWithGrid) && gridMode >= 1 && gridMode <= 3)
        grid->DrawGridIntoDib(image, still ? GetStillResolution() : GetLiveResolution());
    return blob;
}

FrameSourceInfo CameraStills::SourceInfo() const {
    FrameSourceInfo info;
    info.sourceKind = state().sourceKind;
    info.displayName = state().displayName;
    info.camera = state().camera;
    info.astronomy = Identity().astronomyMode;
    info.network = state().network;
    // Outside astronomy mode the target name and image type stay empty.
    if (!info.astronomy)
        return info;
    const CaptureNaming& naming = TheCaptureNaming();
    if (naming.currentTarget)
        info.targetName = naming.currentTarget();
    // Without a host or that combo box the image type is left empty.
    if (ModuleHost* host = CameraHost())
        if (QComboBox* box = host->Toolbar().Box(kImageTypeBox))
            info.imageType = box->currentText();
    return info;
}

void CameraStills::DeliverNetworkStill(const std::vector<std::uint8_t>& bytes, const BITMAPINFOHEADER& header,
                                       int target) {
    PackedDib image = NetworkStillPicture(bytes.data(), bytes.size(), header);
    // A picture that is empty or not 24-bit is dropped, but the request is still closed below.
    if (!image.empty() && image.header()->biBitCount == 24) {
        const ResolutionPair live = GetLiveResolution();
        // Rescales the live resolution to the still's width: a live pair of 1 and 1 with a
        // 1920-wide video and a 3840-wide still becomes 1920 and 3840, a ratio of one half.
        const ResolutionPair pair{live.first * LiveGeometry().videoWidth,
                                  live.second * std::int64_t(image.header()->biWidth)};
        const double calibration = GetCalibrationScale(&pair);
        // Corrected before the overlays are drawn, so the correction does not alter grid lines or
        // burnt objects.
        live_->CorrectNetworkStill(image);
        // A still of another size than the video is a still: it carries the grid, not the objects.
        std::unique_ptr<QByteArray> blob =
            ApplyCaptureOverlays(image, image.width() != LiveGeometry().videoWidth);
        FrameMetadata metadata{};
        // No GrabFrame call filled the metadata on this path, so it is built from the source
        // alone.
        FillFrameMetadata(&metadata, nullptr, false, SourceInfo());
        LiveFrameSaving& save = LiveFrameSavers();
        ImageWindow* view = window_.imageWindow();
        // If the user declines, none of the later branches matches NewWindow and the picture is
        // discarded.
        if (target == SnapTarget::NewWindow && SnapshotMemoryAgreed(image)) {
            CompleteColorCount(image);
            NewPictureArgs args;
            args.frameMetadata = &metadata;
            args.captured = 1;
            args.calibration = calibration;
            if (blob)
                args.measurements.assign(blob->begin(), blob->end());
            args.zoomNumerator = LiveGeometry().displayZoom.num;
            args.zoomDenominator = LiveGeometry().displayZoom.den;
            OpenImageWindow(image, std::move(args));
        } else if (target == SnapTarget::SaveAs) {
            if (view && save.saveImageAs)
                save.saveImageAs(view->Document(), image, calibration, false, true, metadata);
        } else if (target == SnapTarget::QuickSave || target == SnapTarget::QuickSaveExternal) {
            QString path;
            // The target is tested after the save, so both quick-save targets write the file and
            // only the external one opens it.
            if (view && save.quickSaveImage &&
                save.quickSaveImage(view->Document(), image, calibration, metadata, true, &path, true) &&
                target == SnapTarget::QuickSaveExternal)
                OpenInExternalProgram(path);
        }
    }
    // Reached on every path, a failed decode included; otherwise the flag would go on blocking
    // later grabs.
    SetStillPending(false);
    window_.AnnounceStillFinished(target);
}
