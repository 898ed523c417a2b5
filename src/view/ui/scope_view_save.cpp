// The view's save entry points: the roads live in the file subsystem, which installs them.

#include "view/ui/scope_view.h"

namespace {

CScopeView::SaveRoads& Roads() {
    static CScopeView::SaveRoads roads;
    return roads;
}

} // namespace

void CScopeView::SetSaveRoads(SaveRoads roads) {
    Roads() = std::move(roads);
}

bool CScopeView::CanQuickSave() {
    return Roads().canQuickSave && Roads().canQuickSave(*this);
}

bool CScopeView::QuickSave() {
    return Roads().quickSave && Roads().quickSave(*this);
}

bool CScopeView::QuickSaveImage(PackedDib* image, double calibration, const FrameMetadata* metadata,
                                bool captured, QString* output, bool still, const QDateTime* captureTime) {
    return Roads().quickSaveImage &&
           Roads().quickSaveImage(*this, image, calibration, metadata, captured, output, still, captureTime);
}

bool CScopeView::QuickSaveLiveFrame(QString* output, bool still) {
    return Roads().quickSaveLiveFrame && Roads().quickSaveLiveFrame(*this, output, still);
}

void CScopeView::SaveLiveFrameAs(bool still) {
    if (Roads().saveLiveFrameAs)
        Roads().saveLiveFrameAs(*this, still);
}

void CScopeView::SaveImageAs(PackedDib& image, double calibration, bool raw, bool still,
                             const FrameMetadata* metadata) {
    if (Roads().saveImageAs)
        Roads().saveImageAs(*this, image, calibration, raw, still, metadata);
}
