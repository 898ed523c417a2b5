/*
 * Fills a new document from a picture and the values that came with it. TakeFirstPicture sets
 * name, capture mark, calibration and metadata, then hands over the image, records it in the
 * history and finally loads the measurement layers. NewPictureDocument creates the document around
 * that step, and FilePictureDocuments offers the same through the PictureDocuments interface.
 */
#include "files/new_picture_document.h"

#include "config/app_identity.h"
#include "document/image_document.h"
#include "files/document_factory.h"
#include "files/file_info_copy.h"
#include "image/calibration.h"
#include "measure/model/layer_set.h"
#include "sdk/lngx/lngx.h"

#include <QByteArray>

namespace {

// Empty data and astronomy mode skip the load altogether. The last call runs in every case, after
// the document's calibration is settled.
void TakeMeasurements(ImageDocument& document, std::span<const std::uint8_t> measurements) {
    const bool ok =
        !measurements.empty() && !Identity().astronomyMode && document.LoadMeasurements(measurements);
    // A loaded value below the minimum is passed over, so the calibration set from the arguments
    // stays.
    if (ok && document.Layers().calibration() >= kMinCalibration)
        document.SetCalibration(document.Layers().calibration());
    document.ShareCalibrationWithLayers();
}

} // namespace

void TakeFirstPicture(ImageDocument& document, PackedDib picture, const NewPictureArgs& args) {
    if (picture.empty())
        return;
    // Has to happen while the picture is still here: SetImage below takes its content away.
    CompleteColorCount(picture);
    document.NameUntitled();
    document.SetCaptured(args.captured != 0);
    if (args.calibration >= kMinCalibration)
        document.SetCalibration(args.calibration);
    if (args.frameMetadata) {
        document.SetFrameMetadataBytes(
            QByteArray(reinterpret_cast<const char*>(args.frameMetadata), qsizetype(sizeof(FrameMetadata))));
        // Save As and Save write the window's file record: a frame's record holds what the camera
        // told about it, as a quick save's does.
        FillFileInfoFromMetadata(document.FileRecord(), args.frameMetadata);
    }
    document.SetImage(std::make_unique<PackedDib>(std::move(picture)));
    // Takes the image from the document, because the local picture has been moved from by now.
    document.History().Push(lngx_string("ids_open"), document.Image(), HistoryItemKind::ImageSnapshot,
                            document.Origin());
    if (CanBeModifiedKind(document.Kind()))
        document.SetImageModified(true);
    // Comes after the calibration from the arguments, so that one brought by the layers replaces
    // it.
    TakeMeasurements(document, args.measurements);
}

std::unique_ptr<ImageDocument> NewPictureDocument(PackedDib& picture, const NewPictureArgs& args) {
    // Tested before the move, so a caller's empty picture creates no document.
    if (picture.empty())
        return nullptr;
    std::unique_ptr<ImageDocument> document = NewImageDocument(FrameKind::Image);
    TakeFirstPicture(*document, std::move(picture), args);
    return document;
}

std::unique_ptr<ImageDocument> FilePictureDocuments::MakeHolding(PackedDib& picture,
                                                                 const NewPictureArgs& args) {
    return NewPictureDocument(picture, args);
}
