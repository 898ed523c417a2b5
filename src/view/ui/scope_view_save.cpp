// The image view's saving and unsaved state: the title with its modified sign, the question before
// a modified window closes, and the Quick Save and Save As entry points. The file subsystem installs
// the question and the roads; the document keeps the flags.

#include "view/ui/scope_view.h"

#include "view/ui/scope_frame.h"

namespace {

CScopeView::SaveModifiedPrompt& saveModifiedPrompt() {
    static CScopeView::SaveModifiedPrompt prompt;
    return prompt;
}

CScopeView::SaveRoads& Roads() {
    static CScopeView::SaveRoads roads;
    return roads;
}

} // namespace

void CScopeView::SetSaveModifiedPrompt(SaveModifiedPrompt prompt) {
    saveModifiedPrompt() = std::move(prompt);
}

void CScopeView::SetImageModified() {
    if (!CanBeModifiedKind(kind_))
        return;
    const bool was = document_->ImageModified();
    document_->SetImageModified(true);
    if (!was)
        retitle();
}

void CScopeView::SetFilePath(const QString& path, const QString& title) {
    // The image now is what the file holds (just opened or just saved): nothing unsaved.
    document_->SetPath(path, title);
    retitle();
}

void CScopeView::retitle() {
    const QString& title = document_->Title();
    const bool modified = document_->ImageModified() || IsMeasurementModified();
    const QString text = modified ? title + QLatin1Char('*') : title;
    if (frame_)
        frame_->setWindowTitle(text);
    emit titleChanged(text);
}

void CScopeView::OnMeasurementsModified() {
    document_->SetMeasurementsModified(true);
    // Whether the change shows also depends on the layer count, which this change may have moved.
    retitle();
}

bool CScopeView::SaveModified() {
    if (!document_->ImageModified() && !document_->MeasurementsModified())
        return true;
    return saveModifiedPrompt() ? saveModifiedPrompt()(*this) : true;
}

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
