/*
 * Saves frames of live camera windows, and images handed in ready-made, through the quick-save and
 * Save As routines. For a live document the path is: get a LiveFrameSource from the camera
 * session, build a save environment that marks the frame as captured, let the file code write it,
 * then add the path to the recent files, except for a raw quick save. The functions for ready
 * images need no source and may also update the document's path. InstallLiveFrameSavers puts these
 * functions into the shared savers table, so it must run before that table is used.
 */
#include "files/ui/live_file_commands.h"

#include "config/app_identity.h"
#include "document/image_document.h"
#include "document/live_camera_frames.h"
#include "files/live_frame_saving.h"
#include "files/live_save.h"
#include "files/quick_save.h"
#include "files/ui/document_save.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/file_window_access.h"
#include "files/ui/fits_frame_dialog.h"
#include "measure/model/view_layers.h"
#include "platform/snap_target.h"

namespace {

constexpr int kRawFormat = 1;

// The frames of the document's camera session; false when its window shows no camera.
bool SourceOf(ImageDocument& document, LiveFrameSource* source) {
    if (!IsLiveKind(document.Kind()))
        return false;
    LiveCameraFrames* cameras = LiveCameras();
    return cameras && cameras->FrameSource(document, source);
}

bool NeedsStill(const ImageDocument& document) {
    LiveCameraFrames* cameras = LiveCameras();
    return cameras && cameras->NeedsCameraStill(document);
}

void RequestStill(ImageDocument& document, int target) {
    if (LiveCameraFrames* cameras = LiveCameras())
        cameras->RequestCameraStill(document, target);
}

// The hook is looked up when the step runs, not when it is made, so a hook set in between is used.
// With no hook the step returns true and leaves the proposed name as it is.
std::function<bool(QString*)> RenameStep() {
    return [](QString* name) {
        const auto& rename = TheFileCommandDialogs().quickSaveRename;
        return !rename || rename(name, QString());
    };
}

// The closure keeps a reference to the image, so it must be used while the caller's image still
// exists; SaveFrameImageAs passes it straight into the save call. Without a chooser it returns
// false and leaves the path alone.
ShowSaveAs SaveAsDialogFor(const PackedDib& image) {
    return [&image](QString* path, ImageFileInfo* record) {
        const auto& choose = TheFileCommandDialogs().chooseSaveAs;
        return choose && choose(FileDialogParent(), image, path, record);
    };
}

// The frame is a capture whatever the live view itself holds.
SaveEnvironment FrameEnvironment(const ImageDocument& document) {
    SaveEnvironment env = MakeSaveEnvironment(document);
    env.viewCaptured = true;
    return env;
}

} // namespace

bool CanGrabLiveFrame(ImageDocument& document) {
    LiveCameraFrames* cameras = LiveCameras();
    return IsLiveKind(document.Kind()) && cameras && cameras->CanGrabFrame(document);
}

// No frame is taken here: the source itself is passed on, unlike in SaveLiveViewFrameAs, which
// grabs first. The output path is set only after a successful write.
bool QuickSaveLiveView(ImageDocument& document, QString* output, bool still) {
    LiveFrameSource source;
    if (!SourceOf(document, &source))
        return false;
    LiveQuickSaveRequest request;
    request.still = still;
    request.untitledNumber = document.UntitledNumber();
    request.layerSetSize = document.MeasurementDataSize();
    // A callback, because the size depends on a calibration factor that is not at hand here.
    request.calibrationOnlySize = [](double k) { return CalibrationBlobSize(k); };
    request.rename = RenameStep();
    const LiveSaveOutcome outcome =
        QuickSaveLiveFrame(FrameEnvironment(document), source, request, Identity().astronomyMode);
    if (!outcome.written)
        return false;
    // A raw frame keeps out of the recent files, as it never opens in a window of its own.
    if (source.captureFormat != kRawFormat)
        AddRecentFile(outcome.path);
    if (output)
        *output = outcome.path;
    return true;
}

void SaveAsFromLiveView(ImageDocument& document) {
    if (!CanGrabLiveFrame(document))
        return;
    // A camera that takes its own stills is only asked for one, with SnapTarget::SaveAs naming its
    // use, and the function returns without saving. Falling through would also save a live frame
    // for the same command.
    if (NeedsStill(document)) {
        RequestStill(document, SnapTarget::SaveAs);
        return;
    }
    SaveLiveViewFrameAs(document, false);
}

// The same still flag goes to the grab and to the calibration, so the scale belongs to the frame
// that was taken. An empty grab ends the command before any dialog opens.
void SaveLiveViewFrameAs(ImageDocument& document, bool still) {
    LiveFrameSource source;
    if (!SourceOf(document, &source))
        return;
    FrameMetadata metadata{};
    PackedDib image = source.grab(still, source.captureFormat, &metadata);
    if (!image)
        return;
    SaveFrameImageAs(document, image, source.calibration(still), source.captureFormat == kRawFormat, still,
                     &metadata);
}

// The request borrows the image and the metadata by pointer, so both must live until SaveFrameAs
// returns.
void SaveFrameImageAs(ImageDocument& document, PackedDib& image, double calibration, bool raw, bool still,
                      const FrameMetadata* metadata) {
    FrameSaveAsRequest request;
    request.image = &image;
    request.calibration = calibration;
    request.raw = raw;
    request.still = still;
    request.metadata = metadata;
    QString chosen;
    const SaveResult result =
        SaveFrameAs(FrameEnvironment(document), request, SaveAsDialogFor(image), &chosen);
    // Either bit is enough: a save that wrote only the measurements still goes on to the path and
    // recent-file steps.
    if (!(result & (kSavedImage | kSavedMeasurements)))
        return;
    // The frame is not the document's image: an image window only loses its modified sign, keeping its
    // name.
    if (IsImageKind(document.Kind()) && !document.Path().isEmpty())
        document.SetPath(QString(document.Path()));
    AddRecentFile(chosen);
}

bool QuickSaveImageOf(ImageDocument& document, PackedDib* image, double calibration,
                      const FrameMetadata* metadata, bool captured, QString* output, bool still,
                      const QDateTime* captureTime) {
    // A null pointer and an empty image both count as nothing to save.
    if (!image || !*image)
        return false;
    QuickSaveRequest request;
    request.image = image;
    request.calibration = calibration;
    request.metadata = metadata;
    request.captured = captured;
    request.still = still;
    request.captureTime = captureTime;
    request.untitledNumber = document.UntitledNumber();
    request.layerSetSize = document.MeasurementDataSize();
    request.calibrationOnlySize = [](double k) { return CalibrationBlobSize(k); };
    request.rename = RenameStep();
    // Here the caller says whether the image counts as captured, where FrameEnvironment sets it
    // for live frames.
    SaveEnvironment env = MakeSaveEnvironment(document);
    env.viewCaptured = captured;
    const QuickSaveOutcome outcome = QuickSaveImageFile(env, request, Identity().astronomyMode);
    // An empty path is the sign of failure; the document then keeps its path and its modified
    // state.
    if (outcome.path.isEmpty())
        return false;
    // A window without a file takes the new one; a window with a file keeps its own.
    if (IsImageKind(document.Kind()) && (outcome.result & kSavedMeasurements))
        document.SetMeasurementsModified(false);
    // For example, an untitled window quick-saved as a.tif becomes a.tif, while a window on b.tif
    // is given b.tif again.
    if (IsImageKind(document.Kind()))
        document.SetPath(document.Path().isEmpty() ? outcome.path : QString(document.Path()));
    AddRecentFile(outcome.path);
    if (output)
        *output = outcome.path;
    return true;
}

// The savers receive the document with the call and capture nothing, so the table holds no
// reference to a window that may close.
void InstallLiveFrameSavers() {
    LiveFrameSaving& savers = LiveFrameSavers();
    savers.quickSaveLiveFrame = &QuickSaveLiveView;
    savers.saveLiveFrameAs = [](ImageDocument& document, bool still) {
        SaveLiveViewFrameAs(document, still);
        return true;
    };
    savers.quickSaveImage = [](ImageDocument& document, PackedDib& image, double calibration,
                               const FrameMetadata& metadata, bool captured, QString* savedPath, bool still) {
        return QuickSaveImageOf(document, &image, calibration, &metadata, captured, savedPath, still,
                                nullptr);
    };
    savers.saveImageAs = [](ImageDocument& document, PackedDib& image, double calibration, bool raw,
                            bool still, const FrameMetadata& metadata) {
        SaveFrameImageAs(document, image, calibration, raw, still, &metadata);
        return true;
    };
    savers.saveRawFrame = [](PackedDib& frame, const FrameMetadata& metadata, bool astronomy) {
        // Astronomy mode opens the FITS dialog with an empty path, so no folder is set and no
        // document is needed. Otherwise the frame is saved as raw, with calibration 0.0, for the
        // current camera document; with no such document the call does nothing.
        if (astronomy) {
            SaveFrameAsFitsDialog(frame, metadata, true, QString(), FileDialogParent());
            return;
        }
        LiveCameraFrames* cameras = LiveCameras();
        if (ImageDocument* document = cameras ? cameras->CurrentCameraDocument() : nullptr)
            SaveFrameImageAs(*document, frame, 0.0, true, false, &metadata);
    };
}
