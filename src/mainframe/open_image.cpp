/*
 * Opens an image in a new child window of the main frame, handing over either the caller's own
 * image or a copy.
 */
#include "mainframe/open_image.h"
#include "image/calibration.h"

#include "mainframe/mainframe.h"

#include <QMdiSubWindow>

#include <cstring>

QMdiSubWindow* OpenImageWindow(PackedDib& image, AttachImageArgs args) {
    CMainFrame* frame = MainFrame();
    if (!frame || image.empty())
        return nullptr;
    CompleteColorCount(image);
    // A calibration below the minimum is passed on as 0.
    if (args.calibration < kMinCalibration)
        args.calibration = 0;
    QMdiSubWindow* child = frame->CreateChildFrame(ChildFrameClass::ImageFrame, 130);
    if (!child)
        return nullptr;
    if (!AttachImageToFrame(child, image, args)) {
        // No view took the image: the empty window goes again and the caller keeps its image.
        child->close();
        return nullptr;
    }
    return child;
}

QMdiSubWindow* OpenImageCopy(const PackedDib& image) {
    if (image.empty())
        return nullptr;
    // OpenImageWindow may move the image out of its argument, so a const source has to be
    // duplicated first; a failed allocation yields null.
    PackedDib copy = PackedDib::Allocate(image.size());
    if (copy.empty())
        return nullptr;
    std::memcpy(copy.data(), image.data(), image.size());
    return OpenImageWindow(copy, AttachImageArgs{});
}
