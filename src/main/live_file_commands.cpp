/*
 * Saves frames taken from a camera window's session, and pictures the caller already holds, either
 * by quick save or through the Save As dialog. The live-view functions find the window's camera
 * controller, describe its session as a LiveFrameSource and pass the grabbed frame to the save
 * functions of the files module. Paths that were written go to the recent-file list, except for
 * raw quick saves of live frames. InstallLiveFrameSavers puts these functions into a shared table,
 * so it has to run before anything saves through that table.
 */
#include "main/live_file_commands.h"

#include "config/app_identity.h"
#include "view/live_geometry.h"
#include "files/recent_file_list.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "camera/camera_side_bar.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/still_request.h"
#include "files/live_frame_saving.h"
#include "files/live_save.h"
#include "files/quick_save.h"
#include "files/ui/fits_frame_dialog.h"
#include "main/file_commands.h"
#include "main/scope_app.h"
#include "mainframe/ui/mainframe.h"
#include "measure/model/view_layers.h"

namespace {

// The capture format that marks a frame as raw. It is compared with the format of the source,
// never with the image itself.
constexpr int kRawFormat = 1;

// Null for a view without a frame and for a window that is not live, so each caller tests the
// result before using the session.
CameraWindowController* CameraOf(CScopeView& view) {
    return view.Frame() && IsLiveKind(view.Kind()) ? CameraWindowController::Of(view.Frame()) : nullptr;
}

int CaptureFormat() {
    return SideBarCaptureFormat();
}

// The frames of the window's camera session, with the calibration the snapshot takes too.
LiveFrameSource SourceOf(CameraWindowController& camera) {
    LiveFrameSource source;
    // Read once for each save: the raw test after the grab then uses the format the save began
    // with, even if the side bar has changed since.
    source.captureFormat = CaptureFormat();
    // The controller is held by reference, so the source must not outlive it; the callers here use
    // the source within a single call.
    source.grab = [&camera](bool still, int format, FrameMetadata* metadata) {
        return GrabFrame(camera.session().capture, still, format, metadata, camera.SourceInfo());
    };
    // The still flag is ignored: stills and video frames get the same calibration. A value of zero
    // or below comes out as 0.0, while 0.5 passes unchanged.
    source.calibration = [](bool) {
        return LiveGeometry().calibration > 0 ? LiveGeometry().calibration : 0.0;
    };
    return source;
}

// Without a list, as before StartRecentFileMenu has run, the path is dropped.
void AddRecent(const QString& path) {
    if (CRecentFileListEx* recent = RecentFiles())
        recent->Add(path);
}

// The dialog is looked up when the step runs, not when it is made. With none installed the step
// answers true and leaves the name as it is, so quick save works without a rename dialog.
std::function<bool(QString*)> RenameStep() {
    return [](QString* name) {
        const auto& rename = TheFileCommandDialogs().quickSaveRename;
        return !rename || rename(name, QString());
    };
}

// Unlike the rename step, a missing dialog answers false, because there is no path to save to
// without one. The image is held by reference and has to live until the save call returns.
ShowSaveAs SaveAsDialogFor(const PackedDib& image) {
    return [&image](QString* path, ImageFileInfo* record) {
        const auto& choose = TheFileCommandDialogs().chooseSaveAs;
        return choose && choose(MainFrame(), image, path, record);
    };
}

// The frame is a capture whatever the live view itself holds.
SaveEnvironment FrameEnvironment(CScopeView& view) {
    SaveEnvironment env = MakeSaveEnvironment(view);
    env.viewCaptured = true;
    return env;
}

} // namespace

bool CanGrabLiveFrame(CScopeView& view) {
    CameraWindowController* camera = CameraOf(view);
    return camera && camera->CanGrabFrame();
}

// Returns false and leaves output untouched when the view has no camera or nothing was written.
// The output pointer may be null.
bool QuickSaveLiveView(CScopeView& view, QString* output, bool still) {
    CameraWindowController* camera = CameraOf(view);
    if (!camera)
        return false;
    const LiveFrameSource source = SourceOf(*camera);
    LiveQuickSaveRequest request;
    request.still = still;
    request.untitledNumber = view.UntitledNumber();
    request.layerSetSize = view.GetMeasurementDataSize();
    request.calibrationOnlySize = [](double k) { return CalibrationBlobSize(k); };
    request.rename = RenameStep();
    const LiveSaveOutcome outcome =
        QuickSaveLiveFrame(FrameEnvironment(view), source, request, Identity().astronomyMode);
    if (!outcome.written)
        return false;
    // A raw frame keeps out of the recent files, as it never opens in a window of its own.
    if (source.captureFormat != kRawFormat)
        AddRecent(outcome.path);
    if (output)
        *output = outcome.path;
    return true;
}

void SaveAsFromLiveView(CScopeView& view) {
    if (!view.Frame() || !CanGrabLiveFrame(view))
        return;
    // When a camera still is needed, this call only places the request and returns without saving.
    // Otherwise the current frame is grabbed at once, with the still flag off.
    if (NeedsCameraStill(*view.Frame())) {
        RequestStillImage(*view.Frame(), SnapTarget::SaveAs);
        return;
    }
    SaveLiveViewFrameAs(view, false);
}

void SaveLiveViewFrameAs(CScopeView& view, bool still) {
    CameraWindowController* camera = CameraOf(view);
    if (!camera)
        return;
    const LiveFrameSource source = SourceOf(*camera);
    FrameMetadata metadata{};
    // The frame is grabbed before the dialog opens, so the file shows the moment of the command
    // and not the moment the dialog was closed. An empty grab ends here and no dialog appears.
    PackedDib image = source.grab(still, source.captureFormat, &metadata);
    if (!image)
        return;
    SaveFrameImageAs(view, image, source.calibration(still), source.captureFormat == kRawFormat, still,
                     &metadata);
}

// The request only points at the image and the metadata, so both must stay valid until SaveFrameAs
// returns.
void SaveFrameImageAs(CScopeView& view, PackedDib& image, double calibration, bool raw, bool still,
                      const FrameMetadata* metadata) {
    FrameSaveAsRequest request;
    request.image = &image;
    request.calibration = calibration;
    request.raw = raw;
    request.still = still;
    request.metadata = metadata;
    QString chosen;
    const SaveResult result = SaveFrameAs(FrameEnvironment(view), request, SaveAsDialogFor(image), &chosen);
    // The result is a set of bits, and either one is enough: measurements written without the
    // image still count as a save. With neither set, the view and the recent files stay as they
    // were.
    if (!(result & (kSavedImage | kSavedMeasurements)))
        return;
    // The frame is not the view's image: an image window only loses its modified sign, keeping its name.
    if (IsImageKind(view.Kind()) && !view.FilePath().isEmpty())
        view.SetFilePath(view.FilePath());
    AddRecent(chosen);
}

// Saves a picture the caller supplies, so it works for any view and needs no camera. A null or
// empty image gives false, and output may be null.
bool QuickSaveImageOfView(CScopeView& view, PackedDib* image, double calibration,
                          const FrameMetadata* metadata, bool captured, QString* output, bool still,
                          const QDateTime* captureTime) {
    if (!image || !*image)
        return false;
    QuickSaveRequest request;
    request.image = image;
    request.calibration = calibration;
    request.metadata = metadata;
    request.captured = captured;
    request.still = still;
    request.captureTime = captureTime;
    request.untitledNumber = view.UntitledNumber();
    request.layerSetSize = view.GetMeasurementDataSize();
    request.calibrationOnlySize = [](double k) { return CalibrationBlobSize(k); };
    request.rename = RenameStep();
    SaveEnvironment env = MakeSaveEnvironment(view);
    // Follows the caller's flag here, where FrameEnvironment sets it for every live frame.
    env.viewCaptured = captured;
    const QuickSaveOutcome outcome = QuickSaveImageFile(env, request, Identity().astronomyMode);
    // An empty path is the sign of failure; the result bits only decide below whether the
    // measurements lose their modified sign.
    if (outcome.path.isEmpty())
        return false;
    // A window without a file takes the new one; a window with a file keeps its own.
    if (IsImageKind(view.Kind()) && (outcome.result & kSavedMeasurements))
        view.ClearMeasurementsModified();
    if (IsImageKind(view.Kind()))
        view.SetFilePath(view.FilePath().isEmpty() ? outcome.path : view.FilePath());
    AddRecent(outcome.path);
    if (output)
        *output = outcome.path;
    return true;
}

void InstallLiveFrameSavers() {
    LiveFrameSaving& savers = LiveFrameSavers();
    savers.quickSaveLiveFrame = &QuickSaveLiveView;
    savers.saveLiveFrameAs = [](CScopeView& view, bool still) {
        SaveLiveViewFrameAs(view, still);
        // True means the request was handled, not that a file was written: it is also returned
        // after a cancelled dialog.
        return true;
    };
    savers.quickSaveImage = [](CScopeView& view, PackedDib& image, double calibration,
                               const FrameMetadata& metadata, bool captured, QString* savedPath, bool still) {
        return QuickSaveImageOfView(view, &image, calibration, &metadata, captured, savedPath, still,
                                    nullptr);
    };
    savers.saveImageAs = [](CScopeView& view, PackedDib& image, double calibration, bool raw, bool still,
                            const FrameMetadata& metadata) {
        SaveFrameImageAs(view, image, calibration, raw, still, &metadata);
        return true;
    };
    // In astronomy mode the frame goes to the FITS dialog, which needs no view. Otherwise it is
    // saved through the view of the current camera window, as raw and with calibration 0.0;
    // without such a view nothing is saved.
    savers.saveRawFrame = [](PackedDib& frame, const FrameMetadata& metadata, bool astronomy) {
        if (astronomy) {
            SaveFrameAsFitsDialog(frame, metadata, true, QString(), MainFrame());
            return;
        }
        CameraWindowController* camera = CameraWindowController::Current();
        CScopeView* view = camera ? camera->frame()->View() : nullptr;
        if (view)
            SaveFrameImageAs(*view, frame, 0.0, true, false, &metadata);
    };
}
