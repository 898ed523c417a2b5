#include "view/ui/open_image.h"

#include "image/calibration.h"
#include "platform/module_host.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiSubWindow>

namespace {

// The view of a new image frame takes the image and the other values (CScopeView::AttachImage).
// False when there is no view to take them; the image then stays with the caller.
bool AttachImageToFrame(QMdiSubWindow* frame, PackedDib& image, AttachImageArgs& args) {
    auto* scopeFrame = dynamic_cast<CScopeFrame*>(frame);
    if (!scopeFrame || !scopeFrame->View() || image.empty())
        return false;
    std::vector<std::uint8_t> blob;
    if (args.measurementBlob)
        blob.assign(args.measurementBlob->begin(), args.measurementBlob->end());
    auto owned = std::make_unique<PackedDib>(std::move(image));
    if (args.frameMetadata)
        scopeFrame->View()->Document().SetFrameMetadataBytes(
            QByteArray(reinterpret_cast<const char*>(args.frameMetadata), qsizetype(sizeof(FrameMetadata))));
    return scopeFrame->View()->AttachImage(std::move(owned), std::move(blob), args.zoomDenominator,
                                           args.zoomNumerator, args.captured != 0,
                                           args.calibration) != nullptr;
}

} // namespace

QMdiSubWindow* ViewNewImageWindows::Open(PackedDib& image, AttachImageArgs args) {
    ModuleHost* host = ActiveModuleHost();
    if (!host || !host->Window().Widget() || image.empty())
        return nullptr;
    CompleteColorCount(image);
    if (args.calibration < kMinCalibration)
        args.calibration = 0;
    QMdiSubWindow* child = host->Window().CreateChildFrame(ChildFrameClass::ImageFrame, 130);
    if (!child)
        return nullptr;
    if (!AttachImageToFrame(child, image, args)) {
        // No view took the image: the empty window goes again and the caller keeps its image.
        child->close();
        return nullptr;
    }
    return child;
}
