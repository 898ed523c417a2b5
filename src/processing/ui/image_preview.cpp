/*
 * Runs a dialog's operations on clones of one picture taken when the preview object is built. Show
 * hands the result to the document as a preview, while Apply and Commit hand it to the history.
 * Since each run starts from that same clone, successive settings replace one another instead of
 * adding up.
 */
#include "processing/ui/image_preview.h"

#include "document/image_document.h"

ImagePreview::ImagePreview(ImageEditTarget target)
    : target_(target), original_(std::make_unique<PackedDib>(target.Image().Clone())) {}

// Only a successful Commit sets done_. Any other ending, including one after Apply, drops the
// preview here, so the document must outlive this object.
ImagePreview::~ImagePreview() {
    if (!done_)
        Cancel();
}

std::unique_ptr<PackedDib> ImagePreview::applied(const ImageOperation& operation) const {
    auto copy = std::make_unique<PackedDib>(original_->Clone());
    if (copy->empty() || !operation(copy.get()) || copy->empty())
        return nullptr;
    return copy;
}

bool ImagePreview::Show(const ImageOperation& operation) {
    std::unique_ptr<PackedDib> preview = applied(operation);
    if (!preview || !target_.document->SetPreview(std::move(preview))) {
        Cancel();
        return false;
    }
    return true;
}

void ImagePreview::Cancel() {
    target_.document->ClearPreview();
}

bool ImagePreview::Apply(const QString& label, const ImageOperation& operation) {
    std::unique_ptr<PackedDib> result = applied(operation);
    if (!result)
        return false;
    return target_.document->History().Commit(label, std::move(result));
}

bool ImagePreview::Commit(const QString& label, const ImageOperation& operation) {
    std::unique_ptr<PackedDib> result = applied(operation);
    // The history's state before the change is the document's picture, never a preview.
    Cancel();
    if (!result)
        return false;
    done_ = target_.document->History().Commit(label, std::move(result));
    return done_;
}
