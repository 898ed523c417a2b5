/*
 * Holds one picture with its layers, preview, name and unsaved flags, and turns changes into
 * signals for the windows. A new picture goes through SetImage to PixelsChanged, which hands it to
 * the layers before imageChanged is emitted. Edits, undo and redo arrive from the history through
 * TakeEditedPicture, which moves the origin first. The flag setters emit only on a real change.
 */
#include "document/image_document.h"

#include "config/app_identity.h"
#include "image/calibration.h"
#include "platform/paths.h"

#include <cstdlib>
#include <utility>

ImageDocument::ImageDocument(FrameKind kind, const DocumentLayersMaker& makeLayers)
    : kind_(kind), history_(*this, [this] { emit historyChanged(); }), layers_(makeLayers([this] {
          // layersChanged goes out on each change, modifiedChanged only when the flag turns from
          // false to true.
          const bool wasModified = std::exchange(measurementsModified_, true);
          emit layersChanged();
          if (!wasModified)
              emit modifiedChanged();
      })) {
    layers_->SetRepaint([this] { emit layersRepaintRequested(); });
}

// Members go in reverse order of declaration, so image_ is destroyed before layers_.
ImageDocument::~ImageDocument() {
    // Nobody hears of a document that goes (destroyed() still reaches its listeners).
    blockSignals(true);
    // The layers hold the picture without owning it: they let go before it does.
    layers_->SetImage(SharedDib());
}

void ImageDocument::SetImage(std::unique_ptr<PackedDib> image) {
    if (image && !*image)
        image.reset();
    if (image.get() != image_.get())
        image_ = std::move(image);
    const bool hadPreview = preview_ != nullptr;
    // Dropped before imageChanged is emitted, so a listener calling Shown() gets the new picture.
    preview_.reset();
    PixelsChanged();
    if (hadPreview)
        emit previewChanged();
}

bool ImageDocument::SetPreview(std::unique_ptr<PackedDib> preview) {
    // The sign of a DIB's height gives only its row order: a preview of height -480 fits a picture
    // of height 480.
    if (!image_ || !preview || preview->width() != image_->width() ||
        std::abs(preview->height()) != std::abs(image_->height()))
        return false;
    preview_ = std::move(preview);
    emit previewChanged();
    return true;
}

void ImageDocument::ClearPreview() {
    if (!preview_)
        return;
    preview_.reset();
    emit previewChanged();
}

void ImageDocument::TakeEditedPicture(std::unique_ptr<PackedDib> picture, QPoint origin) {
    // Moved first, so that imageChanged listeners already find the new origin and the shifted
    // objects.
    moveOrigin(origin);
    SetImage(std::move(picture));
    if (CanBeModifiedKind(kind_))
        SetImageModified(true);
}

void ImageDocument::moveOrigin(QPoint origin) {
    const QPoint old = origin_;
    if (origin == old)
        return;
    // Recorded in astronomy mode too, where the objects stay put.
    origin_ = origin;
    if (Identity().astronomyMode)
        return;
    // OffsetShapes takes the shift of the picture's origin; the objects move the other way.
    const QPoint shift = origin - old;
    layers_->OffsetShapes(shift.x(), shift.y());
    SetMeasurementsModified(true);
}

void ImageDocument::PixelsChanged() {
    // Every change of the picture passes through here, so the layers never see one that has gone
    // nor keep values measured on the last one.
    layers_->SetImage(image_ ? SharedDib(SharedDib(), image_.get()) : SharedDib());
    emit imageChanged();
}

void ImageDocument::AttachWindow(QObject* window) {
    layers_->SetViewWindow(window);
}

std::uint32_t ImageDocument::MeasurementDataSize() const {
    // Written as a negated "greater than", so a NaN calibration counts as none as well.
    if (!layers_->HoldsLayer() && !(layers_->calibration() > kMinCalibration))
        return 0;
    return layers_->GetSerializedSize();
}

bool ImageDocument::LoadMeasurements(std::span<const std::uint8_t> serialized) {
    if (layers_->Parse(serialized))
        return true;
    // Nothing of a damaged set stays, not even a calibration it may have set.
    layers_->Clear();
    ShareCalibrationWithLayers();
    return false;
}

void ImageDocument::ShareCalibrationWithLayers() {
    if (layers_->calibration() != calibration_)
        layers_->SetCalibration(calibration_);
}

void ImageDocument::SetPath(const QString& path, const QString& title) {
    path_ = path;
    isUrl_ = ::IsUrl(path);
    const bool wasModified = std::exchange(imageModified_, false);
    const int slash = path.lastIndexOf(u'/');
    // A given title wins; otherwise "a/b.bmp" gives "b.bmp", and a path without a slash is used
    // whole.
    title_ = !title.isEmpty() ? title : slash >= 0 ? path.mid(slash + 1) : path;
    emit nameChanged();
    if (wasModified)
        emit modifiedChanged();
}

void ImageDocument::SetUntitledNumber(std::uint32_t number) {
    untitledNumber_ = number;
    // Pads to at least four digits: 7 gives "0007", 12345 stays as it is.
    title_ = QString::asprintf("%04u", number);
    emit nameChanged();
}

void ImageDocument::NameUntitled() {
    static std::uint32_t lastUntitledNumber = 0;
    SetUntitledNumber(++lastUntitledNumber);
}

void ImageDocument::SetImageModified(bool modified) {
    if (imageModified_ == modified)
        return;
    imageModified_ = modified;
    emit modifiedChanged();
}

void ImageDocument::SetMeasurementsModified(bool modified) {
    if (measurementsModified_ == modified)
        return;
    measurementsModified_ = modified;
    emit modifiedChanged();
}

void ImageDocument::SetSer(std::shared_ptr<SerFile> ser) {
    ser_ = std::move(ser);
}

bool ImageDocument::HasUnsavedMeasurements() const {
    if (Identity().astronomyMode || !measurementsModified_)
        return false;
    // A new document's changes count even with no layer left; for one opened from a file they need
    // a layer.
    return !openedFromFile_ || layers_->HoldsLayer();
}

void ImageDocument::Clear() {
    title_.clear();
    calibration_ = 0;
    imageModified_ = measurementsModified_ = openedFromFile_ = false;
    // Comes last, so that imageChanged listeners find the title and calibration already reset.
    SetImage(nullptr);
}
