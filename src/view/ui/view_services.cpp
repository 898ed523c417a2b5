/*
 * Hands a new image, with its layers, metadata, zoom and calibration, to the view of an image
 * frame.
 */
#include "view/ui/view_services.h"

#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

bool AttachImageToFrame(QMdiSubWindow* frame, PackedDib& image, AttachImageArgs& args) {
    auto* scopeFrame = dynamic_cast<CScopeFrame*>(frame);
    // The cast also gives null for a null frame. These tests stand before the move, so a refused
    // image is still whole in the caller's hands.
    if (!scopeFrame || !scopeFrame->View() || image.empty())
        return false;
    std::vector<std::uint8_t> blob;
    if (args.measurementBlob)
        blob.assign(args.measurementBlob->begin(), args.measurementBlob->end());
    auto owned = std::make_unique<PackedDib>(std::move(image));
    // The metadata goes in before the image, so the view already has it when AttachImage runs.
    if (args.frameMetadata && args.frameMetadataSize > 0)
        scopeFrame->View()->SetFrameMetadataBytes(QByteArray(static_cast<const char*>(args.frameMetadata),
                                                             static_cast<qsizetype>(args.frameMetadataSize)));
    return scopeFrame->View()->AttachImage(std::move(owned), std::move(blob), args.zoomDenominator,
                                           args.zoomNumerator, args.captured != 0,
                                           args.calibration) != nullptr;
}

bool IsFullScreen() {
    return false;
}
