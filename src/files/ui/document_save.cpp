/*
 * Saves a document in place, under a new name or by quick save, and asks before a modified one
 * closes. DescribeDocument takes a snapshot of the document's state, and the decision functions
 * choose an action from it. Save, Save As and SaveDocumentTo write through WriteDocumentImage,
 * which hands a copy of the image and the callbacks of MakeSaveEnvironment to
 * SaveWithMeasurements. They then read the result bits: the measurements flag is cleared if those
 * were written, and an image window gets the path set, which clears its modified sign.
 */
#include "files/ui/document_save.h"

#include "config/app_identity.h"
#include "document/image_document.h"
#include "document/live_camera_frames.h"
#include "files/fits_file.h"
#include "files/fits_metadata.h"
#include "files/image_save.h"
#include "files/save_rules.h"
#include "files/tft_file.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/file_window_access.h"
#include "files/ui/live_file_commands.h"
#include "files/ui/save_prompts.h"
#include "measure/model/layer_set.h"
#include "measure/model/measurement_image_renderer.h"
#include "measure/model/view_layers.h"
#include "platform/module_host.h"
#include "platform/snap_target.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <cstring>
#include <filesystem>

namespace {

bool Astronomy() {
    return Identity().astronomyMode;
}

// The kinds whose window takes on the file just written. For other kinds the save functions leave
// the path alone, and so the image's modified sign as well.
bool IsImageWindowKind(FrameKind kind) {
    return kind == FrameKind::Image || kind == FrameKind::Stitch || kind == FrameKind::Edf;
}

// The document's layers as a file carries them; empty when they hold no layer and no calibration,
// or cannot be written (the image is then saved alone and the measurements stay unsaved).
std::vector<std::uint8_t> SerializeLayers(const ImageDocument& document) {
    // A failed Serialize returns a fresh empty vector, so a partly filled buffer never gets out.
    std::vector<std::uint8_t> image;
    if (document.MeasurementDataSize() == 0 || !document.Layers().Serialize(&image))
        return {};
    return image;
}

// Lets the TFT writer ask for the full layer set or for the calibration alone, building each only
// when it is called. It keeps a reference to the document, so it may live only as long as the
// write call.
class DocumentTftMeasurements final : public TftMeasurementSource {
public:
    DocumentTftMeasurements(const ImageDocument& document, double calibration)
        : document_(document), calibration_(calibration) {}
    std::vector<std::uint8_t> LayerSet() const override { return SerializeLayers(document_); }
    std::vector<std::uint8_t> CalibrationOnly() const override { return BuildCalibrationBlob(calibration_); }

private:
    const ImageDocument& document_;
    double calibration_;
};

// After a write: the measurements flag goes when they were written; the image flag goes with the
// new path the callers give the window.
void ApplyMeasurementsSaved(ImageDocument& document, SaveResult result) {
    // When only the image was written the flag stays, and the question at closing still sees
    // unsaved measurements.
    if (result & kSavedMeasurements)
        document.SetMeasurementsModified(false);
}

// The image is saved as it stands; the copy leaves the shown image untouched by the write step's
// colour-table completion.
SaveResult WriteDocumentImage(const ImageDocument& document, const QString& path, ImageFileInfo& record) {
    // Dereferences the image, so there must be one: SaveImageAs and SaveDocumentTo test for it,
    // and SaveInPlace passes hasImageData to its decision.
    PackedDib image = document.Image()->Clone();
    // The writers take the calibration from the record, so the document's current value has to
    // replace the one stored there before the write.
    record.Calibration = document.Calibration();
    return SaveWithMeasurements(MakeSaveEnvironment(document), path, image, record, document.Captured(),
                                false, false);
}

} // namespace

QuickSaveView DescribeDocument(ImageDocument& document) {
    QuickSaveView v;
    v.kind = document.Kind();
    v.path = document.Path();
    // An image from a web address has nothing to write back to: saving it asks for a file.
    v.hasFile = !v.path.isEmpty() && !document.IsUrl();
    v.formatId = document.FileRecord().FormatId;
    v.hasImageData = document.Image() != nullptr;
    v.imageModified = document.ImageModified();
    v.measurementsModifiedAndPresent = document.HasUnsavedMeasurements();
    v.layerSetSize = document.MeasurementDataSize();
    v.objectCount = document.Layers().CountShapes();
    // The kind is tested first, so CanGrabLiveFrame is asked only about live documents.
    v.canGrabFrame = IsLiveKind(v.kind) && CanGrabLiveFrame(document);
    return v;
}

// The callbacks hold the document by reference, so the environment must not outlive it. Layers are
// serialized when a callback runs, whereas viewCaptured is fixed here.
SaveEnvironment MakeSaveEnvironment(const ImageDocument& document) {
    SaveEnvironment env;
    env.astronomyMode = Astronomy();
    env.viewCaptured = document.Captured();
    env.serializeMeasurements = [&document] { return SerializeLayers(document); };
    env.calibrationBlob = [](double calibration) { return BuildCalibrationBlob(calibration); };
    // Burned in by the measurement renderer, after the export options when the profile asks them.
    env.renderMeasurements = [&document](const PackedDib& image, bool* cancelled) {
        *cancelled = false;
        // With no module host or no renderer the result is an empty image while cancelled stays
        // false, which lets the caller tell this from the user cancelling the options.
        ModuleHost* host = ActiveModuleHost();
        RenderMeasurementImage* renderer = host ? host->Find<RenderMeasurementImage>() : nullptr;
        if (!renderer)
            return PackedDib();
        return renderer->RenderAskingOptions(document.Layers(), image, cancelled);
    };
    env.writeTft = [&document](const QString& path, const PackedDib& image, const ImageFileInfo& record,
                               bool withMeasurements) {
        TftWriteOptions options;
        options.compress = record.TftCompress;
        options.quality = record.TftCompressRatio;
        options.attachMeasurements = withMeasurements;
        options.astronomyMode = Astronomy();
        const DocumentTftMeasurements measurements(document, record.Calibration);
        return WriteTftFile(image, std::filesystem::path(path.toStdU16String()), options, &measurements);
    };
    env.writeFits = [&document](const QString& path, const PackedDib& image, const FrameMetadata& metadata,
                                bool raw, bool, double exposureSeconds, const ImageFileInfo& record) {
        FitsWriteOptions options;
        options.kept = {&document.FitsKeywords(), document.PictureAsRead()};
        options.compression = record.FitsCompression;
        options.stretch = record.FitsStretch != 0;
        // The options keep only a pointer to these fields, so the local must stay alive until the
        // writer returns.
        const MetadataFieldsForFits fields = ApplicationFitsFields();
        options.fields = &fields;
        const std::filesystem::path file(path.toStdU16String());
        const FitsCaptureValues values = FitsValuesOf(metadata, exposureSeconds);
        return raw ? WriteFitsMono(file, image, values, options)
                   : WriteFitsColor(file, image, values, options);
    };
    env.askReminder = [](std::size_t length) { return CSftDlg::Ask(length, FileDialogParent()); };
    env.warn = &WarnFileCommand;
    return env;
}

bool SaveImageAs(ImageDocument& document) {
    if (!document.Image())
        return true;
    const FileCommandDialogs& dialogs = TheFileCommandDialogs();
    // A web address is no file name to save under, so its title is proposed, as for a document
    // without a path.
    const QString proposed =
        document.Path().isEmpty() || document.IsUrl() ? document.Title() : document.Path();
    QString chosen;
    const SaveResult result = RunSaveAsLoop(
        document.FileRecord(), document.MeasurementDataSize(), proposed,
        [&](QString* path, ImageFileInfo* record) {
            // With no chooser installed this answers false, the same as a cancelled dialog.
            return dialogs.chooseSaveAs &&
                   dialogs.chooseSaveAs(FileDialogParent(), *document.Image(), path, record);
        },
        [&](const QString& path, ImageFileInfo& record) {
            return WriteDocumentImage(document, path, record);
        },
        &chosen);
    // Either bit counts as a save: a result with measurements but no image still goes on.
    if (!(result & (kSavedImage | kSavedMeasurements)))
        return false;
    ApplyMeasurementsSaved(document, result);
    // A SER window stays bound to its video file; image windows now show the saved file.
    if (IsImageWindowKind(document.Kind())) {
        // Pointer and length are cleared together, so the document's record neither refers to
        // measurement data from the finished save nor gives a length without data.
        ImageFileInfo written = document.FileRecord();
        written.MeasurementData = nullptr;
        written.MeasurementDataLength = 0;
        document.FileRecord() = written;
        document.SetPath(chosen);
    }
    AddRecentFile(chosen);
    return true;
}

bool SaveInPlace(ImageDocument& document) {
    const QuickSaveView described = DescribeDocument(document);
    switch (ChooseSaveInPlaceAction(described, Astronomy())) {
    case SaveInPlaceAction::NothingToDo:
        // Nothing to do counts as success, so AskToSaveModified lets the window close.
        return true;
    case SaveInPlaceAction::SaveAs:
        return SaveImageAs(document);
    case SaveInPlaceAction::Write:
        break;
    }
    // The write works on its own record; the calibration set during the write does not reach the
    // document's record.
    ImageFileInfo record = SaveInPlaceRecord(document.FileRecord(), document.FileTftVariant());
    const SaveResult result = WriteDocumentImage(document, document.Path(), record);
    if (!(result & (kSavedImage | kSavedMeasurements)))
        return false;
    ApplyMeasurementsSaved(document, result);
    if (IsImageWindowKind(document.Kind()))
        document.SetPath(QString(document.Path())); // clears the modified sign
    return true;
}

bool SaveDocumentTo(ImageDocument& document, const QString& path) {
    if (!document.Image())
        return false;
    ImageFileInfo record = document.FileRecord();
    // The format follows the new extension, not the file the document came from: a document read
    // from a TFT file and saved to a .jpg path gets the id for .jpg.
    record.FormatId = Fotrix_GetExtFmt(path.toStdU16String());
    record.MeasurementData = nullptr;
    record.MeasurementDataLength = 0;
    const SaveResult result = WriteDocumentImage(document, path, record);
    if (!(result & (kSavedImage | kSavedMeasurements)))
        return false;
    ApplyMeasurementsSaved(document, result);
    if (IsImageWindowKind(document.Kind()))
        document.SetPath(path);
    AddRecentFile(path);
    return true;
}

bool QuickSave(ImageDocument& document) {
    const bool astro = Astronomy();
    const QuickSaveView described = DescribeDocument(document);
    if (!CanQuickSave(described, astro))
        return false;
    LiveCameraFrames* cameras = LiveCameras();
    // The order matters: the camera service may be null, and it is asked only about live
    // documents.
    const bool needsStill = IsLiveKind(document.Kind()) && cameras && cameras->NeedsCameraStill(document);
    switch (ChooseQuickSaveAction(described, astro, needsStill)) {
    case QuickSaveAction::SaveInPlace:
        return SaveInPlace(document);
    case QuickSaveAction::RequestStill:
        // This only asks for the still. True means the request was accepted here, not that a file
        // has been written.
        if (cameras)
            cameras->RequestCameraStill(document, SnapTarget::QuickSave);
        return true;
    case QuickSaveAction::SaveLiveFrame:
        return QuickSaveLiveView(document, nullptr, false);
    case QuickSaveAction::SaveNewImage:
    case QuickSaveAction::SaveCopy:
        break;
    default:
        return false;
    }
    PackedDib image = document.Image()->Clone();
    // A snapshot carries the description of the frame it was taken from; the file keeps it.
    FrameMetadata metadata{};
    // The bytes are a raw image of the structure, so only an exact size match is copied; with any
    // other length, such as none, the metadata stays zeroed. A memcpy is used because the byte
    // array does not promise the structure's alignment.
    const QByteArray& carried = document.FrameMetadataBytes();
    if (carried.size() == qsizetype(sizeof metadata))
        std::memcpy(&metadata, carried.constData(), sizeof metadata);
    return QuickSaveImageOf(document, &image, document.Calibration(), &metadata, document.Captured(), nullptr,
                            false, nullptr);
}

bool AskToSaveModified(ImageDocument& document) {
    const bool astro = Astronomy();
    ExitSaveView exit;
    exit.kind = document.Kind();
    exit.imageModified = document.ImageModified();
    exit.measurementsModified = document.MeasurementsModified();
    exit.openedFromFile = document.OpenedFromFile();
    exit.layerCount = int(document.Layers().layers().size());
    if (!NeedsSavingAtExit(exit, astro))
        return true;
    // A standing answer replaces the question for this window; only Ask goes on to the dialog.
    switch (CloseAllAnswer()) {
    case StandingSaveAnswer::Save:
        return SaveInPlace(document);
    case StandingSaveAnswer::Discard:
        return true;
    case StandingSaveAnswer::Cancel:
        return false;
    case StandingSaveAnswer::Ask:
        break;
    }
    const auto& ask = TheFileCommandDialogs().ask;
    // The answers are 1 for yes, 2 for no and 3 for cancel. With no dialog installed the answer is
    // 3, which is neither 1 nor 2, so the result is false and the window stays open.
    const int answer = ask ? ask(lngx_string(ExitQuestionKey(exit, astro)), true) : 3;
    // Yes lets the window close only if the save succeeds; a cancelled Save As keeps it open.
    if (answer == 1)
        return SaveInPlace(document);
    return answer == 2;
}
