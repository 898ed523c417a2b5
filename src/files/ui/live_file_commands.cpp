#include "files/ui/live_file_commands.h"

#include "config/app_identity.h"
#include "files/live_camera_frames.h"
#include "files/live_frame_saving.h"
#include "files/live_save.h"
#include "files/quick_save.h"
#include "files/ui/document_save.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/file_window_access.h"
#include "files/ui/fits_frame_dialog.h"
#include "measure/model/view_layers.h"
#include "platform/snap_target.h"
#include "view/live_geometry.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

namespace {

constexpr int kRawFormat = 1;

// The frames of the view's camera session; false when the view shows no camera.
bool SourceOf(CScopeView& view, LiveFrameSource* source) {
    if (!view.Frame() || !IsLiveKind(view.Kind()))
        return false;
    LiveCameraFrames* cameras = LiveCameras();
    return cameras && cameras->FrameSource(*view.Frame(), source);
}

bool NeedsStill(const CScopeFrame& frame) {
    LiveCameraFrames* cameras = LiveCameras();
    return cameras && cameras->NeedsCameraStill(frame);
}

void RequestStill(CScopeFrame& frame, int target) {
    if (LiveCameraFrames* cameras = LiveCameras())
        cameras->RequestCameraStill(frame, target);
}

std::function<bool(QString*)> RenameStep() {
    return [](QString* name) {
        const auto& rename = TheFileCommandDialogs().quickSaveRename;
        return !rename || rename(name, QString());
    };
}

ShowSaveAs SaveAsDialogFor(const PackedDib& image) {
    return [&image](QString* path, ImageFileInfo* record) {
        const auto& choose = TheFileCommandDialogs().chooseSaveAs;
        return choose && choose(FileDialogParent(), image, path, record);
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
    LiveCameraFrames* cameras = LiveCameras();
    return view.Frame() && IsLiveKind(view.Kind()) && cameras && cameras->CanGrabFrame(*view.Frame());
}

bool QuickSaveLiveView(CScopeView& view, QString* output, bool still) {
    LiveFrameSource source;
    if (!SourceOf(view, &source))
        return false;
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
        AddRecentFile(outcome.path);
    if (output)
        *output = outcome.path;
    return true;
}

void SaveAsFromLiveView(CScopeView& view) {
    if (!view.Frame() || !CanGrabLiveFrame(view))
        return;
    if (NeedsStill(*view.Frame())) {
        RequestStill(*view.Frame(), SnapTarget::SaveAs);
        return;
    }
    SaveLiveViewFrameAs(view, false);
}

void SaveLiveViewFrameAs(CScopeView& view, bool still) {
    LiveFrameSource source;
    if (!SourceOf(view, &source))
        return;
    FrameMetadata metadata{};
    PackedDib image = source.grab(still, source.captureFormat, &metadata);
    if (!image)
        return;
    SaveFrameImageAs(view, image, source.calibration(still), source.captureFormat == kRawFormat, still,
                     &metadata);
}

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
    if (!(result & (kSavedImage | kSavedMeasurements)))
        return;
    // The frame is not the view's image: an image window only loses its modified sign, keeping its name.
    if (IsImageKind(view.Kind()) && !view.FilePath().isEmpty())
        view.SetFilePath(view.FilePath());
    AddRecentFile(chosen);
}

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
    env.viewCaptured = captured;
    const QuickSaveOutcome outcome = QuickSaveImageFile(env, request, Identity().astronomyMode);
    if (outcome.path.isEmpty())
        return false;
    // A window without a file takes the new one; a window with a file keeps its own.
    if (IsImageKind(view.Kind()) && (outcome.result & kSavedMeasurements))
        view.ClearMeasurementsModified();
    if (IsImageKind(view.Kind()))
        view.SetFilePath(view.FilePath().isEmpty() ? outcome.path : view.FilePath());
    AddRecentFile(outcome.path);
    if (output)
        *output = outcome.path;
    return true;
}

void InstallLiveFrameSavers() {
    LiveFrameSaving& savers = LiveFrameSavers();
    savers.quickSaveLiveFrame = &QuickSaveLiveView;
    savers.saveLiveFrameAs = [](CScopeView& view, bool still) {
        SaveLiveViewFrameAs(view, still);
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
    savers.saveRawFrame = [](PackedDib& frame, const FrameMetadata& metadata, bool astronomy) {
        if (astronomy) {
            SaveFrameAsFitsDialog(frame, metadata, true, QString(), FileDialogParent());
            return;
        }
        LiveCameraFrames* cameras = LiveCameras();
        auto* window = qobject_cast<CScopeFrame*>(cameras ? cameras->CurrentCameraWindow() : nullptr);
        CScopeView* view = window ? window->View() : nullptr;
        if (view)
            SaveFrameImageAs(*view, frame, 0.0, true, false, &metadata);
    };
}
