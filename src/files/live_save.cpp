/*
 * Gets a picture from a live camera window and sends it to disk, either under an automatic name or
 * through the Save As loop. QuickSaveLiveFrame names and writes raw frames itself and packs other
 * frames into a request for QuickSaveImageFile. SaveLiveFrameAs grabs once and hands the frame to
 * SaveFrameAs, whose lambda writes through SaveWithMeasurements when the loop has a path. The
 * picture and its metadata are passed on as pointers to locals of the grabbing function, so they
 * have to outlive the whole dialog loop.
 */
#include "files/live_save.h"

#include "files/save_failure.h"

#include "files/auto_names.h"
#include "files/file_info_copy.h"
#include "files/fits_metadata.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <QFileInfo>

namespace {

constexpr int kRawFormat = 1;

void Warn(const SaveEnvironment& env, const QString& text) {
    if (env.warn)
        env.warn(text);
}

// In astronomy mode the metadata goes straight to the FITS writer and the record stays unused;
// otherwise the metadata is copied into the record for the library.
bool WriteRawFrameWith(const QString& path, const PackedDib& image, const FrameMetadata& metadata,
                       bool astronomyMode, ImageFileInfo& record) {
    if (astronomyMode) {
        const bool stretch = settings::Get(AppProfile(), settings::kFitsStretch) != 0;
        // Building the path from UTF-16 keeps characters outside ASCII intact, whatever narrow
        // encoding the system uses.
        return WriteFitsFromFrameMetadata(image, metadata, 0, stretch,
                                          std::filesystem::path(path.toStdU16String()));
    }
    FillFileInfoFromMetadataCore(record, &metadata);
    return SaveImageViaLibrary(path, image, &record, true);
}

} // namespace

bool WriteRawFrame(const QString& path, const PackedDib& image, const FrameMetadata& metadata,
                   bool astronomyMode) {
    ImageFileInfo record{};
    const int id = Fotrix_FormatOfExtension(QFileInfo(path).suffix().toStdU16String());
    // An ending the library does not know leaves the record zeroed, without a format or encoder
    // options.
    if (id > 0) {
        record.FormatId = id;
        SetInfoEncoderOptions(record, iopt_get_default(id));
    }
    return WriteRawFrameWith(path, image, metadata, astronomyMode, record);
}

LiveSaveOutcome QuickSaveLiveFrame(const SaveEnvironment& env, const LiveFrameSource& source,
                                   const LiveQuickSaveRequest& request, bool astro) {
    LiveSaveOutcome out;
    if (!source.grab)
        return out;
    FrameMetadata metadata{};
    PackedDib image = source.grab(request.still, source.captureFormat, &metadata);
    // A missing grab function or an empty frame ends the save without a warning; the caller sees
    // written as false.
    if (!image)
        return out;
    if (source.captureFormat == kRawFormat) {
        // Raw frames keep their automatic name: no rename step, no measurement data.
        QString folder;
        if (!ResolveSaveDirectory(settings::kQuickSaveFolder, &folder)) {
            Warn(env, lngx_string("ids_savefilefail3"));
            return out;
        }
        ImageFileInfo record{};
        AutoNameRequest name;
        name.folder = folder;
        name.raw = true;
        // The record given to the naming step is the one written below, so what that step puts
        // into it reaches the library.
        const QString path = BuildAutoFileName(name, &record, astro);
        const WriteErrorCapture error;
        if (!WriteRawFrameWith(path, image, metadata, astro, record)) {
            Warn(env, SaveFailureText(path, error.Take()));
            return out;
        }
        out.written = true;
        out.path = path;
        return out;
    }
    QuickSaveRequest q;
    q.image = &image;
    // Without a calibration function the frame counts as uncalibrated, with 0.
    q.calibration = source.calibration ? source.calibration(request.still) : 0;
    q.metadata = &metadata;
    q.captured = true;
    q.still = request.still;
    q.untitledNumber = request.untitledNumber;
    q.layerSetSize = request.layerSetSize;
    q.calibrationOnlySize = request.calibrationOnlySize;
    q.rename = request.rename;
    const QuickSaveOutcome written = QuickSaveImageFile(env, q, astro);
    // An empty path is the sign that nothing was written, be it a cancel or a failure.
    out.written = !written.path.isEmpty();
    out.path = written.path;
    return out;
}

SaveResult SaveFrameAs(const SaveEnvironment& env, const FrameSaveAsRequest& r, const ShowSaveAs& show,
                       QString* chosenPath) {
    if (!r.image || !*r.image)
        return 0;
    ImageFileInfo start{};
    FillFileInfoFromMetadata(start, r.metadata);
    start.Calibration = r.calibration;
    // The layer set belongs to the live view, so a still starts the loop with a size of 0.
    const std::size_t probe = r.still ? 0 : r.layerSetSize;
    return RunSaveAsLoop(
        start, probe, QString(), show,
        [&](const QString& path, ImageFileInfo& record) {
            // The still flag is passed as force: a still skips both the capture setting and the
            // drawing step. The lambda works on the caller's image by reference and may run once
            // for each name the loop tries.
            return SaveWithMeasurements(env, path, *r.image, record, true, r.raw, r.still);
        },
        chosenPath);
}

SaveResult SaveLiveFrameAs(const SaveEnvironment& env, const LiveFrameSource& source, bool still,
                           std::size_t layerSetSize, const ShowSaveAs& show, QString* chosenPath) {
    if (!source.grab)
        return 0;
    FrameMetadata metadata{};
    PackedDib image = source.grab(still, source.captureFormat, &metadata);
    if (!image)
        return 0;
    // The request points at the local image and metadata, which is sound because SaveFrameAs
    // returns before they go out of scope.
    FrameSaveAsRequest r;
    r.image = &image;
    r.calibration = source.calibration ? source.calibration(still) : 0;
    r.raw = source.captureFormat == kRawFormat;
    r.still = still;
    r.metadata = &metadata;
    r.layerSetSize = layerSetSize;
    return SaveFrameAs(env, r, show, chosenPath);
}
